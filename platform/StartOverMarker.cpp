#include "platform/StartOverMarker.h"

#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/FileSync.h"
#include "platform/PathFacts.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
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
    // Replaced in one step, never rewritten in place: a kill at any point
    // leaves the marker of an earlier run whole or the new one, never an
    // empty one. A link in its place is replaced, not written through.
    if (std::optional<AppError> failure = FileSync::replaceWith(path, text))
        throw *failure;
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
