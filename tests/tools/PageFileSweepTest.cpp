#include "platform/DataFolder.h"
#include "platform/DbConnection.h"
#include "store/FolderPresence.h"
#include "store/Startup.h"
#include "tests/support/CancellingProgressView.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/RecordFixture.h"
#include "tests/support/RecordingProgressView.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tools/PageFileSweep.h"
#include "tools/ToolsFiles.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString data(const QString &name)
{
    return DataFolder::filePath(name);
}

// The completion of a Start Over over layOut(), naming what it left.
const QString StartOverKeptLayout = QStringLiteral(
    "'Start over' complete.\nVellumark did not make these, so they were left in place: \"Pages/00000001\", "
    "\"Pages/Letters\", \"Pages/My scans\", \"Pages/readme.jpg\", \"Thumbs/.import-x\" and 2 more.");

// A data folder with a database, its journal, a backup and files in the
// page store of every kind the sweeps must tell apart.
void layOut()
{
    TestEnvironment::openFreshDatabase();
    DbConnection::close();
    QDir(DataFolder::path()).mkpath("Pages/0000000");
    QDir(DataFolder::path()).mkpath("Pages/0000001");
    QDir(DataFolder::path()).mkpath("Thumbs/0000000");
    TestFiles::write(data("vlm.mdb-journal"), "stale journal");
    TestFiles::write(data("vlm.bak"), "backup");
    TestFiles::write(data("Pages/0000000/1.jpg"), "page");
    TestFiles::write(data("Pages/0000001/1000.jpg"), "page");
    TestFiles::write(data("Pages/0000001/1001.pdf"), "shortcut copy");
    // What an import killed before its end leaves: its staging folder.
    QDir(DataFolder::path()).mkpath("Pages/.import-AbC123");
    TestFiles::write(data("Pages/.import-AbC123/3-a.jpg"), "staged");
    TestFiles::write(data("Pages/readme.jpg"), "loose");
    // The user's folders, and folders named unlike the program's, stay.
    for (const char *mine : {"Pages/My scans/2019/letter.tif", "Pages/Letters/notes.txt", "Pages/00000001/1.jpg",
                             "Thumbs/.import-x/1.jpg"})
        TestFiles::writeFile(data(mine), "mine");
    TestFiles::write(data("Thumbs/0000000/1.jpg"), "thumb");
    // Not a name the program gives, though Delete Thumbnails takes it.
    TestFiles::write(data("Thumbs/0000000/1.JPG"), "thumb");
    // A link to the user's own folder is never followed.
    QDir().mkpath(data("own"));
    TestFiles::write(data("own/2.jpg"), "mine");
    QFile::link(data("own"), data("Thumbs/0000002"));
}

// A data folder with a database and in its bucket folders only files the
// program names: page images, a temporary a killed save left, the copy a
// tree import made of another file, a thumbnail.
void layOutProgramFiles()
{
    TestEnvironment::openFreshDatabase();
    DbConnection::close();
    for (const char *name : {"Pages/0000000/1.jpg", "Pages/0000000/2.jpg.Ab12Cd", "Pages/0000001/1000.jpg",
                             "Pages/0000001/1001.pdf", "Thumbs/0000000/1.jpg", "Thumbs/0000001/1000.jpg"})
        TestFiles::writeFile(data(name), "ours");
}

// Stops a run at the step of the progress it is made for, as a kill there
// would: nothing of the run's own cleanup after that step happens.
class KillingProgressView : public RecordingProgressView
{
public:
    struct Killed
    {
    };
    explicit KillingProgressView(int killedAtStep) : m_step(killedAtStep) {}
    void IncrementProgress(const QString &text) override
    {
        RecordingProgressView::IncrementProgress(text);
        if (--m_step == 0)
            throw Killed{};
    }

private:
    int m_step;
};

