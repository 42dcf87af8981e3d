#include "platform/StartOverMarker.h"

#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/FileSync.h"
#include "platform/PathFacts.h"
#include "platform/PlatformLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>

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

bool isAsciiLetterOrDigit(QChar c)
{
    return c.unicode() < 128 && c.isLetterOrNumber();
}

// What a kill inside write() may leave: the new marker under the name it
// has only for its rename (FileSync::replaceWith), "vlm.startover." and
// six ASCII letters or digits. No reader takes it for the marker; it goes
// with the marker.
void removeLeftovers()
{
    const QString prefix = DataFolder::StartOverMarkerName + QLatin1Char('.');
    QDir folder(DataFolder::path());
    const QStringList names =
        folder.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::NoSymLinks | QDir::CaseSensitive);
    for (const QString &name : names) {
        const QStringView suffix = QStringView(name).mid(prefix.size());
        if (!std::all_of(suffix.begin(), suffix.end(), isAsciiLetterOrDigit))
            continue;
        if (!folder.remove(name))
            qCWarning(lcPlatform) << "cannot remove the leftover" << folder.filePath(name);
    }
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
    removeLeftovers();
    syncDataFolder();
}

} // namespace StartOverMarker
