#include "store/PageBirth.h"

#include "platform/DataFolder.h"
#include "platform/DbConnection.h"
#include "store/FolderPresence.h"
#include "store/PagePaths.h"
#include "store/Pages.h"
#include "store/RecordRules.h"
#include "tests/support/BirthTrace.h"
#include "tests/support/PageFixture.h"
#include "tests/support/RecordFixture.h"
#include "tests/support/RecordingChanges.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

const QByteArray kImage = QByteArrayLiteral("the page's image");
const QByteArray kThumb = QByteArrayLiteral("the page's thumbnail");

QString scratch(const QString &name)
{
    const QString path = TestEnvironment::root() + QStringLiteral("/scratch/") + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

// A new page of documentId brought in as encoded bytes (kImage).
PageBirth::NewPage imagePage(RecordId documentId)
{
    PageBirth::NewPage page;
    page.documentId = documentId;
    page.bytes = kImage;
    return page;
}

QVariant column(RecordId pageId, const char *name)
{
    return DbConnection::queryValue(QStringLiteral("SELECT %1 FROM Page WHERE PageId = ?").arg(QLatin1String(name)),
                                    {pageId});
}

} // namespace

class PageBirthTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TestEnvironment::openFreshDatabase(); }

    // Each way a page comes in gets its file where its row says, the row
    // the page rules give (shortcut pages number 0), and its file, folder
    // and the folder above synced before the rows commit.
    void placesEachKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("shortcut");
        QTest::addColumn<bool>("stored");   // a Filename is stored
        QTest::newRow("encoded bytes") << "bytes" << false << false;
        QTest::newRow("a file copied") << "copy" << false << false;
        QTest::newRow("a staged copy renamed") << "staged" << false << false;
        QTest::newRow("a copy of a file that is no image") << "pdf" << true << true;
        QTest::newRow("the user's file where it lies") << "shortcut" << true << true;
        QTest::newRow("named by id in a cabinet's own folder") << "byid" << false << true;
        QTest::newRow("named by the user") << "named" << false << true;
    }
    void placesEachKind()
    {
        QFETCH(QString, kind);
        QFETCH(bool, shortcut);
        QFETCH(bool, stored);
        const QString own = scratch(QStringLiteral("own-%1").arg(kind));
        QDir().mkpath(own);
        const RecordId documentId =
            kind == "byid" ? RecordFixture::documentInStorage(own) : RecordFixture::documentInNewFolder();
        const QString source = scratch(kind + QStringLiteral(".src"));
        TestFiles::write(source, kImage);
        PageBirth::NewPage page;
        page.documentId = documentId;
        page.thumbnail = kThumb;
        if (kind == "bytes" || kind == "byid" || kind == "named")
            page.bytes = kImage;
        if (kind == "copy")
            page.copyOf = source;
        if (kind == "staged" || kind == "pdf")
            page.staged = source;
        if (kind == "pdf")
            page.extension = QStringLiteral(".pdf");
        if (kind == "shortcut")
            page.shortcutTo = source;
        if (kind == "byid")
            page.nameByIdIn = own;
        if (kind == "named")
            page.userNamedFile = own + QStringLiteral("/letter.jpg");

        BirthTrace trace;
        RecordId pageId = 0;
        {
            PageBirth birth;
            pageId = birth.add(page).pageId;
            birth.commit();
        }
        const QString image = kind == "shortcut" ? source
            : kind == "pdf"                      ? PagePaths::GetDefaultPageFolder(pageId) + QStringLiteral("/1.pdf")
            : kind == "byid"                     ? own + QStringLiteral("/1.jpg")
            : kind == "named"                    ? page.userNamedFile
                                                 : PagePaths::GetDefaultPageFilePath(pageId);
        QCOMPARE(pageId, 1);
        QCOMPARE(TestFiles::read(image), kImage);
        QCOMPARE(column(pageId, "PageNumber").toInt(), shortcut ? 0 : 1);
        QCOMPARE(column(pageId, "ShortcutYN").toString(), shortcut ? QStringLiteral("Y") : QString());
        QCOMPARE(column(pageId, "Filename").toString(), stored ? image : QString());
        QCOMPARE(column(pageId, "FileSize").toLongLong(), kImage.size());
        QCOMPARE(QFileInfo::exists(source), kind == "bytes" || kind == "copy" || kind == "shortcut" || kind == "byid"
                                                || kind == "named");
        if (!shortcut)
            QCOMPARE(TestFiles::read(PagePaths::GetThumbFilePath(pageId, stored ? image : QString())), kThumb);
        if (kind == "shortcut")
            return;
        const QString folder = QFileInfo(image).absolutePath();
        for (const QString &synced : {image, folder, QFileInfo(folder).absolutePath()})
            QVERIFY2(trace.syncedBeforeCommit(synced), qPrintable(synced + "\n" + trace.events().join('\n')));
    }

    // Whatever stands at a new page's paths (a restored backup's page, a
    // killed run's leftover, a link, a folder) is never written over or
    // through: that id is passed over and what stands there stays.
    void passesOverTakenIds_data()
    {
        QTest::addColumn<QString>("standing");
        QTest::newRow("an image") << "image";
        QTest::newRow("a thumbnail") << "thumbnail";
        QTest::newRow("a dangling link at the image") << "link";
        QTest::newRow("a folder at the thumbnail") << "folder";
        QTest::newRow("a file in the cabinet's own folder") << "own";
    }
    void passesOverTakenIds()
    {
        QFETCH(QString, standing);
        const QString own = scratch(QStringLiteral("taken-%1").arg(standing));
        QDir().mkpath(own);
        const RecordId documentId = RecordFixture::documentInStorage(own);
        const RecordId first = PageFixture::nextPageId();
        const QString taken = standing == "image"     ? PagePaths::GetDefaultPageFilePath(first)
                            : standing == "own"       ? own + QStringLiteral("/%1.jpg").arg(first)
                            : standing == "link"      ? PagePaths::GetDefaultPageFilePath(first)
                                                      : PagePaths::GetDefaultThumbFilePath(first);
        if (standing == "link") {
            QDir().mkpath(QFileInfo(taken).absolutePath());
            QVERIFY(QFile::link(scratch("elsewhere.jpg"), taken));
        } else if (standing == "folder") {
            QVERIFY(QDir().mkpath(taken));
        } else {
            PageFixture::leftover(taken);
        }
        PageBirth::NewPage page = imagePage(documentId);
        page.thumbnail = kThumb;
        page.nameByIdIn = own;
        PageBirth birth;
        const PageBirth::Born born = birth.add(page);
        birth.commit();
        QCOMPARE(born.pageId, first + 1);
        QCOMPARE(TestFiles::read(own + QStringLiteral("/%1.jpg").arg(first + 1)), kImage);
        QVERIFY(!Pages::pageExists(first));
        if (standing == "link")
            QVERIFY(QFileInfo(taken).isSymLink() && !QFileInfo::exists(scratch("elsewhere.jpg")));
        else if (standing == "folder")
            QVERIFY(QFileInfo(taken).isDir());
        else
            QCOMPARE(TestFiles::read(taken), PageFixture::LeftoverBytes);
        // The next page goes on from there: a passed-over id never comes back.
        QCOMPARE(Pages::NextPageId(), first + 2);
    }

    // A file the user named was asked about, and is replaced.
    void userNamedFileIsReplaced()
    {
        const QString named = scratch("named/letter.jpg");
        TestFiles::write(named, "the user's old letter");
        PageBirth::NewPage page = imagePage(RecordFixture::documentInNewFolder());
        page.userNamedFile = named;
        PageBirth birth;
        QCOMPARE(birth.add(page).pageId, 1);
        birth.commit();
        QCOMPARE(TestFiles::read(named), kImage);
    }

    void rewriteRemovesTheOldThumbnailFirst_data()
    {
        QTest::addColumn<bool>("ownFolder");
        QTest::newRow("in the page store") << false;
        QTest::newRow("in a cabinet's own folder") << true;
    }
    // An edited page's new image replaces the old one; a run killed before
    // the new thumbnail is written (the moment its bytes are asked for)
    // finds the old thumbnail already gone, so the page pane makes one of
    // the new image rather than show the old one for good.
    void rewriteRemovesTheOldThumbnailFirst()
    {
        QFETCH(bool, ownFolder);
        const QString own = scratch(QStringLiteral("own-rewrite"));
        QDir().mkpath(own);
        const RecordId documentId =
            ownFolder ? RecordFixture::documentInStorage(own) : RecordFixture::documentInNewFolder();
        const RecordId pageId = PageFixture::storedPage(documentId, 1, "the old image");
        const QString filename = ownFolder ? own + QStringLiteral("/letter.jpg") : QString();
        if (ownFolder) {
            DbConnection::execute("UPDATE Page SET Filename = ? WHERE PageId = ?", {filename, pageId});
            TestFiles::write(filename, "the old image");
        }
        const QString image = PagePaths::GetPageFilePath(pageId, filename);
        const QString thumb = PagePaths::GetThumbFilePath(pageId, filename);
        QDir().mkpath(QFileInfo(thumb).absolutePath());
        TestFiles::write(thumb, "the old thumbnail");

        QByteArray imageWhenAsked;
        bool oldThumbWhenAsked = true;
        PageBirth::Rewrite edit;
        edit.pageId = pageId;
        edit.filename = filename;
        edit.bytes = kImage;
        edit.thumbnail = [&] {
            imageWhenAsked = TestFiles::read(image);
            oldThumbWhenAsked = QFileInfo::exists(thumb);
            return kThumb;
        };
        PageBirth birth;
        const PageBirth::Rewritten done = birth.rewrite(edit);
        birth.commit();
        QCOMPARE(imageWhenAsked, kImage);
        QVERIFY(!oldThumbWhenAsked);
        QCOMPARE(done.imagePath, image);
        QVERIFY(done.thumbnailWritten);
        QCOMPARE(TestFiles::read(thumb), kThumb);
        QCOMPARE(column(pageId, "FileSize").toLongLong(), kImage.size());
    }

    // An unchanged page whose file was deleted after it was loaded (the
    // page store still there, holding the other page) has nothing to keep:
    // its rewrite is refused naming the file, and the row keeps its size
    // rather than take that of a file that is not there.
    void rewriteOfAGoneFileIsRefused()
    {
        const RecordId documentId = RecordFixture::documentInNewFolder();
        (void)PageFixture::storedPage(documentId, 1, kImage);
        const RecordId pageId = PageFixture::storedPage(documentId, 2, kImage);
        const QString image = PagePaths::GetDefaultPageFilePath(pageId);
        QVERIFY(QFile::remove(image));
        PageBirth::Rewrite edit;
        edit.pageId = pageId;
        edit.unchangedFile = image;
        edit.thumbnail = [] { return kThumb; };
        try {
            PageBirth birth;
            (void)birth.rewrite(edit);
            birth.commit();
            QFAIL("an unchanged page without its file was stored");
        } catch (const AppError &e) {
            QCOMPARE(e.code, ENOENT);
            QVERIFY2(e.text.contains(image), qPrintable(e.text));
        }
        QCOMPARE(column(pageId, "FileSize").toLongLong(), kImage.size());
        QVERIFY(!QFileInfo::exists(image));
    }

    // Rows that do not commit leave no row and take back every file placed
    // for them: written and copied files and thumbnails go, a rescued file
    // goes back where it lay, and pages a nested change handed over go with
    // the change that fails.
    void failedCommitTakesFilesBack_data()
    {
        QTest::addColumn<bool>("nested");
        QTest::newRow("one change") << false;
        QTest::newRow("pages handed over by a nested change") << true;
    }
    void failedCommitTakesFilesBack()
    {
        QFETCH(bool, nested);
        const RecordId documentId = RecordFixture::documentInNewFolder();
        const QString source = scratch(QStringLiteral("copy-%1.jpg").arg(nested));
        TestFiles::write(source, kImage);
        // A file of the page store that no row names, under an id with a row.
        const RecordId named = PageFixture::storedPage(documentId, 1, "its own image");
        const QString lost = PagePaths::GetDefaultPageFolder(named) + QStringLiteral("/%1.pdf").arg(named);
        TestFiles::write(lost, "a copy no row names");
        BirthTrace trace;
        QList<PageBirth::Born> born;
        const auto addAll = [&](PageBirth &birth) {
            PageBirth::NewPage page = imagePage(documentId);
            page.thumbnail = kThumb;
            born.append(birth.add(page));
            page.bytes.clear();
            page.copyOf = source;
            born.append(birth.add(page));
            page.copyOf.clear();
            page.rescue = lost;
            page.rescueId = named;
            born.append(birth.add(page));
        };
        {
            PageBirth outer;
            if (nested) {
                PageBirth inner;
                addAll(inner);
                inner.commit();
            } else {
                addAll(outer);
            }
            trace.failNextCommit();
            QVERIFY_THROWS_EXCEPTION(AppError, outer.commit());
        }
        QCOMPARE(RecordFixture::rowCount("Page"), 1);
        for (const PageBirth::Born &page : born) {
            QVERIFY2(!QFileInfo::exists(page.imagePath), qPrintable(page.imagePath));
            QVERIFY(page.thumbPath.isEmpty() || !QFileInfo::exists(page.thumbPath));
        }
        QCOMPARE(TestFiles::read(lost), QByteArray("a copy no row names"));
        QCOMPARE(TestFiles::read(PagePaths::GetDefaultPageFilePath(named)), QByteArray("its own image"));
        QCOMPARE(TestFiles::read(source), kImage);
    }

    // Each page is a savepoint: one that fails leaves nothing, the pages
    // before it stay and commit.
    void failingPageLeavesOthers()
    {
        const RecordId documentId = RecordFixture::documentInNewFolder();
        PageBirth birth;
        PageBirth::NewPage page = imagePage(documentId);
        const PageBirth::Born kept = birth.add(page);
        page.bytes.clear();
        page.copyOf = scratch("not there.jpg");
        PageBirth::Step step = PageBirth::Step::Checks;
        QVERIFY_THROWS_EXCEPTION(AppError, birth.add(page, &step));
        QCOMPARE(step, PageBirth::Step::File);
        birth.commit();
        QCOMPARE(RecordFixture::rowCount("Page"), 1);
        QVERIFY(Pages::pageExists(kept.pageId));
        QCOMPARE(QDir(PagePaths::GetDefaultPageFolder(kept.pageId)).entryList(QDir::Files),
                 QStringList{QStringLiteral("1.jpg")});
    }

    // Whether a cabinet and the page store take pages is looked at once a
    // change, however many of its savepoints ask: a tree import files
    // thousands of pages, each in a savepoint of its batch.
    void presenceJudgedOnceAChange()
    {
        const RecordId documentId = RecordFixture::documentInNewFolder();
        BirthTrace trace;
        PageBirth::NewPage page = imagePage(documentId);
        PageBirth outer;
        for (int i = 0; i < 3; ++i) {
            PageBirth inner;
            (void)inner.add(page);
            inner.commit();
        }
        (void)outer.add(page);
        outer.commit();
        const QStringList judged = trace.events().filter(QRegularExpression(QStringLiteral("^judge ")));
        QVERIFY(!judged.isEmpty());
        QCOMPARE(QSet<QString>(judged.cbegin(), judged.cend()).size(), judged.size());
        QCOMPARE(RecordFixture::rowCount("Page"), 4);
    }

    // The notices go out after the outermost commit only, several in one
    // batch, none for a file import's pages and none for rows rolled back.
    void noticesFollowTheCommit()
    {
        const RecordId documentId = RecordFixture::documentInNewFolder();
        const RecordingChanges noticed;
        PageBirth::NewPage page = imagePage(documentId);
        {
            PageBirth dropped;
            (void)dropped.add(page);
        }
        QCOMPARE(noticed.events, QStringList());
        PageBirth outer;
        {
            PageBirth inner;
            (void)inner.add(page);
            inner.commit();
        }
        (void)outer.add(page);
        page.notice = false;
        (void)outer.add(page);
        QCOMPARE(noticed.events, QStringList());
        outer.commit();
        // The page of the change rolled back gave its id back.
        QCOMPARE(noticed.events, (QStringList{"begin", "page 1", "page 2", "end"}));
    }

    // A folder whose disk is not there (its mount point empty or gone)
    // takes no new page: a cabinet's own storage folder that holds none of
    // its pages' files, the page store likewise; a missing folder is made
    // again only where no page lies yet and the folder above it exists.
    void folderMustBeThere_data()
    {
        QTest::addColumn<QString>("place");    // "storage": the cabinet's own folder; "store": the page store
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("refusal");  // "" taken; else which message
        QTest::newRow("storage: no pages there yet, folder missing") << "storage" << "new missing" << "";
        QTest::newRow("storage: no pages there yet, folder and the one above gone")
            << "storage" << "new gone" << "unmakeable";
        QTest::newRow("storage: pages there, folder missing") << "storage" << "missing" << "storage";
        QTest::newRow("storage: pages there, folder empty") << "storage" << "empty" << "storage";
        QTest::newRow("storage: pages there, other files only") << "storage" << "others" << "storage";
        QTest::newRow("storage: pages there, one of them present") << "storage" << "present" << "";
        QTest::newRow("store: linked to an empty mount point") << "store" << "empty" << "store";
        QTest::newRow("store: missing, pages there") << "store" << "missing" << "store";
        QTest::newRow("store: missing, no pages yet") << "store" << "new missing" << "";
        QTest::newRow("store: one of its pages present") << "store" << "present" << "";
        // Another disk whose files share the pages' names, not their sizes.
        QTest::newRow("storage: another disk's files of its pages' names") << "storage" << "foreign" << "storage";
        QTest::newRow("store: another archive's files of its ids") << "store" << "foreign" << "store";
        // One folder, its rows spelled otherwise: the other cabinet's pages
        // under the disk the new page's cabinet reaches by a link.
        QTest::newRow("storage: a link to a folder of another cabinet's pages") << "storage" << "link" << "storage";
        QTest::newRow("store: the new page's bucket folder a link") << "store" << "linked bucket" << "link";
        QTest::newRow("storage: the data folder's parent") << "storage" << "parent" << "place";
    }
    void folderMustBeThere()
    {
        QFETCH(QString, place);
        QFETCH(QString, state);
        QFETCH(QString, refusal);
        const QString disk = scratch(QStringLiteral("disk-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        QDir(disk).removeRecursively();
        const bool storage = place == "storage";
        const QString parent = QFileInfo(DataFolder::path()).absolutePath();
        const QString folder = !storage ? DataFolder::pagesFolder()
            : state == "new gone"       ? disk + "/Scans"
            : state == "link"           ? disk + "-link"
            : state == "parent"         ? parent
                                        : disk;
        QDir(DataFolder::pagesFolder()).removeRecursively();
        QFile::remove(disk + "-link");
        if (state == "link")
            QVERIFY(QFile::link(disk, folder));
        const RecordId documentId =
            storage ? RecordFixture::documentInStorage(folder) : RecordFixture::documentInNewFolder();
        // The pages lie where the folder leads, in another cabinet's rows.
        const RecordId pagesIn = state == "link" ? RecordFixture::documentInStorage(disk, "Spelled") : documentId;
        QStringList pages;
        if (!state.startsWith("new") && state != "parent" && state != "linked bucket") {
            for (int n = 1; n <= 3; ++n) {
                const QString file = disk + QStringLiteral("/scan%1.jpg").arg(n);
                const RecordId id = storage ? RecordFixture::linkedPage(pagesIn, file) : RecordFixture::linkedPage(pagesIn);
                pages << PagePaths::GetPageFilePath(id);
                // Files of these names and another size: not the pages' own.
                if (state == "foreign") {
                    DbConnection::execute("UPDATE Page SET FileSize = 900 WHERE PageId = ?", {id});
                    TestFiles::writeFile(pages.last(), "another disk's file");
                }
            }
        }
        if (state == "linked bucket") {
            QVERIFY(QDir().mkpath(disk) && QDir().mkpath(folder));
            TestFiles::writeFile(disk + "/5.jpg", "a page of the bucket's disk");
            QVERIFY(QFile::link(disk, folder + "/0000000"));
        }
        if ((state == "empty" || state == "link") && storage)
            QVERIFY(QDir().mkpath(disk));
        if (state == "empty" && !storage)
            QVERIFY(QDir().mkpath(disk) && QFile::link(disk, folder));
        if (state == "others")
            TestFiles::writeFile(folder + "/lost+found.txt", "not a page");
        if (state == "present")
            TestFiles::writeFile(pages.at(1), "a page of the cabinet");

        PageBirth::NewPage page = imagePage(documentId);
        if (storage)
            page.nameByIdIn = folder;
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        PageBirth birth;
        try {
            const PageBirth::Born born = birth.add(page);
            birth.commit();
            QVERIFY(refusal.isEmpty());
            QCOMPARE(TestFiles::read(born.imagePath), kImage);
        } catch (const AppError &e) {
            QVERIFY2(!refusal.isEmpty(), qPrintable(e.message()));
            QCOMPARE(e.code, int(ErrorCode::StorageUnavailable));
            // Named where the link leads, the disk's own path.
            const QString shown = (storage || state != "empty") && state != "link" ? folder : disk;
            const QString nothing = QStringLiteral(" Nothing was saved there.");
            if (refusal == "storage")
                QCOMPARE(e.text, FolderPresence::storageMessage(shown, 3) + nothing);
            else if (refusal == "store")
                QCOMPARE(e.text, FolderPresence::pageStoreMessage(shown, 3) + nothing);
            else if (refusal == "link")
                QVERIFY2(e.text.startsWith("The page folder \"" + folder + "/0000000\" is a link"), qPrintable(e.text));
            else if (refusal == "place")
                QCOMPARE(e.text, RecordRules::storagePlaceMessage(PageFileScope::Place::HoldsDataFolder) + nothing);
            else
                QVERIFY2(e.text.startsWith("The folder \"" + folder + "\" cannot be made"), qPrintable(e.text));
            // Nothing made, nothing written.
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
            QCOMPARE(QFileInfo(folder).isDir(),
                     state == "empty" || state == "others" || state == "foreign" || state == "link"
                         || state == "linked bucket" || state == "parent");
            if (state == "linked bucket")
                QCOMPARE(QDir(disk).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"5.jpg"});
            if (state == "new gone")
                QVERIFY(!QFileInfo::exists(disk));
        }
    }

    // "Thumbs" linked to the empty mount point of a disk that is not
    // connected takes no thumbnail, nor a bucket folder: the page is born
    // without one (the page pane makes it once the disk is back).
    void noThumbnailUnderAbsentThumbs()
    {
        const QString mountPoint = scratch("thumbs-disk");
        QVERIFY(QDir().mkpath(mountPoint));
        QDir(DataFolder::thumbsFolder()).removeRecursively();
        QVERIFY(QFile::link(mountPoint, DataFolder::thumbsFolder()));
        PageBirth::NewPage page = imagePage(RecordFixture::documentInNewFolder());
        page.thumbnail = kThumb;
        PageBirth birth;
        const PageBirth::Born born = birth.add(page);
        birth.commit();
        QVERIFY(!born.thumbnailWritten);
        QCOMPARE(TestFiles::read(born.imagePath), kImage);
        QVERIFY(QDir(mountPoint).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    // A file of the page store that no row names is filed where it lies
    // under its own id when that id has no row, its thumbnail kept; under
    // a new id, moved there, when its id's row names another file.
    void rescueFilesWhereItCan()
    {
        const RecordId documentId = RecordFixture::documentInNewFolder();
        const RecordId rowless = 41;
        const QString image = PagePaths::GetDefaultPageFilePath(rowless);
        PageFixture::leftover(image);
        PageFixture::leftover(PagePaths::GetDefaultThumbFilePath(rowless));
        const RecordId withRow = PageFixture::storedPage(documentId, 1, "its own image");
        const QString copy = PagePaths::GetDefaultPageFolder(withRow) + QStringLiteral("/%1.pdf").arg(withRow);
        TestFiles::write(copy, "a copy no row names");

        BirthTrace trace;
        PageBirth birth;
        PageBirth::NewPage page;
        page.documentId = documentId;
        page.rescue = image;
        page.rescueId = rowless;
        const PageBirth::Born inPlace = birth.add(page);
        page.rescue = copy;
        page.rescueId = withRow;
        const PageBirth::Born moved = birth.add(page);
        birth.commit();

        QCOMPARE(inPlace.pageId, rowless);
        QCOMPARE(TestFiles::read(image), PageFixture::LeftoverBytes);
        // A killed run may have left it unsynced: on the disk before its row.
        QVERIFY(trace.syncedBeforeCommit(image));
        QCOMPARE(TestFiles::read(PagePaths::GetDefaultThumbFilePath(rowless)), PageFixture::LeftoverBytes);
        QCOMPARE(column(rowless, "Filename").toString(), QString());
        QCOMPARE(moved.pageId, rowless + 1);
        QVERIFY(!QFileInfo::exists(copy));
        const QString placed = PagePaths::GetDefaultPageFolder(moved.pageId) + QStringLiteral("/%1.pdf").arg(moved.pageId);
        QCOMPARE(TestFiles::read(placed), QByteArray("a copy no row names"));
        QCOMPARE(column(moved.pageId, "Filename").toString(), placed);
        QCOMPARE(column(moved.pageId, "ShortcutYN").toString(), QStringLiteral("Y"));
        QCOMPARE(TestFiles::read(PagePaths::GetDefaultPageFilePath(withRow)), QByteArray("its own image"));
    }
};

VLM_TEST_GUILESS_MAIN(PageBirthTest)
#include "PageBirthTest.moc"
