#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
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
class StoreTempSweep
{
public:
    // Starts sweeping the folder named, or the data folder's "Pages" and
    // "Thumbs" when none is.
    explicit StoreTempSweep(const QString &folder = QString());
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

private:
    void run();
    void sweepFolder(const QByteArray &folder);
    void sweepBucket(int top, const char *bucket);
    bool olderThanStart(const struct stat &st) const;

    QList<QByteArray> m_folders;
    timespec m_start{};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_removed{0};
    std::thread m_thread;
};
