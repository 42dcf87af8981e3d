#include "platform/StoreTempSweep.h"

#include "platform/DataFolder.h"
#include "platform/PageBuckets.h"
#include "platform/PlatformLog.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True when the entry, not followed, is of the type asked for.
bool entryIs(int folder, const dirent &entry, unsigned char type, mode_t mode, struct stat *st)
{
    if (entry.d_type != DT_UNKNOWN && entry.d_type != type)
        return false;
    if (::fstatat(folder, entry.d_name, st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return (st->st_mode & S_IFMT) == mode;
}

// Reads the folder open at fd, one entry at a time, until the listing
// ends or visit returns false; closes the folder.
template<typename Visit>
void eachEntry(int fd, Visit visit)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        if (!visit(::dirfd(dir), *entry))
            break;
    }
    ::closedir(dir);
}

bool changedBefore(const struct stat &st, const timespec &start)
{
    if (st.st_mtim.tv_sec != start.tv_sec)
        return st.st_mtim.tv_sec < start.tv_sec;
    return st.st_mtim.tv_nsec < start.tv_nsec;
}

// Removes the leftover name in folder (named where in the log); true when it
// went. One already gone is no fault; any other failure is logged and left.
bool removeLeftover(int folder, const char *name, const QByteArray &where)
{
    if (::unlinkat(folder, name, 0) == 0)
        return true;
    if (errno != ENOENT)
        qCWarning(lcPlatform) << "cannot remove the leftover" << where << name << qt_error_string(errno);
    return false;
}

} // namespace

StoreTempSweep::StoreTempSweep(const QString &folder)
    : StoreTempSweep(folder.isEmpty() ? QList<QByteArray>{QFile::encodeName(DataFolder::pagesFolder()),
                                                          QFile::encodeName(DataFolder::thumbsFolder())}
                                      : QList<QByteArray>{QFile::encodeName(folder)},
                     {})
{
}

std::unique_ptr<StoreTempSweep> StoreTempSweep::storageFolders(const QStringList &folders)
{
    QList<QByteArray> storage;
    for (const QString &folder : folders) {
        if (QDir::isAbsolutePath(folder))
            storage << QFile::encodeName(folder) << QFile::encodeName(folder + QLatin1Char('/') + DataFolder::ThumbsFolderName);
    }
    return std::unique_ptr<StoreTempSweep>(new StoreTempSweep({}, storage));
}

StoreTempSweep::StoreTempSweep(const QList<QByteArray> &folders, const QList<QByteArray> &storage)
    : m_folders(folders), m_storage(storage)
{
    // The coarse clock is the one the kernel stamps files with: every file
    // written from now on carries this time or a later one.
    ::clock_gettime(CLOCK_REALTIME_COARSE, &m_start);
    m_thread = std::thread([this] { run(); });
}

StoreTempSweep::~StoreTempSweep()
{
    m_stop = true;
    wait();
}

void StoreTempSweep::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool StoreTempSweep::isTemporaryName(std::string_view name)
{
    return PageBuckets::readFileName(name).kind == PageBuckets::FileKind::Temporary;
}

bool StoreTempSweep::isTemporaryOf(std::string_view name, std::string_view file)
{
    return PageBuckets::isTemporaryOf(name, file);
}

int StoreTempSweep::removeTemporariesBeside(const QStringList &files)
{
    timespec start{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &start);
    // The names looked for in each folder, so each folder is read once.
    QHash<QByteArray, QSet<QByteArray>> byFolder;
    for (const QString &file : files) {
        const QByteArray path = QFile::encodeName(file);
        const qsizetype slash = path.lastIndexOf('/');
        if (slash < 0 || slash + 1 == path.size())
            continue;
        byFolder[slash == 0 ? QByteArray("/") : path.left(slash)].insert(path.mid(slash + 1));
    }
    int removed = 0;
    for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it) {
        const QSet<QByteArray> &names = it.value();
        const int fd = ::open(it.key().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue;
        eachEntry(fd, [&](int folder, const dirent &entry) {
            const std::string_view name(entry.d_name);
            if (name.size() < 8 || !names.contains(QByteArray(entry.d_name, qsizetype(name.size() - 7)))
                || !isTemporaryOf(name, std::string_view(entry.d_name, name.size() - 7)))
                return true;
            struct stat st;
            if (!entryIs(folder, entry, DT_REG, S_IFREG, &st) || !changedBefore(st, start))
                return true;
            if (removeLeftover(folder, entry.d_name, it.key()))
                ++removed;
            return true;
        });
    }
    return removed;
}

bool StoreTempSweep::olderThanStart(const struct stat &st) const
{
    return changedBefore(st, m_start);
}

void StoreTempSweep::run()
{
    for (const QByteArray &folder : std::as_const(m_folders)) {
        if (m_stop)
            return;
        sweepFolder(folder);
    }
    for (const QByteArray &folder : std::as_const(m_storage)) {
        if (m_stop)
            return;
        sweepStorage(folder);
    }
}

void StoreTempSweep::sweepStorage(const QByteArray &path)
{
    // The storage folder may be a link to its disk: followed.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    eachEntry(fd, [this, &path](int folder, const dirent &entry) {
        if (m_stop)
            return false;
        struct stat st;
        if (!isTemporaryName(entry.d_name) || !entryIs(folder, entry, DT_REG, S_IFREG, &st) || !olderThanStart(st))
            return true;
        // Only beside the page file it was to replace: "<id>.jpg".
        const QByteArray file(entry.d_name, qsizetype(std::strlen(entry.d_name)) - 7);
        struct stat page;
        if (::fstatat(folder, file.constData(), &page, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(page.st_mode))
            return true;
        if (removeLeftover(folder, entry.d_name, path))
            ++m_removed;
        return true;
    });
}

void StoreTempSweep::sweepFolder(const QByteArray &path)
{
    // "Pages" or "Thumbs" itself may be a link to the store's new disk:
    // followed.
    const int top = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0)
        return;
    eachEntry(top, [this](int folder, const dirent &entry) {
        if (m_stop)
            return false;
        struct stat st;
        if (PageBuckets::isName(entry.d_name) && entryIs(folder, entry, DT_DIR, S_IFDIR, &st))
            sweepBucket(folder, entry.d_name);
        return true;
    });
}

void StoreTempSweep::sweepBucket(int top, const char *bucket)
{
    // O_NOFOLLOW: a bucket swapped for a link since it was listed is left.
    const int fd = ::openat(top, bucket, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    eachEntry(fd, [this, bucket](int folder, const dirent &entry) {
        if (m_stop)
            return false;
        struct stat st;
        if (!isTemporaryName(entry.d_name) || !entryIs(folder, entry, DT_REG, S_IFREG, &st) || !olderThanStart(st))
            return true;
        if (removeLeftover(folder, entry.d_name, bucket))
            ++m_removed;
        return true;
    });
}
