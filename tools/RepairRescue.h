#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

#include "core/Progress.h"
#include "tools/RepairMatching.h"

// Link repair's last step: the files of the page store and of the
// cabinets' storage folders that no row names become pages of a new
// document of the "<Repaired Data>" folder ("Page files found <time>"),
// where they lie. Inside the page store a file whose id has a row moves to
// a free id; outside it no file is ever renamed or moved: it is filed as
// the page of its own id when that id is free, else as a shortcut page to
// it. Thumbnails found are kept, missing ones made in the data folder's
// "Thumbs" only: nothing is written into a storage folder.
namespace RepairRescue {

// What the look into the storage folders found.
struct StorageFiles
{
    QVector<RepairMatching::Unnamed> unnamed;  // to be filed
    QStringList left;                          // a line for each folder not there that holds some
    qint64 leftCount = 0;
    QStringList lookFailures;                  // folders that could not be looked into
};

// The files "<id>.jpg" of the cabinets' own storage folders that no row
// names: each folder once, by its real path, only where PageFileScope
// gives pages a place (never the home or the data folder), and only where
// it is there by the count of its rows (tally), under its real path and
// under every path a cabinet spells it by. filenames: every stored
// Filename, cleaned.
StorageFiles storageFiles(const QSet<QString> &filenames, const FolderPresence::Tally &tally);

// What the filing did.
struct Filed
{
    bool completed = true;  // false when stopped
    int filed = 0;
    int notFiled = 0;       // files that could not be placed, left where they are
    int oldSchema = 0;      // files not filed: the database is of an older version
};

// Files the files in order of id, in batches that each commit on their
// own, replacing progress with the filing's ("Filing page files without a
// page", "Making thumbnails"). A database of an older version files
// nothing. Throws AppError when the database fails.
Filed file(QVector<RepairMatching::Unnamed> files, std::optional<ProgressScope> &progress);

} // namespace RepairRescue
