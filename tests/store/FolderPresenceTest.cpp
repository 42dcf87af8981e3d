#include "store/FolderPresence.h"

#include "platform/DataFolder.h"
#include "platform/DbConnection.h"
#include "store/Pages.h"
#include "tests/support/RecordFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tools/RepairMatching.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// The places a row of the table below names by a word of its own: a link
// to the disk, the page store, and a bucket folder of it that is a link to
// another disk.
QString placed(QString path, const QString &disk)
{
    if (!path.startsWith('@'))
        return disk + "/" + path;
    const QString root = TestEnvironment::root();
    path.replace("@link", root + "/usblink");
    path.replace("@pages", DataFolder::pagesFolder());
    return path.replace("@bucket", root + "/bucket-disk");
}

// Link repair's count, from its own matching of every row with its file:
// the page store's rows, a linked bucket's, or the rows of any other
// folder, where their files lie.
FolderPresence::Count repairCount(const QString &folder)
{
    const RepairMatching::StoreFolder pages(DataFolder::PagesFolderName);
    const RepairMatching::StoreFolder thumbs(DataFolder::ThumbsFolderName);
    const RepairMatching::Matched matched = RepairMatching::match(Pages::allPageFiles(), pages, thumbs);
    if (folder == DataFolder::pagesFolder())
        return {matched.storeFound + matched.storeMissing.size(), matched.storeOwn ? 1 : 0};
    for (const RepairMatching::LinkedBucket &link : matched.linkedBuckets) {
        if (link.path == folder)
            return {link.named, link.own};
    }
    return matched.tally.of(folder);
}

} // namespace

class FolderPresenceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TestEnvironment::openFreshDatabase(); }

    void writersAndRepairAgree_data()
    {
        // Rows "<kind> <path below the disk> [FileSize]": S a page of the
        // cabinet keeping its pages on the disk, Y a shortcut of it, O a
        // page of another cabinet, P "<id> [FileSize]" a page of the page
        // store; files "<path below the disk> [size]" ("a file", 6 bytes,
        // unless a size is given); the folder asked. "@link" is a link to
        // the disk, "@pages" the page store, "@bucket" the disk that
        // "@pages/0000001", a link, leads to.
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
        // Another archive's disk: page ids start at 1 in every archive.
        QTest::newRow("the row's own file: its name and size") << QStringList{"S 1.jpg 6", "S 2.jpg 900"}
                                                               << QStringList{"1.jpg", "2.jpg"} << "" << true;
        QTest::newRow("another disk's files of the same names") << QStringList{"S 1.jpg 900", "S 2.jpg 900"}
                                                                << QStringList{"1.jpg", "2.jpg"} << "" << false;
        QTest::newRow("a shortcut to a file that is not a JPEG: its name alone")
            << QStringList{"Y 4.pdf 900"} << QStringList{"4.pdf"} << "" << true;
        QTest::newRow("a shortcut to a JPEG of another size") << QStringList{"Y 4.jpg 900"} << QStringList{"4.jpg"}
                                                              << "" << false;
        // One folder, spelled through a link or not.
        QTest::newRow("rows spelled through a link, none there") << QStringList{"S @link/1.jpg"} << QStringList{}
                                                                 << "" << false;
        QTest::newRow("asked through a link, none there") << QStringList{"S 1.jpg"} << QStringList{} << "@link"
                                                          << false;
        QTest::newRow("asked through a link, one there") << QStringList{"S 1.jpg", "S @link/2.jpg"}
                                                         << QStringList{"2.jpg"} << "@link" << true;
        // The page store, and a bucket folder of it that is a link.
        QTest::newRow("page store: another archive's files of its ids")
            << QStringList{"P 1 900", "P 2 900"} << QStringList{"@pages/0000000/1.jpg", "@pages/0000000/2.jpg"}
            << "@pages" << false;
        QTest::newRow("page store: its own file") << QStringList{"P 1 6", "P 2 900"}
                                                  << QStringList{"@pages/0000000/1.jpg"} << "@pages" << true;
        QTest::newRow("page store: only a linked bucket's files there")
            << QStringList{"P 1", "P 1001"} << QStringList{"@pages/0000000/x.txt", "@bucket/1001.jpg"} << "@pages"
            << false;
        QTest::newRow("page store: a linked bucket's rows do not count")
            << QStringList{"P 1 6", "P 1001"} << QStringList{"@pages/0000000/1.jpg"} << "@pages" << true;
        QTest::newRow("a linked bucket: an empty mount point") << QStringList{"P 1 6", "P 1001", "P 1002"}
                                                               << QStringList{"@pages/0000000/1.jpg"}
                                                               << "@pages/0000001" << false;
        QTest::newRow("a linked bucket: one there") << QStringList{"P 1001", "P 1002"}
                                                    << QStringList{"@bucket/1002.jpg"} << "@pages/0000001" << true;
    }
    // The writers' count (from the Page table) and link repair's (over the
    // rows in memory) give one answer for every kind of row: the rows whose
    // file lies at or under the folder, where it leads, of every cabinet,
    // shortcuts too, found only as the row's own file. The writers refuse
    // a folder that is not there and holds rows, and never write through a
    // bucket folder of the page store that is a link.
    void writersAndRepairAgree()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, files);
        QFETCH(QString, folder);
        QFETCH(bool, there);
        const QString root = TestEnvironment::root();
        const QString disk = root + "/disk";
        for (const QString &gone : {disk, root + "/bucket-disk", DataFolder::pagesFolder()})
            QDir(gone).removeRecursively();
        QFile::remove(root + "/usblink");
        QVERIFY(QDir().mkpath(disk) && QDir().mkpath(DataFolder::pagesFolder()));
        QVERIFY(QFile::link(disk, root + "/usblink"));
        const QString all = (rows + files + QStringList{folder}).join(' ');
        if (all.contains("P 100") || all.contains("@bucket") || all.contains("0000001")) {
            QVERIFY(QDir().mkpath(root + "/bucket-disk"));
            QVERIFY(QFile::link(root + "/bucket-disk", DataFolder::pagesFolder() + "/0000001"));
        }
        const RecordId own = RecordFixture::documentInStorage(disk, "Own");
        const RecordId other = RecordFixture::documentInStorage(root + "/elsewhere", "Other");
        for (const QString &row : rows) {
            const QStringList parts = row.split(' ');
            const QVariant size = parts.size() > 2 ? QVariant(parts.at(2).toLongLong()) : QVariant();
            if (parts.first() == "P") {
                RecordFixture::pageRow(own, {{"PageId", parts.at(1).toLongLong()}, {"FileSize", size}});
                continue;
            }
            const RecordId page = RecordFixture::linkedPage(parts.first() == "O" ? other : own,
                                                            placed(parts.at(1), disk),
                                                            parts.first() == "Y" ? "Y" : "N");
            DbConnection::execute("UPDATE Page SET FileSize = ? WHERE PageId = ?", {size, page});
        }
        for (const QString &file : files) {
            const QStringList parts = file.split(' ');
            TestFiles::writeFile(placed(parts.first(), disk),
                                 parts.size() > 1 ? QByteArray(parts.at(1).toInt(), 'x') : QByteArray("a file"));
        }
        const QString asked = folder.isEmpty() ? disk : placed(folder, disk);
        const QString pages = DataFolder::pagesFolder();

        const FolderPresence::Count repair = repairCount(QDir::cleanPath(asked));
        QCOMPARE(FolderPresence::isThere(asked, repair), there);
        if (asked.startsWith(pages + "/")) {
            const std::optional<QString> refusal = FolderPresence::pageStoreLinkRefusal(asked + "/1003.jpg");
            QVERIFY(refusal);
            QVERIFY2(refusal->endsWith(" Nothing was saved there."), qPrintable(*refusal));
            return;
        }
        const bool store = asked == pages;
        const FolderPresence::Count writers = store ? FolderPresence::pageStoreCount() : FolderPresence::countOf(asked);
        QCOMPARE(FolderPresence::isThere(asked, writers), there);
        // The page store's writers count its rows only once none is found.
        if (!store || !there)
            QCOMPARE(writers.named, repair.named);
        const std::optional<QString> refusal = FolderPresence::writeRefusal(
            store ? FolderPresence::Rows::PageStore : FolderPresence::Rows::Storage, asked);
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
