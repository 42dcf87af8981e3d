#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "platform/AppError.h"

// An earlier export of a cabinet in the folder a new export goes to. Files
// are replaced by name, so without clearing, pages moved or deleted since
// would stay in the tree and come back on import. Only what an export
// wrote is ever removed, and no link is followed. Which files those are,
// its record says (ExportRecord): each of them still there, wherever in
// the tree's directories it lies:
//
//   <cabinet>/<drawer>/<folder>/<document>/<file>
//
// Nothing is ever guessed from a name: a tree with the marker but no
// record (an export made before records were kept) keeps all its files,
// and only its marker goes. A link standing for a recorded file is
// removed itself; one standing for a directory is left as it is, and
// nothing below it is looked at. Anything else stays: the user's files
// anywhere, hidden directories, directories inside a document directory,
// and at the cabinet's level the names of an archive's own files and
// folders ("vlm.mdb", its journal, "vlm.lock", "Pages", "Thumbs", ...).
// A drawer, folder or document directory that the export made (its record
// names it, ending in "/") or that the removal of recorded files left
// empty is removed once empty, so that a document that is gone does not
// come back as an empty one; one the user made and left empty, or one
// still holding anything, stays. The marker goes last of the
// export's files, once every other one is gone, so that while any is left
// the next export asks again. The record is emptied before it (replaced
// by an empty one: ExportRecord) and removed after it: a marker found with
// an empty record stands for nothing more to remove. Only the paths it
// names at an archive's name (a drawer "Pages"), which stay, stay in it:
// the record is kept, and the next export knows those files as its own.
namespace PreviousExport {

// The cabinet's directory folderName in destination when it holds an
// earlier export: a directory (not a link) holding the marker (a file, not
// a link), in any letter case. Nothing otherwise.
std::optional<QString> find(const QString &destination, const QString &folderName);

// Whether the cabinet's directory holds a record (of any kind: one that
// cannot be read ends the clearing with its error).
bool hasRecord(const QString &cabinetFolder);

// The question asked before an export into such a directory, for one
// with a record (Yes, No, Cancel) or one without (Yes, No).
QString question(const QString &cabinetFolder, bool recorded = true);

struct Cleared
{
    int removed = 0;             // files and directories removed
    // The first removal that failed, a record that cannot be read, or a
    // folder of the archive (ExchangeRules::archiveFolderAt), which is
    // never cleared; the clearing ended there, the marker and the record
    // left in place.
    std::optional<AppError> error;
};

// Removes from cabinetFolder what an earlier export wrote (see above).
// step is called before each file is removed, with its path relative to
// cabinetFolder. Never throws.
Cleared clear(const QString &cabinetFolder, const std::function<void(const QString &relative)> &step = {});

} // namespace PreviousExport
