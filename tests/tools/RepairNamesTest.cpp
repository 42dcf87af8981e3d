#include "tools/RepairNames.h"

#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QtTest>

class RepairNamesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageIds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("inBucket");  // the id when the file lies in bucket 1
        QTest::newRow("page image") << "1234.jpg" << qint64(1234);
        // A tree import's copy of "report.": link repair files it as the
        // page of its id, as Start Over deletes it as the program's.
        QTest::newRow("copy of a name ending in a dot") << "1234." << qint64(1234);
        QTest::newRow("a killed write's temporary") << "1234.jpg.Ab3dE9" << qint64(0);
        QTest::newRow("another bucket's page") << "2000.jpg" << qint64(0);
    }
    // The files link repair takes for a page's: images and copies, never
    // a temporary, in their own bucket only.
    void pageIds()
    {
        QFETCH(QString, name);
        QFETCH(qint64, inBucket);
        QCOMPARE(RepairNames::idOfFileName(name, 1), inBucket);
    }

    // Only a regular file has a time to be filed by; a link or a folder
    // has none.
    void regularFile()
    {
        const QString file = TestFiles::madeTempPath("file.jpg");
        TestFiles::write(file, "page");
        QVERIFY(QFile::link(file, TestFiles::tempPath("link.jpg")));
        QVERIFY(RepairNames::regularFile(file).has_value());
        QVERIFY(!RepairNames::regularFile(TestFiles::tempPath("link.jpg")).has_value());
        QVERIFY(!RepairNames::regularFile(TestEnvironment::root()).has_value());
    }
};

VLM_TEST_GUILESS_MAIN(RepairNamesTest)
#include "RepairNamesTest.moc"
