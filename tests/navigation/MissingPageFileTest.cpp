#include "navigation/MissingPageFile.h"

#include "core/RecordId.h"
#include "platform/DataFolder.h"
#include "platform/DbConnection.h"
#include "store/PagePaths.h"
#include "tests/support/RecordFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace RecordFixture;

// Opening a page whose file is not there: the file alone is missing, or
// the folder it lies in is not there as a disk that is not connected
// leaves it, which the message then names where it leads.
class MissingPageFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TestEnvironment::openFreshDatabase(); }

    void saysWhenTheDiskMayBeAway_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("diskNamed");
        QTest::newRow("page store, one file gone") << "store" << false;
        QTest::newRow("page store a link to a disk not connected") << "store link" << true;
        QTest::newRow("storage folder there, one file gone") << "storage" << false;
        QTest::newRow("storage folder an empty mount point") << "storage empty" << true;
        QTest::newRow("shortcut, its folder there") << "shortcut" << false;
        QTest::newRow("shortcut, its folder gone") << "shortcut gone" << true;
    }
    void saysWhenTheDiskMayBeAway()
    {
        QFETCH(QString, where);
        QFETCH(bool, diskNamed);
        const QString disk = TestEnvironment::root() + QStringLiteral("/disk-%1").arg(QTest::currentDataTag());
        QDir(disk).removeRecursively();
        QDir().mkpath(disk);
        const RecordId cabinetId = cabinet("Home");
        const RecordId doc = document(folder(drawer(cabinetId, "Bills"), "Power"), "March");
        QString path;
        QString folderNamed;
        bool shortcut = false;
        if (where.startsWith("store")) {
            jpegPage(doc, 1);
            path = PagePaths::GetDefaultPageFilePath(jpegPage(doc, 2));
            QVERIFY(QFile::remove(path));
            if (where == "store link") {
                // The data folder's Pages leads to a disk that is gone.
                QVERIFY(QDir(DataFolder::pagesFolder()).removeRecursively());
                QVERIFY(QFile::link(disk + "/Pages", DataFolder::pagesFolder()));
                folderNamed = disk + "/Pages";
            }
        } else if (where.startsWith("storage")) {
            RecordFixture::setStorageFolder(cabinetId, disk);
            TestFiles::write(disk + "/1.jpg", "jpeg");
            linkedPage(doc, disk + "/1.jpg");
            path = disk + "/2.jpg";
            linkedPage(doc, path);
            if (where == "storage empty")
                QVERIFY(QFile::remove(disk + "/1.jpg"));
            folderNamed = disk;
        } else {
            shortcut = true;
            path = (where == "shortcut gone" ? disk + "/gone" : disk) + "/notes.pdf";
            // Another shortcut's file lies there.
            TestFiles::write(disk + "/other.pdf", "pdf");
            linkedPage(doc, disk + "/other.pdf", "Y");
            linkedPage(doc, path, "Y");
            folderNamed = disk + "/gone";
        }
        const QString text = MissingPageFile::text(path, doc, shortcut);
        QString expected = QStringLiteral("Missing file '%1'.").arg(path);
        if (diskNamed)
            expected += QStringLiteral("\n\nThe folder \"%1\" is missing or holds none of its files: "
                                       "is its disk connected?")
                            .arg(folderNamed);
        QCOMPARE(text, expected);
    }
};

VLM_TEST_GUILESS_MAIN(MissingPageFileTest)
#include "MissingPageFileTest.moc"
