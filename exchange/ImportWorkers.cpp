#include "exchange/ImportWorkers.h"

#include <algorithm>
#include <cerrno>
#include <malloc.h>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include "exchange/FileImport.h"
#include "exchange/FileImportStaging.h"
#include "platform/DataFolder.h"
#include "platform/WorkerWait.h"

namespace {

// How far below its creator's a worker thread runs, in nice steps: its
// share of a core is about a third of the window thread's when both want
// one.
constexpr int kNicer = 5;

// Lowers the calling thread alone: on Linux a nice value is a thread's
// own, and a thread the pool starts later takes its creator's.
void lowerThisThread()
{
#ifdef Q_OS_LINUX
    const auto thread = id_t(::syscall(SYS_gettid));
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        (void)::setpriority(PRIO_PROCESS, thread, std::min(19, nice + kNicer));
#endif
}

} // namespace

void ImportWorkers::lowerPriority(QThreadPool &pool)
{
    // For the systems whose scheduler honours it; under Linux's normal
    // scheduling it changes nothing, the nice value does.
    pool.setThreadPriority(QThread::LowPriority);
    // Every thread is started now and lowered by the work it first runs;
    // none ends while the pool lives, so no thread started later runs at
    // the window's priority.
    pool.setExpiryTimeout(-1);
    const int count = pool.maxThreadCount();
    const auto started = std::make_shared<QSemaphore>();
    const auto go = std::make_shared<QSemaphore>();
    for (int i = 0; i < count; ++i) {
        pool.start([started, go] {
            lowerThisThread();
            started->release();
            // Held until every thread has started, so each piece of work
            // has a thread of its own.
            go->acquire();
        });
    }
    // A thread the system will not start must not hold the import: the
    // work waiting for one then runs when it can, unheld.
    constexpr int kStartMs = 10000;
    (void)started->tryAcquire(count, kStartMs);
    go->release(count);
}

ImportWorkers::ImportWorkers(int threads, qint64 memoryBudget)
    : m_budget(memoryBudget > 0 ? memoryBudget : FileImport::DefaultMemoryBudget)
{
    m_pool.setMaxThreadCount(std::max(1, threads > 0 ? threads : QThread::idealThreadCount()));
    m_writes.setMaxThreadCount(m_pool.maxThreadCount());
    lowerPriority(m_pool);
    lowerPriority(m_writes);
    // Blocks of a MB and more (whole-file reads, a decoder's coefficient
    // rows) are mapped and unmapped on their own. Otherwise glibc raises its
    // threshold after the first such block is freed and serves the next ones
    // from each worker thread's heap, where freed blocks stay resident: more
    // threads would then hold more memory than the budget admits.
#ifdef __GLIBC__
    ::mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

ImportWorkers::~ImportWorkers()
{
    dropAhead();
    // The staging folder goes on a worker: removing its last copies and
    // its folders waits for the disk like any write.
    if (m_staging) {
        m_staging->setAutoRemove(false);
        m_pool.start([path = m_staging->path()] { QDir(path).removeRecursively(); });
    }
    waitForDone();
    m_staging.reset();
    // The whole-file reads of a few MB each raise glibc's mmap threshold,
    // so later ones come from the heaps of the worker threads, which keep
    // them after they are freed: without this the program would stay
    // hundreds of MB larger.
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

const QTemporaryDir &ImportWorkers::staging()
{
    if (m_staging)
        return *m_staging;
    const QString pages = DataFolder::pagesFolder();
    QDir().mkpath(pages);
    auto staging = std::make_unique<QTemporaryDir>(pages + QLatin1Char('/') + DataFolder::ImportStagingPrefix
                                                   + QStringLiteral("XXXXXX"));
    if (!staging->isValid())
        throw AppError(ErrorCode::DataFolderUnwritable, QStringLiteral("%1: %2").arg(pages, staging->errorString()));
    for (int i = 0; i < FileImportStaging::kStagingFolders; ++i) {
        const QString folder = staging->filePath(QString::number(i));
        if (!QDir().mkdir(folder))
            throw AppError(ErrorCode::DataFolderUnwritable, QStringLiteral("%1: The folder cannot be made.").arg(folder));
    }
    m_staging = std::move(staging);
    return *m_staging;
}

void ImportWorkers::waitForDone()
{
    WorkerWait::until([&](int ms) { return m_pool.waitForDone(ms); });
}

int ImportWorkers::reserveStagingNumbers(int count)
{
    const int first = m_stagingNumbers;
    m_stagingNumbers += count;
    return first;
}

void ImportWorkers::keepAhead(Ahead ahead)
{
    dropAhead();
    m_ahead = std::move(ahead);
}

std::optional<ImportWorkers::Ahead> ImportWorkers::takeAhead(const QString &directory, const QString &extensionList)
{
    if (!m_ahead || m_ahead->directory != directory || m_ahead->extensionList != extensionList)
        return std::nullopt;
    return std::exchange(m_ahead, std::nullopt);
}

void ImportWorkers::dropAhead()
{
    if (m_ahead && m_ahead->batch) {
        // Never filed: its copies not begun are not made, and only those
        // under way are waited for.
        m_ahead->batch->dropUnstarted();
        m_ahead->batch->waitStaged();
        // Removed on a worker, as the staging folder is: no later copy
        // takes their names.
        QStringList staged;
        for (const FileImportStaging::Item &item : m_ahead->batch->items()) {
            if (!item.staged.isEmpty())
                staged.append(item.staged);
        }
        if (!staged.isEmpty()) {
            m_pool.start([staged] {
                for (const QString &path : staged)
                    QFile::remove(path);
            });
        }
    }
    m_ahead.reset();
}
