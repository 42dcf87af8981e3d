#include "platform/StartOverMarker.h"

#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/FileSync.h"
#include "platform/PathFacts.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The line of the marker that records a database there at the start.
const QByteArray WithDatabaseLine = QByteArrayLiteral("database: present");
const QByteArray WithoutDatabaseLine = QByteArrayLiteral("database: none");

void syncDataFolder()
{
    if (std::optional<AppError> failure = FileSync::syncFolder(DataFolder::path()))
        throw *failure;
}

} // namespace

namespace StartOverMarker {

Began read()
{
    const QString path = DataFolder::startOverMarkerFile();
    const PathFacts::Kind kind = PathFacts::kindOf(path);
    if (kind == PathFacts::Kind::Missing)
        return Began::NotMarked;
    QFile file(path);
    if (kind != PathFacts::Kind::File || !file.open(QIODevice::ReadOnly))
        return Began::WithoutDatabase;
    // A few lines of text; more is not the program's marker.
    const QList<QByteArray> lines = file.read(4096).split('\n');
    return lines.contains(WithDatabaseLine) ? Began::WithDatabase : Began::WithoutDatabase;
}

void write(bool databaseThere)
{
    const QString path = DataFolder::startOverMarkerFile();
    const QByteArray text = "Start Over began " + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8()
        + " and has not finished.\n" + (databaseThere ? WithDatabaseLine : WithoutDatabaseLine) + '\n';
    // A kill between the truncation and the write leaves a marker that does
    // not say: read as begun without a database, it is kept.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          0644);
    if (fd < 0)
        throw errnoError(errno, path);
    int error = FileSync::writeAll(fd, text.constData(), text.size());
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    if (error != 0)
        throw errnoError(error, path);
    syncDataFolder();
}

void remove()
{
    const QString path = DataFolder::startOverMarkerFile();
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw errnoError(errno, path);
    syncDataFolder();
}

} // namespace StartOverMarker
