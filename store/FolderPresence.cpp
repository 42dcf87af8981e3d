#include "store/FolderPresence.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <limits>
#include <utility>

#include "platform/DataFolder.h"
#include "platform/FileSync.h"
#include "platform/PageBuckets.h"
#include "platform/PathFacts.h"
#include "store/FileKinds.h"
#include "store/PagePaths.h"
#include "store/Pages.h"

namespace {

using FolderPresence::Rows;

// Page-store ids read at a time while looking for a file that is there:
// the newest page's file is nearly always found in the first.
constexpr int kIdBatch = 256;

// An empty folder (a mount point without its disk) holds none of anything:
// no need to look for each file.
bool holdsEntries(const QString &folder)
{
    return !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// The folder a cleaned path lies in; "" when it names none ("/", or a
// bare name).
QString parentOf(const QString &cleaned)
{
    const qsizetype slash = cleaned.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || cleaned == QLatin1String("/"))
        return {};
    return slash == 0 ? QStringLiteral("/") : cleaned.left(slash);
}

// What a look for the page store's files found.
enum class Look { NoRows, Found, NoneFound };

// The bucket folders of "Pages" that are links, by key, each looked at
// once: their rows are judged with the folder each leads to.
class LinkedBuckets
{
public:
    explicit LinkedBuckets(QString pages) : m_pages(std::move(pages)) {}

    bool isLink(qint64 key)
    {
        const auto known = m_links.constFind(key);
        if (known != m_links.constEnd())
            return *known;
        const bool link = PathFacts::kindOf(m_pages + QLatin1Char('/') + PageBuckets::nameOf(key))
            == PathFacts::Kind::Link;
        m_links.insert(key, link);
        return link;
    }

private:
    QString m_pages;
    QHash<qint64, bool> m_links;
};

Look lookInPageStore(const QString &pages)
{
    FolderPresence::FileProbe probe;
    LinkedBuckets links(pages);
    RecordId below = std::numeric_limits<RecordId>::max();
    bool any = false;
    for (;;) {
        const QVector<Pages::LookedFile> rows = Pages::storePagesBelow(below, kIdBatch);
        if (rows.isEmpty())
            return any ? Look::NoneFound : Look::NoRows;
        for (const Pages::LookedFile &row : rows) {
            if (links.isLink(PageBuckets::keyOf(row.pageId)))
                continue;
            any = true;
            const qint64 size = FolderPresence::ownSize(row.fileSize, false, {});
            if (probe.isOwn(PagePaths::GetDefaultPageFilePath(row.pageId), size))
                return Look::Found;
        }
        below = rows.last().pageId;
    }
}

// The page store's rows but for those of its bucket folders that are
// links, which are folders of their own.
qint64 countStoreRows()
{
    qint64 rows = Pages::countStorePages();
    if (rows == 0)
        return 0;
    const DataFolder::FolderListing listing = DataFolder::listStoreFolder(DataFolder::PagesFolderName);
    for (const DataFolder::FolderEntry &entry : listing.entries) {
        const qint64 key = PageBuckets::keyOfName(entry.name);
        if (key >= 0 && entry.kind == DataFolder::FolderEntry::Kind::Link)
            rows -= Pages::countStorePagesInBucket(key);
    }
    return rows;
}

FolderPresence::Count storeCount(const QString &pages)
{
    // An empty folder holds none of them: no need to look for each.
    const bool looked = QFileInfo(pages).isDir() && holdsEntries(pages);
    const Look look = looked ? lookInPageStore(pages) : Look::NoneFound;
    FolderPresence::Count count;
    if (look == Look::NoneFound)
        count.named = looked ? countStoreRows() : Pages::countStorePages();
    count.found = look == Look::Found ? 1 : 0;
    return count;
}

// The folders stored Filenames spell that lead at or under real, and how
// many rows name files in them.
std::pair<QStringList, qint64> spellingsOf(const QString &real)
{
    QStringList spellings;
    qint64 named = 0;
    for (const auto &[spelled, rows] : Pages::fileFolders()) {
        const QString folder = QDir::cleanPath(spelled);
        if (!QDir::isAbsolutePath(folder))
            continue;
        if (PathFacts::isAtOrInside(PathFacts::resolvedPath(folder), real)) {
            spellings.append(spelled);
            named += rows;
        }
    }
    return {spellings, named};
}

// True when one of the files the spellings' rows name is the row's own.
bool holdsOwnFile(const QStringList &spellings)
{
    // Few folders at a time: each is a bound value of the query.
    constexpr int kFoldersAtATime = 200;
    FolderPresence::FileProbe probe;
    for (qsizetype start = 0; start < spellings.size(); start += kFoldersAtATime) {
        const QStringList part = spellings.mid(start, kFoldersAtATime);
        for (RecordId below = std::numeric_limits<RecordId>::max();;) {
            const QVector<Pages::LookedFile> files = Pages::filesInFolders(part, below, kIdBatch);
            if (files.isEmpty())
                break;
            for (const Pages::LookedFile &file : files) {
                if (probe.isOwn(QDir::cleanPath(file.filename),
                                FolderPresence::ownSize(file.fileSize, file.shortcut, file.filename)))
                    return true;
            }
            below = files.last().pageId;
        }
    }
    return false;
}

QString refusalText(Rows rows, const QString &folder, qint64 count)
{
    switch (rows) {
    case Rows::PageStore:
        return FolderPresence::pageStoreMessage(folder, count);
    case Rows::Storage:
        return FolderPresence::storageMessage(folder, count);
    case Rows::UserNamedFileFolder:
        break;
    }
    return QStringLiteral("The folder \"%1\" holds none of the %2 page files named in it: is its disk connected?")
        .arg(folder)
        .arg(count);
}

const QString kNothingSaved = QStringLiteral(" Nothing was saved there.");

} // namespace

