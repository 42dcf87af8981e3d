#pragma once

// The marker "vlm.startover" that lies in the data folder while a Start
// Over of vlmtools deletes files: a run killed part-way, or stopped by a
// file it could not delete, is then known at the next start of either
// program. The marker also records whether a database (or a journal of
// one) was there when the run began, since only then does a missing
// database tell that the run got to its end: it deletes the database after
// every file of the page store.
namespace StartOverMarker {

// What the data folder's marker says about the run that left it.
enum class Began {
    NotMarked,        // no marker: no Start Over is unfinished
    WithDatabase,     // a database was there when the run began
    WithoutDatabase,  // none was, or the marker does not say (an older
                      // one, one cut short by a kill): a missing
                      // database then tells nothing
};

// Reads the marker; a link or anything but a file is read as a marker
// that does not say.
Began read();

// Writes the marker (replacing one left before) and puts it on the disk
// with its folder entry, before the first file goes. Throws AppError.
void write(bool databaseThere);

// Removes the marker, and any new one a kill left under its temporary
// name, and puts the removal on the disk. Nothing there is no failure.
// Throws AppError.
void remove();

} // namespace StartOverMarker
