#include "store/FolderPresence.h"

#include "platform/DataFolder.h"
#include "store/Pages.h"
#include "tests/support/RecordFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Link repair's count: every row with a Filename, as it reads them, with
// whether its file is there.
FolderPresence::Count repairCount(const QString &folder)
{
    FolderPresence::Tally tally;
    FolderPresence::FileProbe probe;
    for (const Pages::PageFileRow &row : Pages::allPageFiles()) {
        if (!row.filename.isEmpty())
            tally.add(row.filename, probe.exists(row.filename));
    }
    return tally.of(folder);
}

} // namespace

class FolderPresenceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TestEnvironment::openFreshDatabase(); }

    void writersAndRepairAgree_data()
    {
        // Rows "<kind> <path below the disk>": S a page of the cabinet
        // keeping its pages on the disk, Y a shortcut of it, O a page of
        // another cabinet; files laid below the disk; the folder asked.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("there");
        QTest::newRow("storage pages, one there") << QStringList{"S 1.jpg", "S 2.jpg"} << QStringList{"2.jpg"} << "" << true;
        QTest::newRow("storage pages, an empty mount point") << QStringList{"S 1.jpg", "S 2.jpg"} << QStringList{}
                                                             << "" << false;
        QTest::newRow("storage pages, another disk's files") << QStringList{"S 10.jpg"} << QStringList{"1.jpg"}
                                                             << "" << false;
        QTest::newRow("only shortcuts, an empty mount point") << QStringList{"Y 4.jpg"} << QStringList{} << "" << false;
        QTest::newRow("only shortcuts, one there") << QStringList{"Y 4.jpg", "Y 5.jpg"} << QStringList{"5.jpg"} << ""
                                                   << true;
        QTest::newRow("another cabinet's pages, none there") << QStringList{"O 7.jpg"} << QStringList{"x.txt"} << ""
                                                             << false;
        QTest::newRow("a Filename spelled with a double slash") << QStringList{"S /8.jpg"} << QStringList{"x.txt"}
                                                                << "" << false;
        QTest::newRow("pages only in a folder below, none there") << QStringList{"S Scans/1.jpg"}
                                                                  << QStringList{"x.txt"} << "" << false;
        QTest::newRow("a page in a folder below there") << QStringList{"S 1.jpg", "S Scans/2.jpg"}
                                                        << QStringList{"Scans/2.jpg"} << "" << true;
        QTest::newRow("asked with a trailing slash") << QStringList{"S 1.jpg"} << QStringList{} << "/" << false;
        QTest::newRow("no rows, an empty folder") << QStringList{} << QStringList{} << "" << true;
        QTest::newRow("a folder beside: its rows do not count") << QStringList{"S ../disk-2/1.jpg"}
                                                                << QStringList{} << "" << true;
    }
    // The writers' count (from the Page table) and link repair's (over the
    // rows in memory) give one answer for every kind of row: the rows whose
    // file lies at or under the folder, of every cabinet, shortcuts too.
    // The writers refuse a folder that is not there and holds rows.
    void writersAndRepairAgree()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, files);
        QFETCH(QString, folder);
        QFETCH(bool, there);
        const QString disk = TestEnvironment::root() + "/disk";
        QDir(disk).removeRecursively();
        QVERIFY(QDir().mkpath(disk));
        const RecordId own = RecordFixture::documentInStorage(disk, "Own");
        const RecordId other = RecordFixture::documentInStorage(TestEnvironment::root() + "/elsewhere", "Other");
        for (const QString &row : rows) {
            const QString path = disk + "/" + row.mid(2);
            RecordFixture::linkedPage(row.startsWith('O') ? other : own, path, row.startsWith('Y') ? "Y" : "N");
        }
        for (const QString &file : files)
            TestFiles::writeFile(disk + "/" + file, "a file");
        const QString asked = disk + folder;

        const FolderPresence::Count writers = FolderPresence::countOf(asked);
        const FolderPresence::Count repair = repairCount(asked);
        QCOMPARE(FolderPresence::isThere(asked, writers), there);
        QCOMPARE(FolderPresence::isThere(asked, repair), there);
        QCOMPARE(writers.named, repair.named);
        const std::optional<QString> refusal = FolderPresence::writeRefusal(FolderPresence::Rows::Storage, asked);
        QCOMPARE(refusal.has_value(), !there);
        if (refusal)
            QVERIFY2(refusal->endsWith(" Nothing was saved there."), qPrintable(*refusal));
    }

    void thumbnailRefusal_data()
    {
        QTest::addColumn<QString>("thumbs");  // what "Thumbs" is
        QTest::addColumn<bool>("refused");
        QTest::newRow("a folder of the data folder, empty") << "empty folder" << false;
        QTest::newRow("a link to an empty mount point") << "link to empty" << true;
        QTest::newRow("a link to a folder holding thumbnails") << "link to full" << false;
        QTest::newRow("a link to a disk that is gone") << "dangling link" << true;
    }
    // A "Thumbs" on another disk takes thumbnails only while that disk is
    // there; the data folder's own takes them even emptied (its disk holds
    // the database). Thumbnails beside storage pages are not judged here.
    void thumbnailRefusal()
    {
        QFETCH(QString, thumbs);
        QFETCH(bool, refused);
        const QString folder = DataFolder::thumbsFolder();
        const QString disk = TestEnvironment::root() + "/thumbs-disk";
        QDir(folder).removeRecursively();
        QDir(disk).removeRecursively();
        if (thumbs == "empty folder")
            QVERIFY(QDir().mkpath(folder));
        if (thumbs.startsWith("link to"))
            QVERIFY(QDir().mkpath(disk));
        if (thumbs == "link to full")
            TestFiles::writeFile(disk + "/0000000/1.jpg", "thumb");
        if (thumbs.contains("link"))
            QVERIFY(QFile::link(disk, folder));

        const std::optional<QString> refusal = FolderPresence::thumbnailRefusal(folder + "/0000000/2.jpg");
        QCOMPARE(refusal.has_value(), refused);
        if (refusal)
            QVERIFY2(refusal->contains("\"" + disk + "\""), qPrintable(*refusal));
        QVERIFY(!FolderPresence::thumbnailRefusal(TestEnvironment::root() + "/own/Thumbs/2.jpg"));
    }
};

VLM_TEST_GUILESS_MAIN(FolderPresenceTest)
#include "FolderPresenceTest.moc"
