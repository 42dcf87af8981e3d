#include "tools/RepairMatching.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "core/Progress.h"
#include "platform/PageBuckets.h"
#include "platform/PathFacts.h"
#include "store/PagePaths.h"
#include "tools/RepairNames.h"

namespace RepairMatching {

namespace {

using Kind = DataFolder::FolderEntry::Kind;
using Rows = QList<Pages::PageFileRow>;
using RowIt = Rows::const_iterator;
using RepairNames::isImageName;

const QString kScanText = QStringLiteral("Scanning for missing files");

// The first page id written with more than ten digits: ids below it lie
// in the bucket of their thousand.
constexpr RecordId kElevenDigits = 10'000'000'000LL;

bool stopped()
{
    return Progress::ProgressCancelled();
}

// The files of one bucket folder named by a page id of that bucket, as the
// folder lists them (links not followed), by id and then name.
struct BucketFiles
{
    struct File
    {
        RecordId id = 0;
        QString name;
        Kind kind = Kind::Other;
    };

    QString path;
    QVector<File> files;
    QString failure;  // why the folder could not be looked into; "" when it could

    bool failed() const { return !failure.isEmpty(); }
    QString pathOf(const File &file) const { return path + QLatin1Char('/') + file.name; }

    // The files named by id.
    std::pair<QVector<File>::const_iterator, QVector<File>::const_iterator> of(RecordId id) const
    {
        return std::equal_range(files.cbegin(), files.cend(), File{id, QString(), Kind::Other},
                                [](const File &a, const File &b) { return a.id < b.id; });
    }
};

BucketFiles readBucket(const QString &path, qint64 key)
{
    BucketFiles bucket;
    bucket.path = path;
    const DataFolder::FolderListing listing = DataFolder::listFolder(path);
    if (listing.failed()) {
        bucket.failure = listing.errorText();
        return bucket;
    }
    bucket.files.reserve(listing.entries.size());
    for (const DataFolder::FolderEntry &entry : listing.entries) {
        if (const RecordId id = RepairNames::idOfFileName(entry.name, key))
            bucket.files.append({id, entry.name, entry.kind});
    }
    // The listing comes by name: keep that order among the files of an id.
    std::stable_sort(bucket.files.begin(), bucket.files.end(),
                     [](const BucketFiles::File &a, const BucketFiles::File &b) { return a.id < b.id; });
    return bucket;
}

bool byId(const Pages::PageFileRow &row, RecordId id)
{
    return row.pageId < id;
}

// The rows that may own the files of one bucket: for ids of ten digits or
// fewer all of them lie in the bucket's range of ids.
struct BucketRows
{
    BucketRows(const Rows &rows, qint64 key)
        : all(rows),
          begin(std::lower_bound(rows.cbegin(), rows.cend(), key * 1000, byId)),
          end(std::lower_bound(begin, rows.cend(), (key + 1) * 1000, byId))
    {
    }

    // The row of a page id, or none.
    const Pages::PageFileRow *row(RecordId id) const
    {
        const RowIt from = id < kElevenDigits ? begin : all.cbegin();
        const RowIt to = id < kElevenDigits ? end : all.cend();
        const RowIt it = std::lower_bound(from, to, id, byId);
        return it != to && it->pageId == id ? &*it : nullptr;
    }

