#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include "core/RecordId.h"
#include "platform/DataFolder.h"
#include "store/FolderPresence.h"
#include "store/Pages.h"

// Link repair's first step: every page row matched with the file it names.
// The page store is walked one bucket folder at a time (its rows, the
// files no row names, the thumbnails left without a page); the rows of
// every other folder (storage pages and shortcuts) are looked up file by
// file and counted where their files lie (FolderPresence::Tally). Nothing
// is judged, changed or removed here.
namespace RepairMatching {

// What stands in a store folder under a bucket's name.
enum class Bucket { None, Folder, Link };

// A store folder of the data folder ("Pages" or "Thumbs"), its own link
// followed, and its bucket folders by key: folders, and links (which are
// never looked into).
struct StoreFolder
{
    explicit StoreFolder(const QString &name);

    bool looked() const { return !listing.failed(); }
    QString bucketPath(qint64 key) const;
    Bucket bucket(qint64 key) const { return buckets.value(key, Bucket::None); }

    DataFolder::FolderListing listing;
    QHash<qint64, Bucket> buckets;
};

// A file of the page store or of a storage folder that no row names.
struct Unnamed
{
    RecordId id = 0;
    QString path;
    QString name;
    QDateTime changed;
    QString storageFolder;  // "" for the page store
};

// A folder that pages outside the page store name files in: the folder of
// a storage page's or a shortcut's file.
struct NamedFolder
{
    qint64 storagePages = 0;  // its rows that are not shortcuts
    QVector<int> missing;     // rows whose file is not there
    bool ownFound = false;    // one of its rows' own files was found
};

// A bucket folder of "Pages" that is a link: a folder of its own, judged
// by its rows alone.
struct LinkedBucket
{
    QString path;              // the link, in "Pages"
    qint64 named = 0;          // its rows
    qint64 own = 0;            // those whose own file was found (counted up to the first)
    QVector<int> missing;      // those whose file is not there, or all when it leads to no folder
};

// What the matching found. Rows are given by their index in the rows
// matched.
struct Matched
{
    bool completed = true;             // false when stopped
    int skipped = 0;                   // page-store rows in a bucket folder that could not be looked into
    qint64 storeFound = 0;             // the page store's rows whose file is there
    bool storeOwn = false;             // one of those files is its row's own
    QVector<int> storeMissing;         // and those whose file is not
    QVector<LinkedBucket> linkedBuckets;  // the bucket folders of "Pages" that are links
    QHash<QString, NamedFolder> folders;
    QStringList folderOrder;           // the folders in the order first met
    FolderPresence::Tally tally;       // the rows with a Filename, by where their files lie
    QSet<QString> filenames;           // every stored Filename, cleaned
    QVector<Unnamed> storeUnnamed;     // the page store's files no row names
    QStringList staleThumbs;           // thumbnails of "Thumbs" with neither row nor image
    bool imagesKnown = true;           // the page store holds bucket folders to judge thumbnails by
    QStringList lookFailures;          // what could not be looked into
};

// Matches rows (every page's, in PageId order) with the files of the page
// store and thumbnail folder given, advancing the progress one step a row
// ("Scanning for missing files"). A stop request ends it early, with
// completed false and what was matched so far.
Matched match(const QList<Pages::PageFileRow> &rows, const StoreFolder &pages, const StoreFolder &thumbs);

} // namespace RepairMatching
