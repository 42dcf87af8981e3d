#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "tools/RepairMatching.h"

// Link repair's second step: which of the folders matched are there
// (FolderPresence), and so which missing files are gone. The rows of a
// folder that is not there (missing, not looked into, or holding none of
// the files its rows name) are kept and counted as skipped, and the files
// no row names in it are left where they are.
namespace RepairJudging {

// What the judging decided.
struct Judged
{
    QVector<int> gone;                          // rows whose file is gone from a folder that is there
    int skipped = 0;                            // rows kept: their folder is not there
    bool pageStoreThere = true;                 // looked into and holding some of its pages' files
    QVector<RepairMatching::Unnamed> unnamed;   // the page store's files to file, when it is there
    QStringList unavailable;                    // a line for each place that is not there
    qint64 left = 0;                            // files no row names left in such a place
};

// Judges the page store (pages, as listed) and every folder the matching
// met.
Judged judge(const RepairMatching::Matched &matched, const RepairMatching::StoreFolder &pages);

// "<n> page files without a page were left in "<folder>": the folder holds
// none of its pages' files, so it may be another disk."
QString leftText(const QString &folder, qint64 files);

} // namespace RepairJudging
