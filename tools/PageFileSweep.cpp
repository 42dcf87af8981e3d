#include "tools/PageFileSweep.h"

#include "core/Progress.h"
#include "platform/DataFolder.h"
#include "platform/DbConnection.h"
#include "platform/FileSync.h"
#include "platform/PageBuckets.h"
#include "platform/PathFacts.h"
#include "platform/StartOverMarker.h"
#include "store/Database.h"
#include "store/FolderPresence.h"
#include "tools/ToolsFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace {

using DataFolder::FolderEntry;
using DataFolder::FolderListing;

AppError listingError(const FolderListing &listing)
{
    return AppError(listing.error, listing.errorText());
}

void addSweepError(ToolResult &result, const AppError &e)
{
    result.add(ToolResult::Kind::Error, QStringLiteral("DeletePageFiles Error #%1 - %2").arg(e.code).arg(e.text));
}

// Deletes the file of that name in bytes; one already gone is no failure.
void unlinkBytes(const QByteArray &path)
{
    if (::unlink(path.constData()) != 0 && errno != ENOENT)
        throw errnoError(errno, QFile::decodeName(path));
}

std::string_view bytesOf(const FolderEntry &entry)
{
    return std::string_view(entry.bytes.constData(), size_t(entry.bytes.size()));
}

bool isJpegName(const QString &name)
{
    return name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
}

// The folders of a store folder that the program made, the only ones the
// sweeps go into: the bucket folders and, in "Pages", the staging folders
// of an import that was killed. Anything else there (the user's folders
// and files, any link) is not the program's and stays.
bool isProgramFolder(const FolderEntry &entry, const QString &folderName)
{
    if (entry.kind != FolderEntry::Kind::Folder)
        return false;
    if (folderName == DataFolder::PagesFolderName && entry.name.startsWith(DataFolder::ImportStagingPrefix))
        return true;
    return PageBuckets::isName(bytesOf(entry));
}

// The program's own marker in a "Thumbs" it emptied: not the user's.
bool isEmptiedMarker(const FolderEntry &entry, const QString &folderName)
{
    return folderName == DataFolder::ThumbsFolderName && entry.kind == FolderEntry::Kind::Other
        && entry.name == DataFolder::EmptiedMarkerName;
}

// Before a sweep empties "Thumbs": a linked one keeps taking thumbnails
// once emptied (FolderPresence). Throws the failure.
void markEmptied(const QString &folderName)
{
    if (folderName != DataFolder::ThumbsFolderName)
        return;
    if (std::optional<AppError> failure = FolderPresence::markThumbsEmptied())
        throw *failure;
}

// Deletes the "*.jpg" files (any letter case) of one bucket folder; links
// stay, they are not the program's. False on a stop request; a folder that
// cannot be read or a file that cannot be deleted is thrown.
bool deleteImages(const QString &bucket, bool cancellable)
{
    const FolderListing listing = DataFolder::listFolder(bucket);
    if (listing.failed())
        throw listingError(listing);
    for (const FolderEntry &entry : listing.entries) {
        if (cancellable && Progress::ProgressCancelled())
            return false;
        if (entry.kind == FolderEntry::Kind::Other && isJpegName(entry.name))
            unlinkBytes(QFile::encodeName(bucket) + '/' + entry.bytes);
    }
    return true;
}

