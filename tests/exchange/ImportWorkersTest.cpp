#include "exchange/ImportWorkers.h"

#include "tests/support/TestEnvironment.h"

#include <QSet>
#include <QtTest>

#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int niceOfThisThread()
{
    return ::getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)));
}

} // namespace

class ImportWorkersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every thread of the import's pools runs below the window thread's
    // priority, those it started first and those work reaches later.
    void workersRunBelowTheWindow()
    {
        const int window = niceOfThisThread();
        ImportWorkers workers(3);
        std::mutex guard;
        QSet<int> nices;
        for (QThreadPool *pool : {&workers.pool(), &workers.writes()}) {
            for (int i = 0; i < 12; ++i) {
                pool->start([&] {
                    const std::lock_guard<std::mutex> lock(guard);
                    nices.insert(niceOfThisThread());
                });
            }
            pool->waitForDone();
        }
        QCOMPARE(nices, QSet<int>{std::min(19, window + 5)});
    }
};

VLM_TEST_GUILESS_MAIN(ImportWorkersTest)
#include "ImportWorkersTest.moc"