namespace FolderPresence {

bool isThere(const QString &folder, const Count &count)
{
    return QFileInfo(folder).isDir() && (count.named == 0 || count.found > 0);
}

qint64 ownSize(qint64 fileSize, bool shortcut, const QString &filename)
{
    if (fileSize <= 0)
        return -1;
    if (shortcut && !FileKinds::IsJpegName(filename))
        return -1;
    return fileSize;
}

bool namesFileIn(const QString &filename, const QString &folder)
{
    return !filename.isEmpty() && PathFacts::isInside(QDir::cleanPath(filename), QDir::cleanPath(folder));
}

Count countOf(const QString &path)
{
    const QString folder = QDir::cleanPath(path);
    const auto [spellings, named] = spellingsOf(PathFacts::resolvedPath(folder));
    Count count;
    count.named = named;
    // An empty folder holds none of them: no need to look for each.
    if (named > 0 && QFileInfo(folder).isDir() && holdsEntries(folder) && holdsOwnFile(spellings))
        count.found = 1;
    return count;
}

Count pageStoreCount()
{
    return storeCount(QDir::cleanPath(DataFolder::pagesFolder()));
}

std::optional<QString> pageStoreLinkRefusal(const QString &path)
{
    const QString pages = QDir::cleanPath(DataFolder::pagesFolder());
    const QString file = QDir::cleanPath(path);
    if (!PathFacts::isInside(file, pages))
        return std::nullopt;
    // Every folder between "Pages" and the file: the bucket, and any below.
    for (QString folder = parentOf(file); PathFacts::isInside(folder, pages); folder = parentOf(folder)) {
        if (PathFacts::kindOf(folder) == PathFacts::Kind::Link)
            return QStringLiteral("The page folder \"%1\" is a link to \"%2\": no new page is written through a"
                                  " link inside \"%3\".")
                       .arg(folder, PathFacts::resolvedPath(folder), pages)
                + kNothingSaved;
    }
    return std::nullopt;
}

void Tally::add(const QString &filename, bool own)
{
    Count &count = m_direct[parentOf(QDir::cleanPath(filename))];
    ++count.named;
    if (own)
        ++count.found;
    m_under.clear();
}

Count Tally::of(const QString &folder) const
{
    // Each folder's rows counted, where it leads, at every folder above it
    // too, once the rows are all in.
    if (m_under.isEmpty()) {
        for (auto it = m_direct.cbegin(); it != m_direct.cend(); ++it) {
            const QString real = it.key().isEmpty() ? it.key() : PathFacts::resolvedPath(it.key());
            for (QString above = real; !above.isEmpty(); above = parentOf(above)) {
                Count &count = m_under[above];
                count.named += it->named;
                count.found += it->found;
            }
        }
    }
    return m_under.value(PathFacts::resolvedPath(QDir::cleanPath(folder)));
}

std::optional<QString> writeRefusal(Rows rows, const QString &path)
{
    const QString folder = QDir::cleanPath(path);
    const Count count = rows == Rows::PageStore ? storeCount(folder) : countOf(folder);
    if (isThere(folder, count))
        return std::nullopt;
    // Named where the disk would be, not by a link of the data folder.
    const QString shown = PathFacts::resolvedPath(folder);
    if (count.named > 0)
        return refusalText(rows, shown, count.named) + kNothingSaved;
    // Missing, and no page lies there yet: made again, but only on a disk
    // that is there (a removable disk's mount point goes when it is
    // unmounted, and the path would be made on the disk below).
    const QString above = QFileInfo(shown).absolutePath();
    if (QFileInfo(above).isDir())
        return std::nullopt;
    return QStringLiteral("The folder \"%1\" cannot be made: \"%2\" is missing. Is its disk connected?")
               .arg(shown, above)
        + kNothingSaved;
}

std::optional<QString> thumbnailRefusal(const QString &thumbPath)
{
    const QString thumbs = DataFolder::thumbsFolder();
    if (!PathFacts::isInside(QDir::cleanPath(thumbPath), thumbs)
        || PathFacts::kindOf(thumbs) != PathFacts::Kind::Link)
        return std::nullopt;
    // Both looks follow the link themselves: where it leads is worked out
    // only to name it in the refusal, not on every thumbnail written.
    if (QFileInfo(thumbs).isDir() && holdsEntries(thumbs))
        return std::nullopt;
    const QString target = PathFacts::resolvedPath(thumbs);
    return QStringLiteral("The thumbnail folder \"%1\" is missing or empty: is its disk connected?").arg(target)
        + kNothingSaved;
}

std::optional<AppError> markThumbsEmptied()
{
    const QString thumbs = DataFolder::thumbsFolder();
    if (PathFacts::kindOf(thumbs) != PathFacts::Kind::Link || !QFileInfo(thumbs).isDir() || !holdsEntries(thumbs))
        return std::nullopt;
    const QString marker = thumbs + QLatin1Char('/') + DataFolder::EmptiedMarkerName;
    if (PathFacts::kindOf(marker) == PathFacts::Kind::Missing) {
        if (std::optional<AppError> failure = FileSync::writeNew(marker, QByteArray()))
            return failure->code == EEXIST ? std::nullopt : failure;
    }
    return FileSync::syncFolder(thumbs);
}

QString storageMessage(const QString &folder, qint64 count)
{
    return QStringLiteral("The storage folder \"%1\" holds none of the %2 pages filed there: is its disk connected?")
        .arg(folder)
        .arg(count);
}

QString pageStoreMessage(const QString &folder, qint64 count)
{
    return QStringLiteral("The page folder \"%1\" holds none of its %2 pages: is its disk connected?")
        .arg(folder)
        .arg(count);
}

FileProbe::~FileProbe()
{
    closeFolder();
}

bool FileProbe::exists(const QString &path)
{
    const qsizetype slash = openFolderOf(path);
    if (slash < 0)
        return QFileInfo::exists(path);
    return ::faccessat(m_fd, QFile::encodeName(path.mid(slash + 1)).constData(), F_OK, 0) == 0;
}

std::optional<qint64> FileProbe::sizeOf(const QString &path)
{
    struct stat st;
    const qsizetype slash = openFolderOf(path);
    const int done = slash < 0 ? ::stat(QFile::encodeName(path).constData(), &st)
                               : ::fstatat(m_fd, QFile::encodeName(path.mid(slash + 1)).constData(), &st, 0);
    if (done != 0)
        return std::nullopt;
    return qint64(st.st_size);
}

qsizetype FileProbe::openFolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0 || slash == path.size() - 1)
        return -1;
    const QStringView folder = QStringView(path).left(slash);
    if (folder != m_folder) {
        closeFolder();
        m_folder = folder.toString();
        m_fd = ::open(QFile::encodeName(m_folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    return m_fd < 0 ? -1 : slash;
}

bool FileProbe::isOwn(const QString &path, qint64 size)
{
    if (size < 0)
        return exists(path);
    const std::optional<qint64> actual = sizeOf(path);
    return actual && *actual == size;
}

void FileProbe::closeFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace FolderPresence
