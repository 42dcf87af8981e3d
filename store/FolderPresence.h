#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/AppError.h"

// Whether the disk of a folder of page files is connected. A removable disk
// that is not connected leaves its mount point empty, or takes it away, or
// another disk is mounted there (another archive's store, whose page ids
// start at 1 too): the files the rows name are then not gone, and a file
// written there would be hidden under the disk once it is back, or land on
// a disk that is not the archive's. So a folder is there when it is a
// folder (links followed) and, when rows name files in it, holds at least
// one of them that is the row's own: of the name the row gives and the
// size it records (FileSize; the name alone for a row that records none,
// or for a shortcut to a file that is not a JPEG, which the user may
// change). Every writer of page files and thumbnails, Start Over and every
// step of link repair ask here, with one count of the rows that name files
// in a folder, counted by where the folder leads (links resolved, so a
// folder spelled through a link counts the rows of the folder it reaches):
//   the page store ("Pages")   the pages without a Filename, but for those
//                              whose bucket folder is a link: each such
//                              link is a folder of its own, judged by its
//                              rows, and nothing is written through it
//   any other folder           the pages whose Filename lies at or under
//                              it, of every cabinet, shortcuts included
//                              (a cabinet's storage pages, the shortcuts
//                              to files there, a user-named file's folder)
// A row whose file is there but not its own is not deleted for it: only a
// missing file is gone, and only from a folder that is there. A "Thumbs"
// that is a link takes thumbnails while it leads to a folder holding
// something: thumbnails, or the marker the program leaves in a folder it
// empties itself (Delete Thumbnails, Start Over); the empty folder of a
// disk that is not connected takes none.
namespace FolderPresence {

// What the folder asked about is, for the refusal's words; the rows
// counted do not depend on it.
enum class Rows { PageStore, Storage, UserNamedFileFolder };

// How many rows name files in a folder, and how many of those files were
// found there as the rows' own (a count may stop at the first found).
struct Count
{
    qint64 named = 0;
    qint64 found = 0;
};

// The rule: a folder that is missing (a dangling link too), or holds none
// of the files its rows name as their own, is not there.
bool isThere(const QString &folder, const Count &count);

// The size a row's file must have to be the row's own, or -1 when its name
// alone tells: a row without a recorded size (FileSize empty or 0), or a
// shortcut to a file that is not a JPEG.
qint64 ownSize(qint64 fileSize, bool shortcut, const QString &filename);

// True when a stored Filename names a file at or under folder, both taken
// as cleaned texts ("/mnt/usb/" and "/mnt//usb" are "/mnt/usb").
bool namesFileIn(const QString &filename, const QString &folder);

// The count the writers make, from the Page table: the rows whose Filename
// lies at or under where folder leads, however they spell it; their files
// looked for, newest first, until one is the row's own. Throws AppError.
Count countOf(const QString &folder);

// The page store's count: its rows (the pages without a Filename, but for
// those of a bucket folder that is a link) and whether the file of one is
// found in "Pages" as its own (looked for only while it holds something).
// Throws AppError.
Count pageStoreCount();

// Why no page file may be written at path, or nothing when one may: a
// path of "Pages" whose bucket folder is a link. Such a link (a bucket
// moved to another disk by hand) is followed to read its pages, never to
// write new ones there.
std::optional<QString> pageStoreLinkRefusal(const QString &path);

// The same count over rows already in memory, as link repair holds them:
// add every stored Filename once with whether its own file was found, then
// ask for any folder; folders are compared by where they lead.
class Tally
{
public:
    void add(const QString &filename, bool own);
    Count of(const QString &folder) const;

private:
    QHash<QString, Count> m_direct;         // cleaned folder -> the rows of files in it
    mutable QHash<QString, Count> m_under;  // resolved folder -> the same at or under it, made when asked
};

// Why no page file may be written into folder, or nothing when one may: it
// is there, or it is missing while no row names a file in it and the
// folder above it exists (it is then made for the file). The refusal names
// the folder where its links lead (the disk's path) and says that nothing
// was saved there. Throws AppError.
std::optional<QString> writeRefusal(Rows rows, const QString &folder);

// Why no thumbnail may be written at thumbPath, or nothing when one may:
// only a thumbnail of the data folder's "Thumbs" is judged here (one beside
// a storage page is judged with that page's folder). A "Thumbs" that is a
// link must lead to a folder that holds something: the empty mount point
// of a disk that is not connected takes none, while one the program
// emptied itself holds its marker (markThumbsEmptied) and takes them
// again. Needs no database, so any thread may ask.
std::optional<QString> thumbnailRefusal(const QString &thumbPath);

// Before Delete Thumbnails or Start Over empties a "Thumbs" that is a link
// to a folder holding something, leaves DataFolder::EmptiedMarkerName
// there, synced, so that once emptied it still takes thumbnails. Nothing
// is written into a folder that is empty already (it may be the mount
// point of a disk that is not connected), nor into a "Thumbs" that is no
// link (the data folder's own takes thumbnails anyway). The failure.
std::optional<AppError> markThumbsEmptied();

// "The storage folder "…" holds none of this cabinet's <n> pages: is its
// disk connected?"
QString storageMessage(const QString &folder, qint64 count);
// "The page folder "…" holds none of its <n> pages: is its disk connected?"
QString pageStoreMessage(const QString &folder, qint64 count);

// Tells whether files exist as QFileInfo::exists does (links followed),
// opening each folder once: walking every path from the root costs more
// than the look itself, and files of one folder come one after another.
class FileProbe
{
public:
    FileProbe() = default;
    FileProbe(const FileProbe &) = delete;
    FileProbe &operator=(const FileProbe &) = delete;
    ~FileProbe();

    bool exists(const QString &path);
    // The size of the file at path, links followed; nothing when missing.
    std::optional<qint64> sizeOf(const QString &path);
    // True when the file at path is there and of that size (any size for
    // -1, as ownSize gives).
    bool isOwn(const QString &path, qint64 size);

private:
    // Opens the folder of path unless it is open already; the index of the
    // slash before the file's name, or -1 when the path is to be looked at
    // whole (no folder part, or the folder cannot be opened).
    qsizetype openFolderOf(const QString &path);
    void closeFolder();

    QString m_folder;
    int m_fd = -1;
};

} // namespace FolderPresence
