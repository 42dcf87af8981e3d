#include "platform/StoreTempSweep.h"

#include "platform/DataFolder.h"
#include "platform/PageBuckets.h"
#include "platform/PlatformLog.h"

#include <QFile>

#include <cerrno>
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

} // namespace

StoreTempSweep::StoreTempSweep(const QString &folder)
{
    if (folder.isEmpty())
        m_folders = {QFile::encodeName(DataFolder::pagesFolder()), QFile::encodeName(DataFolder::thumbsFolder())};
    else
        m_folders = {QFile::encodeName(folder)};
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

bool StoreTempSweep::olderThanStart(const struct stat &st) const
{
    if (st.st_mtim.tv_sec != m_start.tv_sec)
        return st.st_mtim.tv_sec < m_start.tv_sec;
    return st.st_mtim.tv_nsec < m_start.tv_nsec;
}

void StoreTempSweep::run()
{
    for (const QByteArray &folder : std::as_const(m_folders)) {
        if (m_stop)
            return;
        sweepFolder(folder);
    }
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
        if (::unlinkat(folder, entry.d_name, 0) == 0)
            ++m_removed;
        else if (errno != ENOENT)
            qCWarning(lcPlatform) << "cannot remove the leftover" << bucket << entry.d_name
                                  << qt_error_string(errno);
        return true;
    });
}
