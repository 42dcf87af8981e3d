#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <string_view>
#include <thread>

#include <time.h>

// Removes what killed writes left in the data folder's "Pages" and
// "Thumbs": an edited page's image and every thumbnail are written to
// "<id>.jpg." plus six letters or digits beside their place and renamed over
// it, so a program killed in between leaves that file. An archive of a
// million pages has a thousand bucket folders in each, too many to walk
// before the window shows, so the sweep runs on a thread of its own from
// the moment it is made.
//
// Only regular files so named, inside the bucket folders (seven-digit
// names) of "Pages" and "Thumbs", and last changed before the sweep was
// made, are removed: a file this run is writing is newer. Either folder may
// itself be a link (a store moved to another disk); no link inside it is
// followed or removed. Make it only while holding "vlm.lock": no other
// program is then writing page files, and one that starts later writes
// files newer than the sweep, which it keeps, so the lock need not be held
// while it runs.
//
// An edited page that lies in a cabinet's storage folder, and its
// thumbnail in the "Thumbs" folder beside it, are written the same way, so
// a storage folder may hold such a file too: the sweep made for storage
// folders removes, in each and in its "Thumbs", only "<id>.jpg." and six
// letters or digits beside the "<id>.jpg" it was to replace.
class StoreTempSweep
{
public:
    // Starts sweeping the folder named, or the data folder's "Pages" and
    // "Thumbs" when none is.
    explicit StoreTempSweep(const QString &folder = QString());
    // Starts sweeping the storage folders (absolute paths; others are
    // passed over).
    static std::unique_ptr<StoreTempSweep> storageFolders(const QStringList &folders);
    // Stops the sweep at its next file and waits for the thread.
    ~StoreTempSweep();
    StoreTempSweep(const StoreTempSweep &) = delete;
    StoreTempSweep &operator=(const StoreTempSweep &) = delete;

    // Waits until the sweep has looked at every bucket folder.
    void wait();
    // How many files the sweep removed so far.
    int removed() const { return m_removed.load(); }

    // True for a temporary's name (PageBuckets::readFileName).
    static bool isTemporaryName(std::string_view name);
    // True for "<file>." followed by exactly six letters or digits: the
    // name a replaced file's new bytes take beside it for the rename.
    static bool isTemporaryOf(std::string_view name, std::string_view file);

    // Removes, beside each of files (paths of files a page row names), the
    // regular files named as its temporaries (isTemporaryOf) and last
    // changed before the call; links are never followed or removed. How
    // many went. Call it under "vlm.lock".
    static int removeTemporariesBeside(const QStringList &files);

private:
    StoreTempSweep(const QList<QByteArray> &folders, const QList<QByteArray> &storage);
    void run();
    void sweepFolder(const QByteArray &folder);
    // The temporaries of "<id>.jpg" files in a storage folder or its "Thumbs".
    void sweepStorage(const QByteArray &folder);
    void sweepBucket(int top, const char *bucket);
    bool olderThanStart(const struct stat &st) const;

    QList<QByteArray> m_folders;
    QList<QByteArray> m_storage;
    timespec m_start{};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_removed{0};
    std::thread m_thread;
};
