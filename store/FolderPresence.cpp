#include "store/FolderPresence.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

#include "platform/DataFolder.h"
#include "platform/PathFacts.h"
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

Look lookInPageStore()
{
    FolderPresence::FileProbe probe;
    RecordId below = std::numeric_limits<RecordId>::max();
    for (bool first = true;; first = false) {
        const QVector<RecordId> ids = Pages::storePagesBelow(below, kIdBatch);
        if (ids.isEmpty())
            return first ? Look::NoRows : Look::NoneFound;
        for (const RecordId id : ids) {
            if (probe.exists(PagePaths::GetDefaultPageFilePath(id)))
                return Look::Found;
        }
        below = ids.last();
    }
}

FolderPresence::Count storeCount(bool looked)
{
    const Look look = looked ? lookInPageStore() : Look::NoneFound;
    FolderPresence::Count count;
    if (look == Look::NoneFound)
        count.named = Pages::countStorePages();
    count.found = look == Look::Found ? 1 : 0;
    return count;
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

bool namesFileIn(const QString &filename, const QString &folder)
{
    return !filename.isEmpty() && PathFacts::isInside(QDir::cleanPath(filename), QDir::cleanPath(folder));
}

Count countOf(const QString &path)
{
    const QString folder = QDir::cleanPath(path);
    // An empty folder holds none of them: no need to look for each.
    const bool look = QFileInfo(folder).isDir() && holdsEntries(folder);
    FileProbe probe;
    Count count;
    for (const QString &file : Pages::filesUnder(folder)) {
        if (!namesFileIn(file, folder))
            continue;
        ++count.named;
        if (look && count.found == 0 && probe.exists(QDir::cleanPath(file)))
            count.found = 1;
    }
    return count;
}

Count pageStoreCount()
{
    const QString folder = QDir::cleanPath(DataFolder::pagesFolder());
    return storeCount(QFileInfo(folder).isDir() && holdsEntries(folder));
}

void Tally::add(const QString &filename, bool found)
{
    Count &count = m_direct[parentOf(QDir::cleanPath(filename))];
    ++count.named;
    if (found)
        ++count.found;
    m_under.clear();
}

Count Tally::of(const QString &folder) const
{
    // Each folder's rows counted at every folder above it too, once the
    // rows are all in.
    if (m_under.isEmpty()) {
        for (auto it = m_direct.cbegin(); it != m_direct.cend(); ++it) {
            for (QString above = it.key(); !above.isEmpty(); above = parentOf(above)) {
                Count &count = m_under[above];
                count.named += it->named;
                count.found += it->found;
            }
        }
    }
    return m_under.value(QDir::cleanPath(folder));
}

std::optional<QString> writeRefusal(Rows rows, const QString &path)
{
    const QString folder = QDir::cleanPath(path);
    const Count count = rows == Rows::PageStore
        ? storeCount(QFileInfo(folder).isDir() && holdsEntries(folder))
        : countOf(folder);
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
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0 || slash == path.size() - 1)
        return QFileInfo::exists(path);
    const QStringView folder = QStringView(path).left(slash);
    if (folder != m_folder) {
        closeFolder();
        m_folder = folder.toString();
        m_fd = ::open(QFile::encodeName(m_folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (m_fd < 0)
        return QFileInfo::exists(path);
    return ::faccessat(m_fd, QFile::encodeName(path.mid(slash + 1)).constData(), F_OK, 0) == 0;
}

void FileProbe::closeFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace FolderPresence