// Removes the folder at path with everything in it. Links inside are
// removed themselves, never followed. The first failure is thrown.
void removeTree(const QString &path)
{
    const FolderListing listing = DataFolder::listFolder(path);
    if (listing.failed())
        throw listingError(listing);
    for (const FolderEntry &entry : listing.entries) {
        if (entry.kind == FolderEntry::Kind::Folder)
            removeTree(path + QLatin1Char('/') + entry.name);
        else
            unlinkBytes(QFile::encodeName(path) + '/' + entry.bytes);
    }
    if (::rmdir(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw errnoError(errno, path);
}

// Removes the store folder itself once it is empty; a link to a store on
// another disk is no folder and stays, and so does a folder still holding
// something.
void removeEmptiedStore(const QString &folderName)
{
    QDir(DataFolder::path()).rmdir(folderName);
}

// Flushes a folder's entries to the disk; throws the failure.
void syncFolder(const QString &path)
{
    if (std::optional<AppError> failure = FileSync::syncFolder(path))
        throw *failure;
}

// True for a name the program gives a file in the bucket folder of key,
// judged on its bytes (PageBuckets::readFileName): in "Pages" a page image,
// a tree import's copy or a temporary, in "Thumbs" a thumbnail or a
// temporary.
bool programGives(std::string_view name, const QString &folderName, qint64 key)
{
    const PageBuckets::FileKind kind = PageBuckets::readFileName(name, key).kind;
    if (kind == PageBuckets::FileKind::Copy)
        return folderName != DataFolder::ThumbsFolderName;
    return kind != PageBuckets::FileKind::Other;
}

// Start over's sweep of one bucket folder of that store folder: deletes the
// files the program named there, then the folder when that left it empty.
// Everything else, "<folder>/<bucket>/<name>", is added to kept; a folder
// that stays is synced, so no deletion in it comes back after a power cut.
void sweepBucket(const QString &folderName, const FolderListing &store, const QString &bucket, QStringList &kept)
{
    const QString path = store.path + QLatin1Char('/') + bucket;
    const FolderListing listing = DataFolder::listFolder(path);
    if (listing.failed())
        throw listingError(listing);
    const QByteArray prefix = QFile::encodeName(path) + '/';
    const qint64 key = PageBuckets::keyOfName(bucket);
    const qsizetype keptBefore = kept.size();
    for (const FolderEntry &entry : listing.entries) {
        if (entry.kind == FolderEntry::Kind::Other && programGives(bytesOf(entry), folderName, key))
            unlinkBytes(prefix + entry.bytes);
        else
            kept.append(folderName + QLatin1Char('/') + bucket + QLatin1Char('/') + entry.name);
    }
    if (kept.size() == keptBefore) {
        if (::rmdir(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
            return;
        if (errno != ENOTEMPTY && errno != EEXIST)
            throw errnoError(errno, path);
    }
    syncFolder(path);
}

// Start over's sweep of one store folder, listed beforehand: in each bucket
// folder the files the program named, the folder too when that empties it,
// and the staging folders of a killed import with all they hold. What the
// user put there stays (and so do its folders then); its names,
// "<folder>/<name>", are added to kept. A failure ends the sweep with
// "DeletePageFiles Error #<n> - <description>" added to result; false
// then.
bool emptyStoreFolder(const FolderListing &store, const QString &folderName, ToolResult &result, QStringList &kept)
{
    try {
        markEmptied(folderName);
        for (const FolderEntry &entry : store.entries) {
            if (isEmptiedMarker(entry, folderName))
                continue;
            if (!isProgramFolder(entry, folderName)) {
                kept.append(folderName + QLatin1Char('/') + entry.name);
                continue;
            }
            Progress::AdvanceProgress(QStringLiteral("Deleting %1").arg(entry.name));
            if (entry.name.startsWith(DataFolder::ImportStagingPrefix))
                removeTree(store.path + QLatin1Char('/') + entry.name);
            else
                sweepBucket(folderName, store, entry.name, kept);
        }
        // The folders are gone for good before the database goes.
        if (!store.missing)
            syncFolder(store.path);
    } catch (const AppError &e) {
        addSweepError(result, e);
        return false;
    }
    removeEmptiedStore(folderName);
    return true;
}

// The completion of a Start Over, naming the first few of what it left in
// the store folders.
QString startOverCompletion(const QStringList &kept)
{
    const QString complete = QStringLiteral("'Start over' complete.");
    if (kept.isEmpty())
        return complete;
    constexpr int named = 5;
    QStringList quoted;
    for (const QString &name : kept.mid(0, named))
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    QString list = quoted.join(QLatin1String(", "));
    if (kept.size() > named)
        list += QStringLiteral(" and %1 more").arg(kept.size() - named);
    return complete + QStringLiteral("\nVellumark did not make these, so they were left in place: %1.").arg(list);
}

// The journal files go first and the database last: a run killed in
// between leaves the database, and with it the marker's warning, so Start
// Over is run again; once the database is gone, nothing is left but the
// marker, which records that the run began with a database: the next start
// then knows the run got to its end and removes it
// (Startup::unfinishedStartOver).
void removeDatabaseFiles()
{
    DbConnection::close();
    const QString db = ToolsFiles::GetDbPath();
    for (const QString &suffix : {DataFolder::JournalSuffix, DataFolder::WalSuffix, DataFolder::ShmSuffix, QString()})
        unlinkBytes(QFile::encodeName(db + suffix));
    syncFolder(DataFolder::path());
}

// True when a database, or a journal of one, is in the data folder.
bool databaseThere()
{
    const QString db = ToolsFiles::GetDbPath();
    return PathFacts::kindOf(db) != PathFacts::Kind::Missing || Database::hasJournal(db);
}

// The folders of a store folder a sweep steps through.
int countSwept(const FolderListing &store, const QString &folderName)
{
    return int(std::count_if(store.entries.cbegin(), store.entries.cend(),
                             [&](const FolderEntry &e) { return isProgramFolder(e, folderName); }));
}

// Why the page store may not be emptied now, or nothing: "Pages", a link
// (a store moved to another disk) or a folder (a mount point), leads to a
// folder that holds none of the files its rows name as theirs, the empty
// mount point of a disk that is not connected or another disk in its
// place (another archive's store, whose ids are this one's too). With the database gone, every
// page file on that disk would come back as a page once it is connected.
// Asked only of a database that opens; throws AppError.
std::optional<QString> absentPageStore()
{
    const QString pages = DataFolder::pagesFolder();
    const PathFacts::Kind kind = PathFacts::kindOf(pages);
    if (!QFileInfo(pages).isDir())
        return std::nullopt;
    QString unusable;
    if (!ToolsFiles::OpenToolsDatabase(&unusable))
        return std::nullopt;
    FolderPresence::Count count;
    try {
        count = FolderPresence::pageStoreCount();
    } catch (const AppError &) {
        DbConnection::close();
        throw;
    }
    DbConnection::close();
    if (FolderPresence::isThere(pages, count))
        return std::nullopt;
    const QString message = FolderPresence::pageStoreMessage(PathFacts::resolvedPath(pages), count.named)
        + QStringLiteral(" Nothing was deleted.");
    if (kind == PathFacts::Kind::Link)
        return message
            + QStringLiteral(" If that disk is lost for good, remove the link \"%1\" and start over again.").arg(pages);
    return message
        + QStringLiteral(" If those files are lost for good, remove the folder \"%1\" once it is empty and start"
                         " over again.")
              .arg(pages);
}

} // namespace

namespace PageFileSweep {

bool isStartOverConfirmed(const QString &reply)
{
    return reply.trimmed().toUpper() == StartOverSentence;
}

int countEntries(const QStringList &folderNames)
{
    int n = 0;
    for (const QString &name : folderNames)
        n += countSwept(DataFolder::listStoreFolder(name), name);
    return n;
}

bool DeletePageFiles(const QString &folderName, ToolResult &result, bool cancellable)
{
    const FolderListing store = DataFolder::listStoreFolder(folderName);
    if (store.failed()) {
        addSweepError(result, listingError(store));
        return false;
    }
    try {
        markEmptied(folderName);
        for (const FolderEntry &entry : store.entries) {
            if (!isProgramFolder(entry, folderName))
                continue;
            if (cancellable && Progress::ProgressCancelled())
                return false;
            Progress::AdvanceProgress(QStringLiteral("Deleting %1").arg(entry.name));
            if (!deleteImages(store.path + QLatin1Char('/') + entry.name, cancellable))
                return false;
        }
    } catch (const AppError &e) {
        addSweepError(result, e);
        return false;
    }
    // What still holds other files stays; rmdir only removes empty folders.
    QDir base(store.path);
    for (const FolderEntry &entry : store.entries) {
        if (isProgramFolder(entry, folderName))
            base.rmdir(entry.name);
    }
    removeEmptiedStore(folderName);
    return true;
}

ToolResult DeleteThumbnails()
{
    ToolResult result;
    // Never while vlm runs: it writes thumbnails of the pages it imports,
    // which would be left without one.
    ToolsFiles::ToolsLock lock;
    if (!lock.acquire()) {
        result.add(ToolResult::Kind::Warning, lock.refusal());
        return result;
    }
    const QString thumbs = DataFolder::ThumbsFolderName;
    const int total = countEntries({thumbs});
    std::optional<ProgressScope> progress;
    if (total > 0)
        progress.emplace(QStringLiteral("Delete thumbnails"), 1, total, ProgressScope::Cancel::Shown);
    const bool completed = DeletePageFiles(thumbs, result, true);
    const bool stopped = !completed && result.entries.isEmpty();
    progress.reset();
    if (stopped)
        result.add(ToolResult::Kind::Message, QStringLiteral("Delete thumbnails was stopped."));
    else if (completed)
        result.add(ToolResult::Kind::Message, QStringLiteral("Delete thumbnails complete."));
    return result;
}

QString databaseQuestion()
{
    const QString db = ToolsFiles::GetDbPath();
    const QFileInfo info(db);
    if (!info.exists() && !info.isSymLink() && !Database::hasJournal(db))
        return {};
    QString why;
    try {
        Database::checkDatabaseFile(db);
        return {};
    } catch (const AppError &e) {
        switch (ErrorCode(e.code)) {
        case ErrorCode::NotOurDatabase:
            why = QStringLiteral("\"%1\" is not a Vellumark database (%2).").arg(db, e.text);
            break;
        case ErrorCode::DatabaseDamaged:
            why = QStringLiteral("The database \"%1\" is damaged: %2.").arg(db, e.text);
            break;
        case ErrorCode::DatabaseReadOnly:
            why = QStringLiteral("The database \"%1\" is read-only.").arg(db);
            break;
        case ErrorCode::JournalWithoutDatabase:
            // The text names the journal.
            why = e.text + QLatin1Char('.');
            break;
        default:
            why = QStringLiteral("The database \"%1\" cannot be used (%2).").arg(db, e.message());
            break;
        }
    }
    return why + QStringLiteral(" Start Over deletes it for good. Delete it and start over?");
}

ToolResult StartOver()
{
    ToolResult result;
    ToolsFiles::ToolsLock lock;
    if (!lock.acquire()) {
        result.add(ToolResult::Kind::Warning, lock.refusal());
        return result;
    }
    // Both store folders are looked into before anything goes: a store on
    // a disk that is not there now (a broken link) or that cannot be read
    // keeps everything, the database above all, whose ids name the files
    // that could not be seen.
    const QStringList folders{DataFolder::PagesFolderName, DataFolder::ThumbsFolderName};
    QList<FolderListing> stores;
    for (const QString &folder : folders) {
        stores.append(DataFolder::listStoreFolder(folder));
        if (stores.last().failed())
            addSweepError(result, listingError(stores.last()));
    }
    if (!result.entries.isEmpty())
        return result;
    try {
        if (const std::optional<QString> absent = absentPageStore()) {
            result.add(ToolResult::Kind::Warning, *absent);
            return result;
        }
        StartOverMarker::write(databaseThere());
    } catch (const AppError &e) {
        result.add(ToolResult::Kind::Error, QStringLiteral("StartOver Error #%1 - %2").arg(e.code).arg(e.text));
        return result;
    }
    const int total = countSwept(stores[0], folders[0]) + countSwept(stores[1], folders[1]);
    std::optional<ProgressScope> progress;
    if (total > 0)
        progress.emplace(QStringLiteral("Start over"), 1, total);
    // A failed sweep reports itself and the next folder is still swept.
    bool emptied = true;
    QStringList kept;
    for (int i = 0; i < folders.size(); ++i)
        emptied = emptyStoreFolder(stores[i], folders[i], result, kept) && emptied;
    progress.reset();
    // The page files go before the database: the new database hands out
    // ids from 1 again, and a file left behind would lie at a new page's
    // path. Files that could not be deleted keep the database too, so a
    // start over run again once the cause is mended finishes the work; the
    // marker stays until then and each start says so.
    if (!emptied)
        return result;
    try {
        removeDatabaseFiles();
        StartOverMarker::remove();
    } catch (const AppError &e) {
        result.add(ToolResult::Kind::Error, QStringLiteral("StartOver Error #%1 - %2").arg(e.code).arg(e.text));
        return result;
    }
    result.add(ToolResult::Kind::Message, startOverCompletion(kept));
    return result;
}

} // namespace PageFileSweep
