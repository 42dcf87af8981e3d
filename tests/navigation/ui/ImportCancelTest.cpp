#include "navigation/ui/frmNavTree.h"
#include "core/RecordId.h"
#include "core/ui/frmProgress.h"
#include "platform/DataFolder.h"
#include "platform/DbConnection.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/NavWindowFixture.h"
#include "tests/support/RecordFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestImages.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <sched.h>

using namespace RecordFixture;

namespace {

// Two threads copy, so a batch is 8 files and the import runs in four.
constexpr int kThreads = 2;
constexpr int kFiles = 32;
// Cancel comes while the second batch is filed, the third one staged.
constexpr int kCancelFrom = 10;

int filedPages()
{
    return DbConnection::OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Page")).value(0, 0).toInt();
}

QStringList stagingLeft()
{
    return QDir(DataFolder::filePath(QStringLiteral("Pages"))).entryList({".import-*"}, QDir::Dirs | QDir::Hidden);
}

} // namespace

// Cancel over Import Files of large photos into a folder, as a user runs
// it from the folder's popup.
class ImportCancelTest : public NavWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The import copies on as many threads as the process may use.
        cpu_set_t allowed;
        QVERIFY(::sched_getaffinity(0, sizeof allowed, &allowed) == 0);
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        if (CPU_COUNT(&allowed) < kThreads)
            QSKIP("The import needs two cores to run in batches of eight.");
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < kThreads; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &cpus);
                ++kept;
            }
        }
        QVERIFY(::sched_setaffinity(0, sizeof cpus, &cpus) == 0);
        QCOMPARE(QThread::idealThreadCount(), kThreads);
        QVERIFY(m_photos.isValid());
        for (int i = 1; i <= kFiles; ++i)
            TestImages::writeNoiseJpeg(m_photos.filePath(QStringLiteral("big%1.jpg").arg(i, 3, 10, QLatin1Char('0'))),
                                       QSize(2300, 1700), quint32(i));
        const qint64 size = QFileInfo(m_photos.filePath(QStringLiteral("big001.jpg"))).size();
        QVERIFY2(size > 3 * 1024 * 1024, qPrintable(QString::number(size)));
        frmProgress::install();
    }

    // A Cancel or an Esc amid the batches: the window says at once that it
    // is stopping and takes no second Cancel; no file is filed after it
    // but the one being filed; the staged copies are gone when the window
    // closes; the end message counts the documents made.
    void cancelStopsTheImport_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelStopsTheImport()
    {
        QFETCH(bool, byEscape);
        const RecordId photos = folder(drawer(cabinet("Home"), "Trips"), "Photos");
        load();
        QVERIFY(activate());
        m_prompt->folders = {m_photos.path()};
        DialogDriver::whenShown("frmImportFileTypes", [](QDialog *dialog) { DialogDriver::click(dialog, "cmdAll"); });
        frmProgress *window = frmProgress::install();
        auto *status = window->findChild<QLabel *>(QStringLiteral("lblStatus"));
        auto *cancel = window->findChild<QPushButton *>(QStringLiteral("cmdCancel"));
        int pagesAtCancel = -1;
        QString statusAfter;
        bool cancelTakenAgain = true;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            const QString text = status->text();
            if (pagesAtCancel >= 0 || !window->isVisible() || !text.startsWith(QLatin1String("Import big"))
                || text.mid(10, 3).toInt() < kCancelFrom)
                return;
            pagesAtCancel = filedPages();
            if (byEscape)
                QTest::keyClick(m_window.get(), Qt::Key_Escape);
            else
                DialogDriver::clickAsUser(cancel);
            statusAfter = status->text();
            cancelTakenAgain = cancel->isEnabled();
        });
        watch.start(1);
        runPopup("T", key("FLD", photos), "mnuPopupFolderImportFiles");
        watch.stop();

        QVERIFY2(pagesAtCancel >= 0, "the import ended before the Cancel");
        QCOMPARE(statusAfter, frmProgress::stoppingText());
        QVERIFY(!cancelTakenAgain);
        const int filed = filedPages();
        QVERIFY2(filed <= pagesAtCancel + 1, qPrintable(QStringLiteral("%1 filed, %2 at the Cancel")
                                                            .arg(filed).arg(pagesAtCancel)));
        QVERIFY(filed < kFiles);
        QVERIFY(!window->isVisible());
        QCOMPARE(stagingLeft(), QStringList());
        QCOMPARE(m_prompt->messages, QStringList{QStringLiteral("Stopped by user: %1 of %2 files were added as "
                                                                "documents.")
                                                     .arg(filed)
                                                     .arg(kFiles)});
    }

private:
    QTemporaryDir m_photos;
};

VLM_TEST_MAIN(ImportCancelTest)
#include "ImportCancelTest.moc"
