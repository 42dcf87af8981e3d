#include "exchange/ExportRecord.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QList>

#include <optional>

#include "exchange/CabinetTree.h"
#include "platform/FileSync.h"

namespace {

QString unescaped(const QByteArray &escaped)
{
    QByteArray raw;
    raw.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const char c = escaped.at(i);
        if (c != '\\' || i + 1 == escaped.size()) {
            raw.append(c);
            continue;
        }
        const char next = escaped.at(++i);
        raw.append(next == 'n' ? '\n' : next == 'r' ? '\r' : next);
    }
    return QString::fromUtf8(raw);
}

// Far more than the lines of the largest cabinet; anything larger is no
// record an export wrote.
constexpr qint64 kMaxRecordBytes = 256 * 1024 * 1024;

// The record at path opened with flags when it is the regular file of this
// one name, so writing to it changes no other; -1 otherwise.
int openUnshared(const QByteArray &path, int flags)
{
    const int fd = ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// The lines of the record at path that a new one carries on. One that
// cannot be a record (a link or a pipe in its place, say) gives none: it
// is replaced, so its lines are lost, never written elsewhere, and what
// they named is then left where it is.
int linesToKeep(const QString &path, QByteArray *bytes)
{
    const int error = ExportRecord::read(path, bytes);
    if (error == ENOENT || error == ELOOP || error == EINVAL) {
        bytes->clear();
        return 0;
    }
    return error;
}

} // namespace

namespace ExportRecord {

QByteArray line(const QString &relative)
{
    QByteArray bytes = relative.toUtf8();
    bytes.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r");
    return bytes + "\r\n";
}

QSet<QString> paths(const QByteArray &record)
{
    QList<QByteArray> lines = record.split('\n');
    lines.removeLast();   // what follows the last line end: nothing, or a line cut short
    QSet<QString> result;
    for (QByteArray &escaped : lines) {
        if (escaped.endsWith('\r'))
            escaped.chop(1);
        if (!escaped.isEmpty())
            result.insert(unescaped(escaped));
    }
    return result;
}

int read(const QString &path, QByteArray *bytes)
{
    bytes->clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st;
    int error = ::fstat(fd, &st) != 0 ? errno : 0;
    if (error == 0 && (!S_ISREG(st.st_mode) || st.st_size > kMaxRecordBytes))
        error = EINVAL;
    if (error == 0)
        bytes->resize(qsizetype(st.st_size));
    qsizetype got = 0;
    while (error == 0 && got < bytes->size()) {
        const ssize_t n = ::read(fd, bytes->data() + got, size_t(bytes->size() - got));
        if (n == 0)
            break;
        if (n > 0)
            got += n;
        else if (errno != EINTR)
            error = errno;
    }
    ::close(fd);
    bytes->truncate(error == 0 ? got : 0);
    return error;
}

int replace(const QString &path, const QByteArray &bytes)
{
    const std::optional<AppError> failed = FileSync::replaceWith(path, bytes);
    return failed ? failed->code : 0;
}

void Writer::start(const QString &cabinetFolder)
{
    m_path = cabinetFolder + QLatin1Char('/') + CabinetTree::RecordFileName;
    m_used = false;
    m_own = false;
    m_before = -1;
    m_last.clear();
    QByteArray bytes;
    m_paths = read(m_path, &bytes) == 0 ? paths(bytes) : QSet<QString>();
}

int Writer::startNew(const QByteArray &line)
{
    QByteArray bytes;
    if (const int error = linesToKeep(m_path, &bytes))
        return error;
    // A line a power cut left without its end gets one, so that it does not
    // run into this one.
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes.append("\r\n");
    const qint64 before = bytes.size();
    if (const int error = replace(m_path, bytes + line))
        return error;
    m_own = true;
    m_before = before;
    return 0;
}

int Writer::add(const QString &relative)
{
    // Nothing to take back until a line is written: one already there is
    // an earlier one's.
    m_before = -1;
    m_last.clear();
    if (m_paths.contains(relative))
        return 0;
    const int error = append(relative);
    if (error == 0) {
        m_paths.insert(relative);
        m_last = relative;
    }
    m_used = m_used || error == 0;
    return error;
}

int Writer::append(const QString &relative)
{
    QByteArray bytes = line(relative);
    const int fd = m_own ? openUnshared(QFile::encodeName(m_path), O_RDWR | O_APPEND) : -1;
    if (fd < 0)
        return startNew(bytes);
    m_before = ::lseek(fd, 0, SEEK_END);
    // A line a power cut left without its end gets one, so that it does not
    // run into this one.
    char last = '\n';
    if (m_before > 0 && ::pread(fd, &last, 1, m_before - 1) == 1 && last != '\n')
        bytes.prepend("\r\n");
    int error = m_before < 0 ? errno : FileSync::writeAll(fd, bytes.constData(), bytes.size());
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // A line written in part would name another file.
    if (error != 0)
        truncateToBefore();
    return error;
}

void Writer::takeBack()
{
    if (!m_last.isEmpty())
        m_paths.remove(m_last);
    m_last.clear();
    truncateToBefore();
}

void Writer::truncateToBefore()
{
    if (m_before < 0)
        return;
    // Best effort: a line left names a file that is not there.
    const int fd = openUnshared(QFile::encodeName(m_path), O_WRONLY);
    QByteArray bytes;
    if (fd >= 0) {
        (void)::ftruncate(fd, m_before);
        ::close(fd);
    } else if (linesToKeep(m_path, &bytes) == 0 && bytes.size() >= m_before) {
        bytes.truncate(qsizetype(m_before));
        (void)replace(m_path, bytes);
    }
    m_before = -1;
}

} // namespace ExportRecord
