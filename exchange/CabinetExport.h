#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/RecordId.h"

class ExchangeProgress;
class FileCopier;

// Writes one cabinet out of the database as the tree of CabinetTree, depth
// first in name order at every level: its directories (every one, empty
// ones too), the marker, the description files and a byte-for-byte copy
// of every page file. When the disk fills, the partial file is removed and
// the user is asked for the next disk ("Please insert disk #2"; a folder
// chosen for it whose cabinet folder would be among the archive's is
// refused as the first one is, and the question comes again); the write
// is repeated there at the same relative path, and later levels write
// their own directories and description files there. Nothing written is
// ever repeated, so later disks hold no marker. Each file and directory
// is named in the record of its disk's cabinet directory, and that record
// is on the disk, before it is made: the walk is first run without writing
// to learn the names, so that each step of the record (ExportRecord)
// names the files that come next. What went onto a disk is made durable
// before the next one is asked for and before the end message.
namespace CabinetExport {

// What to do with an earlier export of the cabinet in the destination
// (PreviousExport): ask "Remove that export's ... first?", keep its files
// (replacing those of the same name; the record goes on naming them), or
// clear it without asking. A Cancel during the clearing is honoured once
// it is done.
enum class Previous { Ask, Keep, Clear };

struct ExportOptions
{
    FileCopier *copier = nullptr;        // the system's when not set
    ExchangeProgress *progress = nullptr; // none: no bar, no status line
    QDateTime now;                        // the marker's time; the current time when not set
    Previous previous = Previous::Ask;
};

struct ExportResult
{
    int PagesCopied = 0;
    int ExportDiskNumber = 1;
    bool cancelled = false;   // stopped by the user: the dialog's Cancel or a disk question
    bool declined = false;    // Cancel at the earlier-export question: nothing was written
    int removed = 0;          // files and directories of the earlier export removed first
    bool cleared = false;     // the earlier export's recorded files were removed first
    // The cabinet folder is, holds or lies inside a folder of the archive
    // (ExchangeRules::archiveFolderAt): refused with the data-folder
    // message, nothing written, no end message.
    bool outputRefused = false;
    bool failed = false;      // ended by an error, which was shown
    QStringList skipped;      // directories that could not be made, with the reason
    QStringList refused;      // page files not copied: not the page's own file
};

// Runs the whole export of cabinetId into destination, questions and end
// message ("Export complete. 12 pages copied.", "Export cancelled. 2 pages
// copied." when the user stopped it, "Export stopped by an error. ..."
// after a failure, and, stopped before anything was written over a
// cleared earlier export, that its files were removed and none written)
// included; the bar and status line show the end before the message. An empty cabinet is
// written only after "Export an empty cabinet?" was answered Yes. When the
// destination holds an earlier export of the cabinet, options.previous
// says what becomes of it; Cancel at its question writes nothing and shows
// no end message (declined). Without a record of that export only its
// marker goes, and the question (Yes, No) says its files stay. A page
// never goes out over a file (or link, or folder) in its directory that
// the record of that disk does not name, a user's: it takes the next copy
// of its name ("Page 3 (2).jpg", which imports as page 3) and that file
// stays; only over an earlier export without a record that can be read,
// whose files cannot be told from others, is a file of its name replaced.
// A page whose file is missing is passed over and not counted; one
// whose file is not its own (PageFileScope: a crafted Filename naming the
// database, a file of the data folder or one outside the page folders) is
// not copied and is named after the end message. Directories and files
// are made below the destination without following links there. A
// directory that cannot be made is passed over with what belongs in it
// and named at the end, but the cabinet's own (a file or a link in its
// place, a disk that takes no writes) ends the export as an error; any
// other failed write ends the export with its "Error # " message before
// the end message. A file that does not fit on
// an empty disk ends it too, instead of asking for disk after disk.
// Never throws.
ExportResult ExportCabinet(RecordId cabinetId, const QString &destination, const ExportOptions &options = {});

} // namespace CabinetExport