    const Rows &all;
    RowIt begin;
    RowIt end;
};

// The rows split by where their files lie: the page store's by bucket,
// the others by row; and every Filename.
struct SplitRows
{
    std::map<qint64, QVector<int>> store;
    QVector<int> elsewhere;
    QSet<QString> filenames;
};

SplitRows splitRows(const Rows &rows)
{
    SplitRows split;
    qint64 lastKey = -1;
    QVector<int> *last = nullptr;
    for (int i = 0; i < rows.size(); ++i) {
        const Pages::PageFileRow &page = rows.at(i);
        if (!page.filename.isEmpty()) {
            split.elsewhere.append(i);
            split.filenames.insert(QDir::cleanPath(page.filename));
            continue;
        }
        const qint64 key = PageBuckets::keyOf(page.pageId);
        if (key != lastKey) {
            last = &split.store[key];
            lastKey = key;
        }
        last->append(i);
    }
    return split;
}

// Whether a row names the file: the row of its id as a page image of the
// store or by its Filename, or another row's Filename as spelled.
bool named(const BucketRows &rows, const QSet<QString> &filenames, const BucketFiles &bucket,
           const BucketFiles::File &file)
{
    const Pages::PageFileRow *owner = rows.row(file.id);
    if (owner && owner->filename.isEmpty() && isImageName(file.name))
        return true;
    const QString path = bucket.pathOf(file);
    if (filenames.contains(path))
        return true;
    // Spelled otherwise, or reaching it by another way (a linked data
    // folder): the same file.
    return owner && !owner->filename.isEmpty() && PathFacts::sameFile(owner->filename, path);
}

// Whether the file found for a row is its own, by the size its row
// records. Asked only until a folder's first own file is found: the size
// is read then, not with every row.
bool isOwnFile(FolderPresence::FileProbe &probe, const QString &path, const Pages::PageFileRow &row)
{
    return probe.isOwn(path, FolderPresence::ownSize(Pages::recordedFileSize(row.pageId), row.shortcut, row.filename));
}

// Whether each row of a bucket finds its image; false when stopped. The
// rows of a bucket that is a link are matched through it, as a path is
// opened, and kept apart: it is a folder of its own.
bool matchBucketRows(const Rows &rows, const QVector<int> &rowsHere, Bucket bucket, const BucketFiles &files,
                     Matched &out)
{
    const bool linked = bucket == Bucket::Link;
    LinkedBucket link;
    link.path = files.path;
    const bool unlooked = files.failed() || (linked && !QFileInfo(files.path).isDir());
    FolderPresence::FileProbe probe;
    for (const int i : rowsHere) {
        if (stopped())
            return false;
        Progress::AdvanceProgress(kScanText);
        ++link.named;
        // A store or bucket that could not be looked into is not empty.
        if (unlooked) {
            if (linked)
                link.missing.append(i);
            else
                ++out.skipped;
            continue;
        }
        const Pages::PageFileRow &row = rows.at(i);
        bool found = false;
        if (linked) {
            const QString path = PagePaths::GetDefaultPageFilePath(row.pageId);
            found = probe.exists(path);
            if (found && link.own == 0 && isOwnFile(probe, path, row))
                link.own = 1;
        } else {
            const auto [first, end] = files.of(row.pageId);
            for (auto f = first; f != end && !found; ++f) {
                if (!isImageName(f->name))
                    continue;
                found = f->kind != Kind::Link || QFileInfo::exists(files.pathOf(*f));
                if (found && !out.storeOwn)
                    out.storeOwn = isOwnFile(probe, files.pathOf(*f), row);
            }
        }
        if (linked) {
            if (!found)
                link.missing.append(i);
        } else if (found) {
            ++out.storeFound;
        } else {
            out.storeMissing.append(i);
        }
    }
    if (linked && link.named > 0)
        out.linkedBuckets.append(link);
    return true;
}

void collectUnnamed(const BucketRows &rows, const QSet<QString> &filenames, const BucketFiles &files,
                    QVector<Unnamed> &out)
{
    for (const BucketFiles::File &file : files.files) {
        // Links are never followed nor filed.
        if (file.kind != Kind::Other || named(rows, filenames, files, file))
            continue;
        const QString path = files.pathOf(file);
        if (const std::optional<QDateTime> changed = RepairNames::regularFile(path))
            out.append({file.id, path, file.name, *changed, QString()});
    }
}

void collectStaleThumbs(const BucketRows &rows, const BucketFiles &files, const QString &thumbBucket, qint64 key,
                        Matched &out)
{
    const BucketFiles thumbFiles = readBucket(thumbBucket, key);
    if (thumbFiles.failed()) {
        out.lookFailures.append(thumbFiles.failure);
        return;
    }
    for (const BucketFiles::File &thumb : thumbFiles.files) {
        if (thumb.kind != Kind::Other || !isImageName(thumb.name) || rows.row(thumb.id))
            continue;
        const auto [first, end] = files.of(thumb.id);
        if (first == end)
            out.staleThumbs.append(thumbFiles.pathOf(thumb));
    }
}

// Every bucket that has rows or stands in "Pages" or "Thumbs", in order;
// and whether "Pages" holds any bucket folder.
std::pair<std::set<qint64>, bool> bucketKeys(const SplitRows &split, const StoreFolder &pages,
                                             const StoreFolder &thumbs)
{
    std::set<qint64> keys;
    for (const auto &entry : split.store)
        keys.insert(entry.first);
    bool folders = false;
    for (auto it = pages.buckets.cbegin(); it != pages.buckets.cend(); ++it) {
        keys.insert(it.key());
        folders = folders || it.value() == Bucket::Folder;
    }
    for (auto it = thumbs.buckets.cbegin(); it != thumbs.buckets.cend(); ++it)
        keys.insert(it.key());
    return {keys, folders};
}

// The page store, one bucket at a time: its rows' files, the files no row
// names, and the thumbnails left without a page. False when stopped.
bool matchStore(const Rows &rows, const SplitRows &split, const StoreFolder &pages, const StoreFolder &thumbs,
                Matched &out)
{
    const auto [keys, folders] = bucketKeys(split, pages, thumbs);
    // A thumbnail's image is known to be gone only from a page store that
    // holds page folders: a missing or emptied one may be a disk that is
    // not connected.
    out.imagesKnown = pages.looked() && !pages.listing.missing && folders;
    const QVector<int> none;
    for (const qint64 key : keys) {
        const BucketRows bucketRows(rows, key);
        BucketFiles files;
        files.path = pages.bucketPath(key);
        const Bucket bucket = pages.looked() ? pages.bucket(key) : Bucket::None;
        if (!pages.looked())
            files.failure = pages.listing.errorText();
        if (bucket == Bucket::Folder) {
            files = readBucket(files.path, key);
            if (files.failed())
                out.lookFailures.append(files.failure);
        }
        const auto here = split.store.find(key);
        if (!matchBucketRows(rows, here == split.store.end() ? none : here->second, bucket, files, out))
            return false;
        if (bucket == Bucket::Folder && !files.failed())
            collectUnnamed(bucketRows, split.filenames, files, out.storeUnnamed);
        const bool imagesKnown = bucket == Bucket::None || (bucket == Bucket::Folder && !files.failed());
        if (out.imagesKnown && imagesKnown && pages.looked() && thumbs.looked()
            && thumbs.bucket(key) == Bucket::Folder)
            collectStaleThumbs(bucketRows, files, thumbs.bucketPath(key), key, out);
    }
    return true;
}

// The pages outside the page store, storage pages and shortcuts alike, by
// the folder of their file. False when stopped.
bool matchElsewhere(const Rows &rows, const QVector<int> &elsewhere, Matched &out)
{
    FolderPresence::FileProbe probe;
    for (const int i : elsewhere) {
        if (stopped())
            return false;
        Progress::AdvanceProgress(kScanText);
        const Pages::PageFileRow &page = rows.at(i);
        const QString path = PagePaths::GetPageFilePath(page.pageId, page.filename);
        const QString folder = QFileInfo(path).path();
        auto it = out.folders.find(folder);
        if (it == out.folders.end()) {
            it = out.folders.insert(folder, NamedFolder());
            out.folderOrder.append(folder);
        }
        if (!page.shortcut)
            ++it->storagePages;
        const bool found = probe.exists(path);
        // Whether it is the row's own is asked until the folder's first.
        const bool own = found && !it->ownFound && isOwnFile(probe, path, page);
        it->ownFound = it->ownFound || own;
        out.tally.add(path, own);
        if (!found)
            it->missing.append(i);
    }
    return true;
}

} // namespace

StoreFolder::StoreFolder(const QString &name)
    : listing(DataFolder::listStoreFolder(name))
{
    for (const DataFolder::FolderEntry &entry : listing.entries) {
        const qint64 key = PageBuckets::keyOfName(entry.name);
        if (key >= 0 && entry.kind != Kind::Other)
            buckets.insert(key, entry.kind == Kind::Folder ? Bucket::Folder : Bucket::Link);
    }
}

QString StoreFolder::bucketPath(qint64 key) const
{
    return listing.path + QLatin1Char('/') + PageBuckets::nameOf(key);
}

Matched match(const QList<Pages::PageFileRow> &rows, const StoreFolder &pages, const StoreFolder &thumbs)
{
    Matched matched;
    const SplitRows split = splitRows(rows);
    matched.filenames = split.filenames;
    if (!pages.looked())
        matched.lookFailures.append(pages.listing.errorText());
    if (!thumbs.looked())
        matched.lookFailures.append(thumbs.listing.errorText());
    matched.completed = matchStore(rows, split, pages, thumbs, matched) && matchElsewhere(rows, split.elsewhere, matched);
    return matched;
}

} // namespace RepairMatching
