#include "exchange/PreviousExport.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QVector>

#include "exchange/CabinetTree.h"
#include "exchange/ExchangeRules.h"
#include "exchange/ExportRecord.h"
#include "platform/DataFolder.h"
#include "platform/PathFacts.h"

namespace {

enum Level { CabinetLevel, DrawerLevel, FolderLevel, DocumentLevel };

struct Entry
{
    QByteArray raw;
    QString name;
    mode_t type = 0;   // S_IFMT bits of the entry itself, links not followed
};

bool sameName(const QString &name, const QString &wanted)
{
    return name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
}

// A name of an archive's own files and folders: a cabinet folder holding
// one is, or was, a data folder, and none of it is an export's.
bool archiveName(const QString &name)
{
    static const QStringList names = DataFolder::ownFileNames()
                                     << DataFolder::PagesFolderName << DataFolder::ThumbsFolderName;
    return names.contains(name.trimmed(), Qt::CaseInsensitive);
}

// The refusal of a folder of this archive, which no clearing touches.
std::optional<AppError> archiveRefusal(const QString &folder)
{
    try {
        const QString archive = ExchangeRules::archiveFolderAt(folder);
        if (!archive.isEmpty())
            return AppError(ErrorCode::InvalidValue, ExchangeRules::insideProgramMessage(archive));
    } catch (const AppError &error) {
        return error;
    }
    return std::nullopt;
}

// The entries of the directory open at fd but "." and ".."; the
// descriptor stays open. A name that is not in the system's encoding was
// never written by an export, so it is left out.
QVector<Entry> entriesOf(int fd)
{
    QVector<Entry> entries;
    const int copy = ::dup(fd);
    DIR *dir = copy < 0 ? nullptr : ::fdopendir(copy);
    if (!dir) {
        if (copy >= 0)
            ::close(copy);
        return entries;
    }
    while (const dirent *e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        Entry entry;
        entry.raw = QByteArray(e->d_name);
        entry.name = QFile::decodeName(entry.raw);
        struct stat st;
        if (QFile::encodeName(entry.name) != entry.raw || ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        entry.type = st.st_mode & S_IFMT;
        entries.append(entry);
    }
    ::closedir(dir);
    return entries;
}

class Clearer
{
public:
    Clearer(const QString &folder, const std::function<void(const QString &)> &step) : m_folder(folder), m_step(step)
    {
    }

    // Reads the record of the cabinet's directory; without one, nothing
    // but the marker is removed.
    void readRecord();
    // Clears the directory open at fd, relative ("" for the cabinet's
    // own); true when anything below it was removed.
    bool clear(int fd, const QString &relative, int level);
    // Once everything else went: the record emptied (but for what was
    // passed over), the marker, then the record when it names nothing.
    void removeMarker(int fd);
    PreviousExport::Cleared result() const { return m_result; }

private:
    bool done() const { return m_result.error.has_value(); }
    // The lines of the record's paths at an archive's name, which the
    // clearing passes over.
    QByteArray leftNamed() const;
    bool written(int level, const QString &path, const QString &name) const;
    bool removeFile(int fd, const QByteArray &raw, const QString &relative);
    bool clearDirectory(int fd, const Entry &entry, const QString &relative, int level);
    void fail(int error, const QString &relative)
    {
        m_result.error = errnoError(error, m_folder + QLatin1Char('/') + relative);
    }

    QString m_folder;
    std::function<void(const QString &)> m_step;
    std::optional<QSet<QString>> m_record;
    QVector<QByteArray> m_markers;   // the marker's names at the cabinet's level
    PreviousExport::Cleared m_result;
};

void Clearer::readRecord()
{
    const QString &name = CabinetTree::RecordFileName;
    QByteArray bytes;
    const int error = ExportRecord::read(m_folder + QLatin1Char('/') + name, &bytes);
    if (error == 0)
        m_record = ExportRecord::paths(bytes);
    else if (error == EINVAL)
        m_result.error = AppError(ErrorCode::InvalidValue, QStringLiteral("%1/%2 is not the record of an export.")
                                                               .arg(m_folder, name));
    else if (error != ENOENT)
        fail(error, name);
}

bool Clearer::written(int level, const QString &path, const QString &name) const
{
    // The record goes last, after the marker.
    if (level == CabinetLevel && name == CabinetTree::RecordFileName)
        return false;
    return m_record && m_record->contains(path);
}

bool Clearer::removeFile(int fd, const QByteArray &raw, const QString &relative)
{
    if (m_step)
        m_step(relative);
    // unlinkat removes a link itself, never what it points at.
    if (::unlinkat(fd, raw.constData(), 0) == 0) {
        ++m_result.removed;
        return true;
    }
    if (errno != ENOENT)
        fail(errno, relative);
    return false;
}

bool Clearer::clearDirectory(int fd, const Entry &entry, const QString &relative, int level)
{
    // O_NOFOLLOW: a directory swapped for a link since it was listed is not
    // entered.
    const int child = ::openat(fd, entry.raw.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) {
        if (errno != ENOENT && errno != ELOOP && errno != ENOTDIR)
            fail(errno, relative);
        return false;
    }
    const bool removedInside = clear(child, relative, level);
    ::close(child);
    // Only one the export made, or one the removal left empty, goes: a
    // folder the user made, or one still holding a user's file, stays.
    if (done() || !(removedInside || (m_record && m_record->contains(relative + QLatin1Char('/')))))
        return removedInside;
    if (::unlinkat(fd, entry.raw.constData(), AT_REMOVEDIR) == 0) {
        ++m_result.removed;
        return true;
    }
    if (errno != ENOTEMPTY && errno != EEXIST && errno != ENOENT)
        fail(errno, relative);
    return removedInside;
}

bool Clearer::clear(int fd, const QString &relative, int level)
{
    const QString prefix = relative.isEmpty() ? QString() : relative + QLatin1Char('/');
    bool removed = false;
    for (const Entry &entry : entriesOf(fd)) {
        if (done())
            break;
        const QString path = prefix + entry.name;
        const bool file = entry.type == S_IFREG || entry.type == S_IFLNK;
        if (level == CabinetLevel && archiveName(entry.name))
            continue;
        if (entry.type == S_IFDIR) {
            // An export makes no hidden directory, nor any inside a
            // document directory; without a record none is entered.
            if (m_record && level < DocumentLevel && !entry.name.startsWith(QLatin1Char('.')))
                removed = clearDirectory(fd, entry, path, level + 1) || removed;
        } else if (file && level == CabinetLevel && sameName(entry.name, CabinetTree::MarkerFileName)) {
            m_markers.append(entry.raw);
        } else if (file && written(level, path, entry.name)) {
            removed = removeFile(fd, entry.raw, path) || removed;
        }
    }
    return removed;
}

void Clearer::removeMarker(int fd)
{
    if (done())
        return;
    // The record is emptied first: a marker found with an empty record
    // stands for nothing more to remove. It is replaced, never truncated:
    // another name (a backup's hard link) may share its file. What was
    // left for an archive's name (a drawer "Pages") stays named, so the
    // next export knows those files as its own.
    const QByteArray left = m_record ? leftNamed() : QByteArray();
    if (m_record) {
        const int error = ExportRecord::replace(m_folder + QLatin1Char('/') + CabinetTree::RecordFileName, left);
        if (error != 0)
            fail(error, CabinetTree::RecordFileName);
    }
    for (const QByteArray &marker : std::as_const(m_markers)) {
        if (!done())
            removeFile(fd, marker, QFile::decodeName(marker));
    }
    if (!done() && m_record && left.isEmpty())
        removeFile(fd, QFile::encodeName(CabinetTree::RecordFileName), CabinetTree::RecordFileName);
}

QByteArray Clearer::leftNamed() const
{
    QStringList paths;
    for (const QString &path : std::as_const(*m_record)) {
        if (archiveName(path.section(QLatin1Char('/'), 0, 0)))
            paths.append(path);
    }
    paths.sort();
    QByteArray lines;
    for (const QString &path : std::as_const(paths))
        lines += ExportRecord::line(path);
    return lines;
}

} // namespace

namespace PreviousExport {

std::optional<QString> find(const QString &destination, const QString &folderName)
{
    const QString folder = PathFacts::withTrailingSlash(destination) + folderName;
    const QFileInfo info(folder);
    if (folderName.isEmpty() || info.isSymLink() || !info.isDir())
        return std::nullopt;
    // A link in the marker's place is none an export wrote.
    const QString marker = CabinetTree::findFile(folder, CabinetTree::MarkerFileName);
    if (marker.isEmpty() || QFileInfo(folder + QLatin1Char('/') + marker).isSymLink())
        return std::nullopt;
    return folder;
}

bool hasRecord(const QString &cabinetFolder)
{
    return PathFacts::kindOf(cabinetFolder + QLatin1Char('/') + CabinetTree::RecordFileName) != PathFacts::Kind::Missing;
}

QString question(const QString &cabinetFolder, bool recorded)
{
    if (!recorded)
        return QStringLiteral("'%1' already holds an export of this cabinet, made without a record of the files it "
                              "wrote.  Those files stay, because no record names them; only its marker is removed.  "
                              "Export into this folder anyway?\n\n"
                              "Files of the same name are replaced by the new export's; all others are kept.")
            .arg(cabinetFolder);
    return QStringLiteral("'%1' already holds an export of this cabinet.  Remove that export's page files, "
                          "details files and marker first, so that the folder holds the cabinet as it is now?\n\n"
                          "No: that export's files of the same name are replaced and the others are kept.\n"
                          "Cancel: nothing is exported.")
        .arg(cabinetFolder);
}

Cleared clear(const QString &cabinetFolder, const std::function<void(const QString &)> &step)
{
    Clearer clearer(cabinetFolder, step);
    if (std::optional<AppError> refused = archiveRefusal(cabinetFolder)) {
        Cleared failed;
        failed.error = std::move(refused);
        return failed;
    }
    const int fd = ::open(QFile::encodeName(cabinetFolder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        Cleared failed;
        failed.error = errnoError(errno, cabinetFolder);
        return failed;
    }
    clearer.readRecord();
    if (!clearer.result().error) {
        clearer.clear(fd, QString(), CabinetLevel);
        clearer.removeMarker(fd);
    }
    ::close(fd);
    return clearer.result();
}

} // namespace PreviousExport
