#include "exchange/ExportRecord.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QList>

#include <algorithm>
#include <optional>

#include "exchange/CabinetTree.h"
#include "platform/FileSync.h"
#include "platform/PathFacts.h"
#include "platform/StoreTempSweep.h"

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

// The first step takes this many names at least; each later one as many
// as the record holds, so a long export writes its record a few times.
constexpr int kFirstStep = 64;

// Whether nothing stands at relative in folder, a link not followed.
bool freeIn(const QString &folder, QString relative)
{
    if (relative.endsWith(QLatin1Char('/')))
        relative.chop(1);
    return PathFacts::kindOf(folder + QLatin1Char('/') + relative) == PathFacts::Kind::Missing;
}

} // namespace

namespace ExportRecord {

QByteArray line(const QString &relative)
{
    QByteArray bytes = relative.toUtf8();
    bytes.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r");
    return bytes + "\r\n";
}

QStringList lines(const QByteArray &record)
{
    QList<QByteArray> raw = record.split('\n');
    raw.removeLast();   // what follows the last line end: nothing, or a line cut short
    QStringList result;
    QSet<QString> seen;
    for (QByteArray &escaped : raw) {
        if (escaped.endsWith('\r'))
            escaped.chop(1);
        // No name holds a NUL: the line is what a disk kept of lost bytes.
        if (escaped.isEmpty() || escaped.contains('\0'))
            continue;
        const QString path = unescaped(escaped);
        if (!seen.contains(path)) {
            seen.insert(path);
            result.append(path);
        }
    }
    return result;
}

QSet<QString> paths(const QByteArray &record)
{
    const QStringList all = lines(record);
    return QSet<QString>(all.begin(), all.end());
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
    m_folder = cabinetFolder;
    m_path = cabinetFolder + QLatin1Char('/') + CabinetTree::RecordFileName;
    // An export killed between naming its new record and the rename left
    // that file beside it.
    StoreTempSweep::removeTemporariesBeside({m_path});
    m_used = false;
    m_last.clear();
    QByteArray bytes;
    m_readError = read(m_path, &bytes);
    // One that cannot be a record (a link or a pipe in its place, say) is
    // replaced with its lines lost, never written through; what they named
    // is then left where it is.
    if (m_readError == ENOENT || m_readError == ELOOP || m_readError == EINVAL)
        m_readError = 0;
    m_lines = m_readError == 0 ? lines(bytes) : QStringList();
    m_inRecord = QSet<QString>(m_lines.begin(), m_lines.end());
    m_kept = m_inRecord;
}

int Writer::write(const QStringList &lines)
{
    if (m_readError != 0)
        return m_readError;
    QByteArray bytes;
    for (const QString &relative : lines)
        bytes += line(relative);
    if (const int error = replace(m_path, bytes))
        return error;
    m_used = true;
    // The rename reaches the disk with the folder's entries.
    if (m_sync)
        return m_sync(m_path, m_folder);
    const std::optional<AppError> failed = FileSync::syncFolder(m_folder);
    return failed ? failed->code : 0;
}

int Writer::add(const QString &relative)
{
    m_last.clear();
    if (m_kept.contains(relative))
        return 0;
    if (!m_inRecord.contains(relative)) {
        // This name and the coming ones, as many as the record holds: those
        // a file stands at now would name what is not the export's, unless
        // the export replaces it.
        QStringList step{relative};
        QSet<QString> taken{relative};
        const int count = std::max(kFirstStep, int(m_lines.size()));
        for (const QString &next : m_ahead ? m_ahead(relative, count) : QStringList()) {
            const bool replaced = m_replacing && !next.endsWith(QLatin1Char('/'));
            if (!m_inRecord.contains(next) && !taken.contains(next) && (replaced || freeIn(m_folder, next))) {
                taken.insert(next);
                step.append(next);
            }
        }
        if (const int error = write(m_lines + step))
            return error;
        m_lines += step;
        m_inRecord.unite(taken);
    }
    m_kept.insert(relative);
    m_last = relative;
    return 0;
}

void Writer::takeBack()
{
    if (m_last.isEmpty())
        return;
    m_kept.remove(m_last);
    m_last.clear();
    // Best effort: a line left names a file that is not there.
    (void)settle();
}

int Writer::settle()
{
    QStringList kept;
    for (const QString &relative : std::as_const(m_lines)) {
        if (m_kept.contains(relative))
            kept.append(relative);
    }
    if (kept.size() == m_lines.size())
        return 0;
    if (const int error = write(kept))
        return error;
    m_lines = kept;
    m_inRecord = QSet<QString>(kept.begin(), kept.end());
    return 0;
}

} // namespace ExportRecord
