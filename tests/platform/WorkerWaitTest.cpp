#include "platform/WorkerWait.h"
#include "tests/support/TestEnvironment.h"

#include <QSemaphore>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <thread>

class WorkerWaitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The thing waited for comes only once the caller's events have run:
    // a wait that ran none would see it after the other thread gave up.
    void untilRunsTheCallersEvents()
    {
        QSemaphore handled;
        QSemaphore ready;
        std::atomic<bool> eventsRan{false};
        QTimer::singleShot(0, this, [&] { handled.release(); });
        std::thread other([&] {
            eventsRan = handled.tryAcquire(1, 10000);
            ready.release();
        });
        WorkerWait::until([&](int ms) { return ready.tryAcquire(1, ms); });
        other.join();
        QVERIFY(eventsRan);
    }
};

VLM_TEST_GUILESS_MAIN(WorkerWaitTest)
#include "WorkerWaitTest.moc"