// A folder outside the data folder, made afresh.
QString outside(const QString &name)
{
    const QString path = QDir(TestEnvironment::root()).filePath(name);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// The store folder of that name moved to another disk, a link left in its
// place: what a user who moved the store to a larger disk has. A bucket
// with one image or thumbnail and the database beside it.
QString layOutLinkedStore(const QString &folder, bool mine = true)
{
    TestEnvironment::openFreshDatabase();
    DbConnection::close();
    const QString disk = outside(QStringLiteral("disk-") + folder);
    QDir(disk).mkpath(QStringLiteral("0000000"));
    TestFiles::write(disk + "/0000000/1.jpg", "image");
    if (mine)
        TestFiles::writeFile(disk + "/My scans/letter.tif", "mine");
    QFile::link(disk, data(folder));
    return disk;
}

// Records, at each step of the progress, whether the Start Over marker was
// on the disk then.
class MarkerWatch : public RecordingProgressView
{
public:
    void IncrementProgress(const QString &text) override
    {
        RecordingProgressView::IncrementProgress(text);
        markerSeen.append(QFile::exists(DataFolder::filePath("vlm.startover")));
    }
    QList<bool> markerSeen;
};

} // namespace

class PageFileSweepTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startOverSentence_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("exact") << "I WANT TO START OVER" << true;
        QTest::newRow("lower case with blanks") << "  i want to start over \t" << true;
        QTest::newRow("cut short") << "I WANT TO START" << false;
        QTest::newRow("inner blank doubled") << "I WANT  TO START OVER" << false;
        QTest::newRow("empty") << "" << false;
    }
    void startOverSentence()
    {
        QFETCH(QString, reply);
        QFETCH(bool, confirmed);
        QCOMPARE(PageFileSweep::isStartOverConfirmed(reply), confirmed);
    }

    // Start over removes the database with its journal and everything the
    // program put in the page store: page images, the copies a tree import
    // made of other files, an import's staging folder, thumbnails. Files
    // lying directly in the store and what a link points at stay.
    void startOver()
    {
        layOut();
        RecordingProgressView progress;
        const ToolResult r = PageFileSweep::StartOver();
        QCOMPARE(r.texts(), QStringList{StartOverKeptLayout});
        QVERIFY(r.succeeded());
        for (const char *gone : {"vlm.mdb", "vlm.mdb-journal", "Pages/0000000", "Pages/0000001", "Pages/.import-AbC123",
                                 "Thumbs/0000000/1.jpg"})
            QVERIFY2(!QFile::exists(data(gone)), gone);
        for (const char *kept : {"vlm.bak", "Pages/readme.jpg", "own/2.jpg", "Pages/My scans/2019/letter.tif",
                                 "Pages/Letters/notes.txt", "Pages/00000001/1.jpg", "Thumbs/.import-x/1.jpg",
                                 "Thumbs/0000000/1.JPG"})
            QVERIFY2(QFile::exists(data(kept)), kept);
        QVERIFY(progress.closedOrNeverOpened());
        QVERIFY(!QFile::exists(data("vlm.startover")));

        // Without a database the folders are still swept.
        QDir(DataFolder::path()).mkpath("Pages/0000001");
        TestFiles::write(data("Pages/0000001/1005.jpg"), "page");
        QCOMPARE(PageFileSweep::StartOver().texts(), QStringList{StartOverKeptLayout});
        QVERIFY(!QFile::exists(data("Pages/0000001/1005.jpg")));
    }

    // A page file that cannot be deleted is a failure, not a completion,
    // and the database stays: it goes only after the page store, so that a
    // new database never hands out the ids of files still there.
    void startOverFailureKeepsDatabase()
    {
        layOut();
        ReadOnlyFolder locked(data("Pages/0000001"));
        if (!locked.holds())
            QSKIP("no folder can be made read-only for root here");
        const ToolResult r = PageFileSweep::StartOver();
        QVERIFY(!r.succeeded());
        QVERIFY(!r.texts().contains("'Start over' complete."));
        QCOMPARE(r.entries.size(), 1);
        QCOMPARE(r.entries.first().kind, ToolResult::Kind::Error);
        QVERIFY2(r.texts().first().startsWith("DeletePageFiles Error #"), qPrintable(r.texts().first()));
        QVERIFY(r.texts().first().contains("Pages/0000001/"));
        QVERIFY(QFile::exists(data("vlm.mdb")));
        QVERIFY(QFile::exists(data("Pages/0000001/1000.jpg")));
        // The other folders were still swept.
        QVERIFY(!QFile::exists(data("Pages/0000000")));
        QVERIFY(!QFile::exists(data("Thumbs/0000000/1.jpg")));
        // The marker stays, so that the next start says the work is not done.
        QVERIFY(QFile::exists(data("vlm.startover")));
    }

    // From before the first file goes until the database is gone, the
    // data folder holds the marker of a running Start Over.
    void startOverMarksItsRun()
    {
        layOut();
        MarkerWatch watch;
        QCOMPARE(PageFileSweep::StartOver().texts(), QStringList{StartOverKeptLayout});
        QVERIFY(!watch.markerSeen.isEmpty());
        QVERIFY(!watch.markerSeen.contains(false));
        QVERIFY(!QFile::exists(data("vlm.startover")));
        QVERIFY(!QFile::exists(data("vlm.mdb")));
    }

    // Inside a bucket folder Start Over deletes only the names the program
    // gives there, judged on their bytes; whatever else lies there stays
    // with its folder and is named, and the run still completes.
    void startOverKeepsWhatItDidNotName_data()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("mine");
        QTest::addColumn<QString>("named");
        QTest::newRow("a text file in a bucket of Pages") << QByteArray("Pages/0000000") << QByteArray("notes.txt")
                                                          << "Pages/0000000/notes.txt";
        QTest::newRow("a folder of the user's in a bucket") << QByteArray("Pages/0000001") << QByteArray("Old/deep.jpg")
                                                            << "Pages/0000001/Old";
        QTest::newRow("a text file in a bucket of Thumbs") << QByteArray("Thumbs/0000000") << QByteArray("mine.txt")
                                                           << "Thumbs/0000000/mine.txt";
        QTest::newRow("a page's name of another type in Thumbs") << QByteArray("Thumbs/0000001")
                                                                 << QByteArray("1000.png") << "Thumbs/0000001/1000.png";
        QTest::newRow("a thumbnail's name in capitals") << QByteArray("Thumbs/0000001") << QByteArray("1000.JPG")
                                                        << "Thumbs/0000001/1000.JPG";
        QTest::newRow("a page's name of another bucket") << QByteArray("Pages/0000000") << QByteArray("2024.pdf")
                                                         << "Pages/0000000/2024.pdf";
        QTest::newRow("a thumbnail's name of another bucket") << QByteArray("Thumbs/0000000")
                                                              << QByteArray("1500.jpg") << "Thumbs/0000000/1500.jpg";
        QTest::newRow("an id with a zero in front") << QByteArray("Pages/0000001") << QByteArray("01000.jpg")
                                                    << "Pages/0000001/01000.jpg";
        QTest::newRow("a name that is not valid UTF-8") << QByteArray("Pages/0000000") << QByteArray("caf\xe9.jpg")
                                                        << QStringLiteral("Pages/0000000/caf\uFFFD.jpg");
    }
    void startOverKeepsWhatItDidNotName()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, mine);
        QFETCH(QString, named);
        layOutProgramFiles();
        const QString bucket = data(QString::fromLatin1(folder));
        const qsizetype slash = mine.indexOf('/');
        if (slash < 0) {
            TestFiles::writeRaw(bucket, mine, "mine");
        } else {
            TestFiles::makeRawDirectory(bucket, mine.left(slash));
            TestFiles::writeRaw(bucket + '/' + QString::fromLatin1(mine.left(slash)), mine.mid(slash + 1), "mine");
        }
        const QByteArray minePath = QFile::encodeName(bucket) + '/' + mine;

        const ToolResult r = PageFileSweep::StartOver();
        QCOMPARE(r.texts(), QStringList{"'Start over' complete.\nVellumark did not make these, so they were left "
                                        "in place: \"" + named + "\"."});
        QVERIFY(r.succeeded());
        QVERIFY(::access(minePath.constData(), F_OK) == 0);
        for (const char *gone : {"Pages/0000000/1.jpg", "Pages/0000000/2.jpg.Ab12Cd", "Pages/0000001/1000.jpg",
                                 "Pages/0000001/1001.pdf", "Thumbs/0000000/1.jpg", "Thumbs/0000001/1000.jpg",
                                 "vlm.mdb", "vlm.startover"})
            QVERIFY2(!QFile::exists(data(gone)), gone);
        // Only the bucket folder that holds the user's file stays.
        for (const char *bucketName : {"Pages/0000000", "Pages/0000001", "Thumbs/0000000", "Thumbs/0000001"})
            QCOMPARE(QFileInfo::exists(data(bucketName)), folder == bucketName);
    }

    // A Start Over killed part-way leaves its marker, and the next start
    // of either program warns and keeps it, also on a data folder that had
    // no database: the files it did not get to are still there, and
    // nothing may take them for the pages of a new database.
    void startOverKilledPartWay_data()
    {
        QTest::addColumn<bool>("database");
        QTest::newRow("with a database") << true;
        QTest::newRow("without a database") << false;
    }
    void startOverKilledPartWay()
    {
        QFETCH(bool, database);
        layOutProgramFiles();
        if (!database)
            QVERIFY(QFile::remove(data("vlm.mdb")));
        {
            KillingProgressView killer(2);
            QVERIFY_THROWS_EXCEPTION(KillingProgressView::Killed, PageFileSweep::StartOver());
        }
        QVERIFY(!QFile::exists(data("Pages/0000000/1.jpg")));
        QVERIFY(QFile::exists(data("Pages/0000001/1000.jpg")));
        QVERIFY(QFile::exists(data("vlm.startover")));
        QCOMPARE(QFile::exists(data("vlm.mdb")), database);
        for (const Startup::Program program : {Startup::Program::Vellumark, Startup::Program::Tools}) {
            const std::optional<Startup::Failure> warning = Startup::unfinishedStartOver(program);
            QVERIFY(warning);
            QVERIFY2(warning->message.contains("did not finish"), qPrintable(warning->message));
            QVERIFY(QFile::exists(data("vlm.startover")));
        }
        // Run again, it finishes and takes the marker away.
        QVERIFY(PageFileSweep::StartOver().succeeded());
        QVERIFY(!QFile::exists(data("Pages/0000001/1000.jpg")));
        QVERIFY(!QFile::exists(data("vlm.startover")));
        QVERIFY(!Startup::unfinishedStartOver(Startup::Program::Vellumark));
    }

    // A store moved to another disk, with a link in its place, is emptied
    // through the link of the program's folders; the link and the user's
    // folder there stay.
    void linkedStoreEmptiedThroughTheLink_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<bool>("mine");  // the user's folder lies on the disk too
        const QString kept = "'Start over' complete.\nVellumark did not make these, so they were left in place: ";
        QTest::newRow("start over, linked Pages") << "start over" << "Pages" << kept + "\"Pages/My scans\"." << true;
        QTest::newRow("start over, linked Thumbs") << "start over" << "Thumbs" << kept + "\"Thumbs/My scans\"."
                                                   << true;
        QTest::newRow("delete thumbnails, linked Thumbs") << "thumbnails" << "Thumbs" << "Delete thumbnails complete."
                                                          << true;
        // Emptied of all it held: it still takes thumbnails.
        QTest::newRow("start over, linked Thumbs of thumbnails alone") << "start over" << "Thumbs"
                                                                        << "'Start over' complete." << false;
        QTest::newRow("delete thumbnails, linked Thumbs of thumbnails alone")
            << "thumbnails" << "Thumbs" << "Delete thumbnails complete." << false;
    }
    void linkedStoreEmptiedThroughTheLink()
    {
        QFETCH(QString, tool);
        QFETCH(QString, folder);
        QFETCH(QString, completion);
        QFETCH(bool, mine);
        TestEnvironment::freshDataFolder();
        const QString disk = layOutLinkedStore(folder, mine);
        const ToolResult r = tool == "start over" ? PageFileSweep::StartOver() : PageFileSweep::DeleteThumbnails();
        QCOMPARE(r.texts(), QStringList{completion});
        QVERIFY(!QFile::exists(disk + "/0000000/1.jpg"));
        QCOMPARE(QFile::exists(disk + "/0000000"), false);
        QVERIFY(QFileInfo(data(folder)).isSymLink());
        QVERIFY(QFileInfo(disk).isDir());
        if (mine)
            QCOMPARE(TestFiles::read(disk + "/My scans/letter.tif"), QByteArray("mine"));
        QCOMPARE(QFile::exists(data("vlm.mdb")), tool != "start over");
        if (folder != "Thumbs")
            return;
        // The program emptied it: thumbnails are made there again, and a
        // second run names nothing left of the user's.
        const std::optional<QString> refusal = FolderPresence::thumbnailRefusal(data("Thumbs/0000000/1.jpg"));
        QVERIFY2(!refusal, qPrintable(refusal.value_or(QString())));
        const ToolResult again = tool == "start over" ? PageFileSweep::StartOver() : PageFileSweep::DeleteThumbnails();
        QCOMPARE(again.texts(), QStringList{completion});
    }

    // A link lying in a store folder is never followed, and never made by
    // the program: it is the user's and stays, directly in "Pages" or
    // "Thumbs" as in a bucket folder.
    void linkInsideStoreNeverFollowed_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("linkKept");
        QTest::newRow("start over, in Pages") << "start over" << "Pages/0000009" << true;
        QTest::newRow("start over, in a bucket of Pages") << "start over" << "Pages/0000000/7.jpg" << true;
        QTest::newRow("start over, in a bucket of Thumbs") << "start over" << "Thumbs/0000000/7.jpg" << true;
        QTest::newRow("delete thumbnails, in Thumbs") << "thumbnails" << "Thumbs/0000009" << true;
        QTest::newRow("delete thumbnails, in a bucket") << "thumbnails" << "Thumbs/0000000/7.jpg" << true;
    }
    void linkInsideStoreNeverFollowed()
    {
        QFETCH(QString, tool);
        QFETCH(QString, link);
        QFETCH(bool, linkKept);
        layOut();
        const QString mine = outside("mine");
        QDir(mine).mkpath("0000000");
        TestFiles::write(mine + "/7.jpg", "mine");
        TestFiles::write(mine + "/0000000/8.jpg", "mine");
        QDir(DataFolder::path()).mkpath(QFileInfo(link).path());
        QVERIFY(QFile::link(link.endsWith(".jpg") ? mine + "/7.jpg" : mine, data(link)));

        const ToolResult r = tool == "start over" ? PageFileSweep::StartOver() : PageFileSweep::DeleteThumbnails();
        QVERIFY2(r.succeeded(), qPrintable(r.texts().join('|')));
        QCOMPARE(QFileInfo(data(link)).isSymLink(), linkKept);
        QCOMPARE(TestFiles::read(mine + "/7.jpg"), QByteArray("mine"));
        QCOMPARE(TestFiles::read(mine + "/0000000/8.jpg"), QByteArray("mine"));
    }

    // A store folder that cannot be looked into is an error, never an
    // empty store: nothing is deleted, Start Over keeps the database (new
    // pages would otherwise take the ids of the files not seen), and no
    // tool says it completed. A store folder that is not there at all is
    // simply empty.
    void storeThatCannotBeLookedInto_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("errnoValue");
        for (const char *tool : {"start over", "thumbnails"}) {
            const QString t = QLatin1String(tool);
            const QStringList folders = t == "start over" ? QStringList{"Pages", "Thumbs"} : QStringList{"Thumbs"};
            for (const QString &folder : folders) {
                QTest::addRow("%s, %s a broken link", tool, qPrintable(folder)) << t << folder << "broken link" << ENOENT;
                QTest::addRow("%s, %s a loop of links", tool, qPrintable(folder)) << t << folder << "loop" << ELOOP;
                QTest::addRow("%s, %s a file", tool, qPrintable(folder)) << t << folder << "file" << ENOTDIR;
                QTest::addRow("%s, %s unreadable", tool, qPrintable(folder)) << t << folder << "unreadable" << EACCES;
                QTest::addRow("%s, %s missing", tool, qPrintable(folder)) << t << folder << "missing" << 0;
            }
        }
    }
    void storeThatCannotBeLookedInto()
    {
        QFETCH(QString, tool);
        QFETCH(QString, folder);
        QFETCH(QString, how);
        QFETCH(int, errnoValue);
        layOut();
        const QString other = folder == "Pages" ? QStringLiteral("Thumbs/0000000/1.JPG") : QStringLiteral("Pages/0000000/1.jpg");
        const QString path = data(folder);
        QDir(path).removeRecursively();
        QFile::remove(path);
        if (how == "broken link")
            QVERIFY(QFile::link(QDir(TestEnvironment::root()).filePath("unmounted disk/" + folder), path));
        else if (how == "loop")
            QVERIFY(QFile::link(path, path));
        else if (how == "file")
            TestFiles::write(path, "not a folder");
        else if (how == "unreadable") {
            QDir().mkpath(path + "/0000000");
            TestFiles::write(path + "/0000000/1.jpg", "image");
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);
            if (::access(QFile::encodeName(path).constData(), R_OK) == 0) {
                ::chmod(QFile::encodeName(path).constData(), 0755);
                QSKIP("root reads every folder here");
            }
        }

        const ToolResult r = tool == "start over" ? PageFileSweep::StartOver() : PageFileSweep::DeleteThumbnails();
        if (how == "unreadable")
            ::chmod(QFile::encodeName(path).constData(), 0755);
        if (errnoValue == 0) {
            QVERIFY2(r.succeeded(), qPrintable(r.texts().join('|')));
            return;
        }
        QCOMPARE(r.entries.size(), 1);
        QCOMPARE(r.entries.first().kind, ToolResult::Kind::Error);
        const QString expected = QStringLiteral("DeletePageFiles Error #%1 - %2: ").arg(errnoValue).arg(path);
        QVERIFY2(r.texts().first().startsWith(expected), qPrintable(r.texts().first()));
        QVERIFY(QFile::exists(data("vlm.mdb")));
        QVERIFY(!QFile::exists(data("vlm.startover")));
        QVERIFY2(QFile::exists(data(other)), qPrintable(other));
        if (how == "unreadable")
            QVERIFY(QFile::exists(path + "/0000000/1.jpg"));
    }

    void startOverOverAStoreOnAnotherDisk_data()
    {
        QTest::addColumn<int>("pages");           // page-store rows, pages 1 and on
        QTest::addColumn<QStringList>("files");   // on the disk "Pages" leads to
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("size");            // the rows' FileSize, 0 for none
        QTest::addColumn<bool>("linked");         // "Pages" a link, else a folder (a mount point)
        QTest::newRow("an empty mount point") << 2 << QStringList{} << true << 0 << true;
        QTest::newRow("another disk in its place") << 2 << QStringList{"0000001/1500.jpg"} << true << 0 << true;
        QTest::newRow("its disk, one page there") << 2 << QStringList{"0000000/2.jpg"} << false << 0 << true;
        QTest::newRow("an empty disk, no pages yet") << 0 << QStringList{} << false << 0 << true;
        QTest::newRow("its disk, its page's size") << 2 << QStringList{"0000000/2.jpg"} << false << 4 << true;
        QTest::newRow("another archive's store sharing its ids")
            << 2 << QStringList{"0000000/1.jpg", "0000000/2.jpg", "0000000/9.jpg"} << true << 900 << true;
        QTest::newRow("a plain mount point, empty") << 2 << QStringList{} << true << 0 << false;
    }
    // "Pages" linked to a disk that holds none of its pages' files (the
    // disk not connected): the database, which names those files, and
    // everything else stay, and the warning names the disk's folder.
    void startOverOverAStoreOnAnotherDisk()
    {
        QFETCH(int, pages);
        QFETCH(QStringList, files);
        QFETCH(bool, refused);
        QFETCH(int, size);
        QFETCH(bool, linked);
        TestEnvironment::openFreshDatabase();
        const RecordId doc = RecordFixture::documentInNewFolder();
        for (int i = 0; i < pages; ++i) {
            const RecordId page = RecordFixture::linkedPage(doc);
            if (size > 0)
                DbConnection::execute("UPDATE Page SET FileSize = ? WHERE PageId = ?", {size, page});
        }
        DbConnection::close();
        const QString disk = linked ? TestEnvironment::root() + "/store-disk" : data("Pages");
        QDir(disk).removeRecursively();
        QDir(data("Pages")).removeRecursively();
        QVERIFY(QDir().mkpath(disk));
        for (const QString &file : files)
            TestFiles::writeFile(disk + "/" + file, "page");
        if (linked)
            QVERIFY(QFile::link(disk, data("Pages")));
        TestFiles::writeFile(data("Thumbs/0000000/1.jpg"), "thumb");

        const ToolResult r = PageFileSweep::StartOver();
        QCOMPARE(QFile::exists(data("vlm.mdb")), refused);
        QCOMPARE(QFile::exists(data("Thumbs/0000000/1.jpg")), refused);
        QVERIFY(!QFile::exists(data("vlm.startover")));
        if (!refused) {
            QVERIFY2(r.succeeded(), qPrintable(r.texts().join('|')));
            return;
        }
        QCOMPARE(r.entries.size(), 1);
        QCOMPARE(r.entries.first().kind, ToolResult::Kind::Warning);
        const QString advice = linked ? "If that disk is lost for good, remove the link \"" + data("Pages")
                                            + "\" and start over again."
                                      : "If those files are lost for good, remove the folder \"" + data("Pages")
                                            + "\" once it is empty and start over again.";
        QCOMPARE(r.texts().first(), "The page folder \"" + disk + "\" holds none of its 2 pages: is its disk connected?"
                                    " Nothing was deleted. " + advice);
        for (const QString &file : files)
            QVERIFY(QFile::exists(disk + "/" + file));
    }

    // While vlm runs nothing is deleted: it writes thumbnails as it
    // imports, and a page's files with its row.
    void refusedWhileVlmRuns_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::newRow("start over") << "start over";
        QTest::newRow("delete thumbnails") << "delete thumbnails";
    }
    void refusedWhileVlmRuns()
    {
        QFETCH(QString, tool);
        layOut();
        QLockFile vlm(data("vlm.lock"));
        QVERIFY(vlm.tryLock(0));
        const ToolResult r = tool == "start over" ? PageFileSweep::StartOver() : PageFileSweep::DeleteThumbnails();
        QCOMPARE(r.texts(), QStringList{ToolsFiles::VlmRunningText});
        QCOMPARE(r.entries.first().kind, ToolResult::Kind::Warning);
        QVERIFY(QFile::exists(data("vlm.mdb")));
        QVERIFY(QFile::exists(data("Pages/0000000/1.jpg")));
        QVERIFY(QFile::exists(data("Thumbs/0000000/1.JPG")));
        QVERIFY(!QFile::exists(data("vlm.startover")));
    }

    // Delete thumbnails leaves page images, the database and a folder of the
    // user's in "Thumbs" alone.
    void deleteThumbnails()
    {
        layOut();
        const QByteArray db = TestFiles::read(data("vlm.mdb"));
        RecordingProgressView progress;
        QCOMPARE(PageFileSweep::DeleteThumbnails().texts(), QStringList{"Delete thumbnails complete."});
        QVERIFY(!QFile::exists(data("Thumbs/0000000/1.JPG")));
        QVERIFY(QFile::exists(data("Thumbs/.import-x/1.jpg")));
        QVERIFY(QFile::exists(data("own/2.jpg")));
        QVERIFY(QFile::exists(data("Pages/0000000/1.jpg")));
        QCOMPARE(TestFiles::read(data("vlm.mdb")), db);
        QCOMPARE(progress.events.first(), QStringLiteral("start Delete thumbnails 1..1"));
        QVERIFY(progress.closedOrNeverOpened());
    }

    // Cancel stops the sweep; what is left stays.
    void deleteThumbnailsStopped()
    {
        TestEnvironment::freshDataFolder();
        QDir(DataFolder::path()).mkpath("Thumbs/0000000");
        QDir(DataFolder::path()).mkpath("Thumbs/0000001");
        TestFiles::write(data("Thumbs/0000000/1.jpg"), "thumb");
        TestFiles::write(data("Thumbs/0000001/1000.jpg"), "thumb");
        CancellingProgressView progress(1);
        QCOMPARE(PageFileSweep::DeleteThumbnails().texts(), QStringList{"Delete thumbnails was stopped."});
        QVERIFY(QFile::exists(data("Thumbs/0000001/1000.jpg")));
        QVERIFY(progress.closedOrNeverOpened());
    }
};

VLM_TEST_GUILESS_MAIN(PageFileSweepTest)
#include "PageFileSweepTest.moc"
