#include "tools/RepairJudging.h"

#include "platform/DataFolder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

using RepairMatching::Matched;

// Makes what stands at path: "folder" (holding one file, so a folder of
// nothing but its rows' files is told from an empty mount point by the
// counts alone), "link" (to nowhere) or nothing ("absent").
void make(const QString &path, const QString &what)
{
    if (what == "folder")
        TestFiles::writeFile(path + "/stray.txt");
    else if (what == "link")
        QVERIFY(QFile::link(path + ".gone", path));
}

QVector<int> rows(int first, int count)
{
    QVector<int> indexes;
    for (int i = 0; i < count; ++i)
        indexes.append(first + i);
    return indexes;
}

} // namespace

class RepairJudgingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TestEnvironment::freshDataFolder(); }

    void judge_data()
    {
        QTest::addColumn<QString>("pages");       // what stands at "Pages"
        QTest::addColumn<int>("storeFound");      // its rows whose file is there
        QTest::addColumn<bool>("storeOwn");       // one of those is its row's own (name and size)
        QTest::addColumn<int>("storeMissing");    // and those whose file is not
        QTest::addColumn<int>("storeUnnamed");    // its files no row names
        QTest::addColumn<QString>("storage");     // what stands at a storage folder
        QTest::addColumn<int>("storagePages");    // its rows that are not shortcuts
        QTest::addColumn<int>("storageFound");
        QTest::addColumn<int>("storageMissing");
        QTest::addColumn<int>("gone");            // rows judged gone
        QTest::addColumn<int>("skipped");
        QTest::addColumn<bool>("storeThere");
        QTest::addColumn<int>("filed");           // unnamed files handed on to be filed
        QTest::addColumn<int>("lines");           // places named as not there
        QTest::addColumn<int>("left");
        QTest::newRow("page store there: its missing rows go, its strays are filed")
            << "folder" << 2 << true << 1 << 1 << "absent" << 0 << 0 << 0 << 1 << 0 << true << 1 << 0 << 0;
        QTest::newRow("page store holding files of its names, none its own: another disk, all kept")
            << "folder" << 2 << false << 1 << 1 << "absent" << 0 << 0 << 0 << 0 << 1 << false << 0 << 2 << 1;
        QTest::newRow("page store of no rows: its strays are filed")
            << "folder" << 0 << false << 0 << 2 << "absent" << 0 << 0 << 0 << 0 << 0 << true << 2 << 0 << 0;
        QTest::newRow("page store holding none of its files: all kept, strays left, two lines")
            << "folder" << 0 << false << 2 << 1 << "absent" << 0 << 0 << 0 << 0 << 2 << false << 0 << 2 << 1;
        QTest::newRow("page store absent: its rows kept without a line")
            << "absent" << 0 << false << 2 << 0 << "absent" << 0 << 0 << 0 << 0 << 2 << false << 0 << 0 << 0;
        QTest::newRow("page store a dangling link: its rows kept without a line")
            << "link" << 0 << false << 2 << 0 << "absent" << 0 << 0 << 0 << 0 << 2 << false << 0 << 0 << 0;
        QTest::newRow("storage folder there: its missing rows go")
            << "folder" << 1 << true << 0 << 0 << "folder" << 2 << 1 << 1 << 1 << 0 << true << 0 << 0 << 0;
        QTest::newRow("storage folder holding none of its files: kept, with a line")
            << "folder" << 1 << true << 0 << 0 << "folder" << 2 << 0 << 2 << 0 << 2 << true << 0 << 1 << 0;
        QTest::newRow("storage folder absent: kept without a line")
            << "folder" << 1 << true << 0 << 0 << "absent" << 2 << 0 << 2 << 0 << 2 << true << 0 << 0 << 0;
        QTest::newRow("folder of shortcuts alone holding none: kept without a line")
            << "folder" << 1 << true << 0 << 0 << "folder" << 0 << 0 << 1 << 0 << 1 << true << 0 << 0 << 0;
    }
    // Which missing rows are gone and which are kept because their folder
    // is not there, for the page store and for a folder outside it.
    void judge()
    {
        QFETCH(QString, pages);
        QFETCH(int, storeFound);
        QFETCH(bool, storeOwn);
        QFETCH(int, storeMissing);
        QFETCH(int, storeUnnamed);
        QFETCH(QString, storage);
        QFETCH(int, storagePages);
        QFETCH(int, storageFound);
        QFETCH(int, storageMissing);
        make(DataFolder::pagesFolder(), pages);
        const QString folder = TestFiles::tempPath(QStringLiteral("storage %1").arg(QTest::currentDataTag()));
        make(folder, storage);

        Matched matched;
        matched.skipped = 3;  // rows of buckets that could not be looked into
        matched.storeFound = storeFound;
        matched.storeOwn = storeOwn;
        matched.storeMissing = rows(0, storeMissing);
        for (int i = 0; i < storeUnnamed; ++i)
            matched.storeUnnamed.append({RecordId(900 + i), {}, {}, {}, {}});
        if (storageFound + storageMissing > 0) {
            matched.folderOrder = {folder};
            matched.folders[folder] = {storagePages, rows(100, storageMissing)};
            for (int i = 0; i < storageFound + storageMissing; ++i)
                matched.tally.add(folder + QStringLiteral("/%1.jpg").arg(i), i < storageFound);
        }
        const RepairJudging::Judged judged = RepairJudging::judge(matched, RepairMatching::StoreFolder("Pages"));

        QTEST(int(judged.gone.size()), "gone");
        QTEST(judged.skipped - 3, "skipped");
        QTEST(judged.pageStoreThere, "storeThere");
        QTEST(int(judged.unnamed.size()), "filed");
        QTEST(int(judged.unavailable.size()), "lines");
        QTEST(int(judged.left), "left");
        for (const QString &line : judged.unavailable)
            QVERIFY2(line.contains(folder) || line.contains(DataFolder::pagesFolder()), qPrintable(line));
    }
};

VLM_TEST_GUILESS_MAIN(RepairJudgingTest)
#include "RepairJudgingTest.moc"
