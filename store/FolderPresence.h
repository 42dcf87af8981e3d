#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Whether the disk of a folder of page files is connected. A removable disk
// that is not connected leaves its mount point empty, or takes it away, or
// another disk is mounted there: the files the rows name are then not
// gone, and a file written there would be hidden under the disk once it is
// back, or land on a disk that is not the archive's. So a folder is there
// when it is a folder (links followed) and, when rows name files in it,
// holds at least one of them. Every writer of page files and thumbnails
// and every step of link repair ask here, with one count of the rows that
// name files in a folder:
//   the page store ("Pages")   the pages without a Filename
//   any other folder           the pages whose Filename lies at or under
//                              it, of every cabinet, shortcuts included
//                              (a cabinet's storage pages, the shortcuts
//                              to files there, a user-named file's folder)
namespace FolderPresence {

// What the folder asked about is, for the refusal's words; the rows
// counted do not depend on it.
enum class Rows { PageStore, Storage, UserNamedFileFolder };

// How many rows name files in a folder, and how many of those files were
// found there (a count may stop at the first found).
struct Count
{
    qint64 named = 0;
    qint64 found = 0;
};

// The rule: a folder that is missing (a dangling link too), or holds none
// of the files its rows name, is not there.
bool isThere(const QString &folder, const Count &count);

// True when a stored Filename names a file at or under folder, both taken
// as cleaned texts ("/mnt/usb/" and "/mnt//usb" are "/mnt/usb").
bool namesFileIn(const QString &filename, const QString &folder);

// The count the writers make, from the Page table: the rows whose Filename
// lies at or under folder; the files looked for until one is found.
// Throws AppError.
Count countOf(const QString &folder);

// The page store's count: its rows (the pages without a Filename) and
// whether the file of one is found in "Pages" (looked for only while it
// holds something). Throws AppError.
Count pageStoreCount();

// The same count over rows already in memory, as link repair holds them:
// add every stored Filename once with whether its file was found, then ask
// for any folder.
class Tally
{
public:
    void add(const QString &filename, bool found);
    Count of(const QString &folder) const;

private:
    QHash<QString, Count> m_direct;         // cleaned folder -> the rows of files in it
    mutable QHash<QString, Count> m_under;  // the same at or under it, made when asked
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
// of a disk that is not connected takes none. Needs no database, so any
// thread may ask.
std::optional<QString> thumbnailRefusal(const QString &thumbPath);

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

private:
    void closeFolder();

    QString m_folder;
    int m_fd = -1;
};

} // namespace FolderPresence
