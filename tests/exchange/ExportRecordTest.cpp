#include "exchange/ExportRecord.h"

#include "exchange/CabinetTree.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// The link count of the file at path, links not followed; 0 when missing.
nlink_t linksOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_nlink : 0;
}

bool hardLink(const QString &from, const QString &to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

class ExportRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The writer goes on after the lines a record holds (dropping what a
    // power cut left of a line: one cut short, NUL bytes), adds no line it holds already (an export kept
    // over an earlier one), takes back the line of a file not written,
    // and never writes to a record that shares its file with another name:
    // one found so (a backup made with "cp -al" or "rsync --link-dest")
    // or one linked while the export runs keeps exactly what it held.
    void writerKeepsSharedRecords_data()
    {
        QTest::addColumn<QByteArray>("found");      // the record there at start
        QTest::addColumn<bool>("linkedBefore");      // a snapshot's hard link made before the export
        QTest::addColumn<bool>("linkedMeanwhile");   // one made after its first line
        QTest::addColumn<QByteArray>("after");
        const QByteArray old = ExportRecord::line("D/F/G/Page 9.jpg");
        const QByteArray written = ExportRecord::line("VLM.txt") + ExportRecord::line("D/F/G/Page 1.jpg");
        QTest::newRow("none") << QByteArray() << false << false << written;
        QTest::newRow("its own") << old << false << false << old + written;
        // What a power cut left of a line names nothing, and is not carried on.
        QTest::newRow("a line cut short") << old + "D/F/G/Pa" << false << false << old + written;
        QTest::newRow("NULs where a line was lost") << old + QByteArray(6, '\0') << false << false << old + written;
        QTest::newRow("NULs, then a line") << old + QByteArray(6, '\0') + ExportRecord::line("D/F/G/Page 5.jpg")
                                          << false << false << old + written;
        QTest::newRow("hard-linked") << old << true << false << old + written;
        QTest::newRow("linked meanwhile") << old << false << true << old + written;
        const QByteArray kept = ExportRecord::line("D/F/G/Page 1.jpg") + old;
        QTest::newRow("names it already") << kept << false << false << kept + ExportRecord::line("VLM.txt");
    }
    void writerKeepsSharedRecords()
    {
        QFETCH(QByteArray, found);
        QFETCH(bool, linkedBefore);
        QFETCH(bool, linkedMeanwhile);
        const QString folder = TestFiles::madeTempPath(QTest::currentDataTag());
        QVERIFY(QDir().mkpath(folder));
        const QString record = folder + "/" + CabinetTree::RecordFileName;
        const QString snapshot = TestFiles::tempPath(QStringLiteral("%1 snapshot").arg(QTest::currentDataTag()));
        if (!found.isEmpty())
            TestFiles::write(record, found);
        if (linkedBefore)
            QVERIFY(hardLink(record, snapshot));

        ExportRecord::Writer writer;
        writer.start(folder);
        QCOMPARE(writer.add("VLM.txt"), 0);
        const QByteArray snapshotHolds = linkedMeanwhile ? TestFiles::read(record) : found;
        if (linkedMeanwhile)
            QVERIFY(hardLink(record, snapshot));
        QCOMPARE(writer.add("D/F/G/Page 1.jpg"), 0);
        QCOMPARE(writer.add("D/F/G/Page 2.jpg"), 0);
        writer.takeBack();

        QTEST(TestFiles::read(record), "after");
        QVERIFY(writer.used());
        QVERIFY(writer.names("D/F/G/Page 1.jpg"));
        QVERIFY(!writer.names("D/F/G/Page 2.jpg"));
        QCOMPARE(writer.names("D/F/G/Page 9.jpg"), found.contains("Page 9"));
        QCOMPARE(linksOf(record), nlink_t(1));
        if (linkedBefore || linkedMeanwhile)
            QCOMPARE(TestFiles::read(snapshot), snapshotHolds);
    }

    // A record that is a link is not read through; one that is no file or
    // is far too large is no record.
    void readRefusesWhatIsNoRecord()
    {
        const QString folder = TestFiles::madeTempPath("odd records");
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + "/elsewhere.txt";
        TestFiles::write(target, ExportRecord::line("Page 1.jpg"));
        QVERIFY(QFile::link(target, folder + "/link"));
        QByteArray bytes = "stale";
        QCOMPARE(ExportRecord::read(folder + "/link", &bytes), ELOOP);
        QVERIFY(bytes.isEmpty());
        QCOMPARE(ExportRecord::read(folder, &bytes), EINVAL);
        QCOMPARE(ExportRecord::read(folder + "/missing", &bytes), ENOENT);
        QCOMPARE(ExportRecord::read(target, &bytes), 0);
        QCOMPARE(ExportRecord::paths(bytes), QSet<QString>{"Page 1.jpg"});
    }
};

VLM_TEST_GUILESS_MAIN(ExportRecordTest)
#include "ExportRecordTest.moc"
