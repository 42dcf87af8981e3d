#include "exchange/CabinetExport.h"
#include "exchange/CabinetImport.h"
#include "exchange/CabinetTree.h"
#include "exchange/ExportRecord.h"
#include "exchange/PreviousExport.h"

#include "core/RecordId.h"
#include "platform/DataFolder.h"
#include "platform/DbConnection.h"
#include "platform/PathFacts.h"
#include "store/Deletes.h"
#include "store/Records.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PageFixture.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/RecordFixture.h"
#include "tests/support/RecordingExchangeProgress.h"
#include "tests/support/SmallDisks.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestImages.h"

#include <cerrno>

#include <QDir>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

using namespace CabinetExport;

namespace {

int g_dests = 0;

QString newDestination(const QString &name = QStringLiteral("out"))
{
    return QStringLiteral("%1/%2 %3").arg(TestEnvironment::root(), name).arg(++g_dests);
}

using TestFiles::listing;

RecordId documentWith(RecordId folderId, const QString &name, const QVariant &date, const QVariant &description,
                 const QVariant &amount)
{
    return RecordFixture::insert(
        "INSERT INTO Document (FolderId, Name, DateOnDocument, Description, Amount) VALUES (?, ?, ?, ?, ?)",
        {folderId, name, date, description, amount});
}

const QVariant kNull = QVariant(QMetaType(QMetaType::QString));
const QDateTime kNow(QDate(2024, 5, 6), QTime(7, 8, 9));

ExportResult run(RecordId cabinetId, const QString &dest, FileCopier *copier = nullptr,
                 ExchangeProgress *progress = nullptr)
{
    ExportOptions options;
    options.copier = copier;
    options.progress = progress;
    options.now = kNow;
    return ExportCabinet(cabinetId, dest, options);
}

// A real JPEG (the import reads what it files) made unique by the bytes
// after its end, which decoders ignore.
QByteArray uniqueJpeg(int n)
{
    static const QByteArray jpeg = [] {
        const QString path = TestEnvironment::root() + "/unique.tmp";
        TestImages::writeJpeg(path, QSize(8, 8), 300);
        return TestFiles::read(path);
    }();
    return jpeg + "page " + QByteArray::number(n);
}

// Every page of a cabinet by document name, number and bytes, in order.
QStringList pagesOf(RecordId cabinetId)
{
    const Recordset pages = DbConnection::OpenRecordset(
        "SELECT d.Name, p.PageNumber, p.PageId, p.Filename FROM Page p"
        " JOIN Document d ON d.DocumentId = p.DocumentId JOIN Folder f ON f.FolderId = d.FolderId"
        " JOIN Drawer r ON r.DrawerId = f.DrawerId WHERE r.CabinetId = ? ORDER BY d.Name, p.PageNumber",
        {cabinetId});
    QStringList lines;
    for (int row = 0; row < pages.recordCount(); ++row) {
        const QByteArray bytes = TestFiles::read(
            PagePaths::GetPageFilePath(pages.value(row, 2).toLongLong(), NullToEmpty(pages.value(row, 3))));
        lines << QStringLiteral("%1 %2 %3")
                     .arg(pages.value(row, 0).toString(), pages.value(row, 1).toString(),
                          QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    }
    return lines;
}

// The names "Page 1.jpg" ... "Page <last>.jpg", sorted as listing() sorts.
QStringList pageNames(int last)
{
    QStringList names;
    for (int n = 1; n <= last; ++n)
        names << QStringLiteral("Page %1.jpg").arg(n);
    names.sort();
    return names;
}

// The system's copier that checks, at each file it is to make below the
// cabinet folder, that the record names it both as it stood at its last
// sync (an earlier export's, synced at its end, at first) and as it
// stands now (a record cleared since names nothing).
class RecordOrderCopier : public FileCopier
{
public:
    explicit RecordOrderCopier(const QString &cabinetFolder)
        : m_folder(cabinetFolder), m_synced(recordNow())
    {
    }

    Result copyFile(const QString &source, const QString &target) override
    {
        check(target);
        return FileCopier::copyFile(source, target);
    }
    Result writeFile(const QString &target, const QByteArray &bytes) override
    {
        check(target);
        return FileCopier::writeFile(target, bytes);
    }
    std::optional<AppError> sync(const QStringList &files, const QStringList &folders) override
    {
        const QString record = m_folder + CabinetTree::RecordFileName;
        std::optional<AppError> error = FileCopier::sync(files, folders);
        if (!error && files.contains(record) && folders.contains(PathFacts::withoutTrailingSlash(m_folder))) {
            m_synced = recordNow();
            ++recordSyncs;
        }
        return error;
    }

    QStringList unnamed;   // files made while no synced record named them
    int recordSyncs = 0;

private:
    QSet<QString> recordNow() const
    {
        QByteArray bytes;
        ExportRecord::read(m_folder + CabinetTree::RecordFileName, &bytes);
        return ExportRecord::paths(bytes);
    }
    void check(const QString &target)
    {
        const QString relative = target.mid(m_folder.size());
        if (!m_synced.contains(relative) || !recordNow().contains(relative))
            unnamed.append(relative);
    }

    QString m_folder;   // ends in "/"
    QSet<QString> m_synced;
};

} // namespace

class CabinetExportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TestEnvironment::openFreshDatabase(); }

    // The whole tree of a small cabinet, byte for byte, written in a
    // decimal-comma locale: names cleaned and made unique, every directory
    // made, details in fixed forms, "Document.txt" for an amount alone.
    void goldenTree()
    {
        const int cabinet = RecordFixture::cabinet("Golden");
        Records::updateDescription(RecordLevel::Cabinet, cabinet, "Cab line one\nCab line two");
        const int bills = RecordFixture::drawer(cabinet, "Bills");
        RecordFixture::drawer(cabinet, "A/B");
        const RecordId ab = Records::insertDrawer({cabinet, "AB", "x"});
        RecordFixture::folder(ab, "Empty");
        const RecordId year = Records::insertFolder({bills, "2024", "", ""});
        const int report = documentWith(year, "report.pdf", "2024-03-04", "First\nSecond", 12.5);
        PageFixture::storedPage(report, 1, "page one");
        PageFixture::storedPage(report, 7, "seven a", "a.jpg");
        PageFixture::storedPage(report, 7, "seven b", "b.jpg");
        PageFixture::shortcutPage(report, TestEnvironment::root() + "/Letters/offer.pdf", "%PDF offer");
        documentWith(year, "report.txt", kNull, kNull, kNull);
        documentWith(year, "Amount only", kNull, kNull, 7.0);
        documentWith(year, "Date only", "2023-12-31", kNull, kNull);

        FakePrompt prompt;
        const QString dest = newDestination();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const ExportResult result = run(cabinet, dest);
        QLocale::setDefault(QLocale::c());

        QCOMPARE(result.PagesCopied, 4);
        QCOMPARE(prompt.messages, QStringList{"Export complete. 4 pages copied."});
        const QString c = dest + "/Golden/";
        QCOMPARE(listing(dest),
                 QStringList({"Golden/", "Golden/.VLM files.txt", "Golden/AB (2)/", "Golden/AB (2)/Drawer.txt", "Golden/AB (2)/Empty/",
                              "Golden/AB/", "Golden/Bills/", "Golden/Bills/2024/", "Golden/Bills/2024/Amount only/",
                              "Golden/Bills/2024/Amount only/Document.txt", "Golden/Bills/2024/Date only/",
                              "Golden/Bills/2024/Date only/Document.txt", "Golden/Bills/2024/Folder.txt",
                              "Golden/Bills/2024/report (2)/", "Golden/Bills/2024/report/",
                              "Golden/Bills/2024/report/Document.txt", "Golden/Bills/2024/report/Page 1.jpg",
                              "Golden/Bills/2024/report/Page 7 (2).jpg", "Golden/Bills/2024/report/Page 7.jpg",
                              "Golden/Bills/2024/report/offer.pdf", "Golden/Cabinet.txt", "Golden/VLM.txt"}));
        QCOMPARE(TestFiles::read(c + "VLM.txt"),
                 QByteArray("*** DO NOT DELETE THIS FILE ***\r\nVellumark\r\nCabinet exported: 2024-05-06 07:08:09\r\n"));
        QCOMPARE(TestFiles::read(c + "Cabinet.txt"), QByteArray("[Description]\r\nCab line one|Cab line two\r\n"));
        QCOMPARE(TestFiles::read(c + "AB (2)/Drawer.txt"), QByteArray("[Description]\r\nx\r\n"));
        QCOMPARE(TestFiles::read(c + "Bills/2024/Folder.txt"), QByteArray("[Description]\r\n\r\n"));
        QCOMPARE(TestFiles::read(c + "Bills/2024/report/Document.txt"),
                 QByteArray("[DateOnDocument]\r\n2024-03-04\r\n\r\n[Description]\r\nFirst|Second\r\n\r\n"
                            "[Amount]\r\n12.5\r\n"));
        QCOMPARE(TestFiles::read(c + "Bills/2024/Amount only/Document.txt"),
                 QByteArray("[DateOnDocument]\r\n\r\n\r\n[Description]\r\n\r\n\r\n[Amount]\r\n7\r\n"));
        QCOMPARE(TestFiles::read(c + "Bills/2024/Date only/Document.txt"),
                 QByteArray("[DateOnDocument]\r\n2023-12-31\r\n\r\n[Description]\r\n\r\n\r\n[Amount]\r\n\r\n"));
        QCOMPARE(TestFiles::read(c + "Bills/2024/report/Page 7.jpg"), QByteArray("seven a"));
        QCOMPARE(TestFiles::read(c + "Bills/2024/report/Page 7 (2).jpg"), QByteArray("seven b"));
        QCOMPARE(TestFiles::read(c + "Bills/2024/report/offer.pdf"), QByteArray("%PDF offer"));
        // The record names every file written and every directory made
        // (ending in "/"), one CR LF line each.
        QStringList recorded = QString::fromUtf8(TestFiles::read(c + ".VLM files.txt")).split("\r\n");
        QCOMPARE(recorded.takeLast(), QString());
        recorded.sort();
        QCOMPARE(recorded, listing(c).filter(QRegularExpression("^[^.]")));
    }

    // A destination with full stops in its path, not there yet: every
    // level is made, the empty ones too, and the page arrives.
    void destinationWithDot()
    {
        const int cabinet = RecordFixture::cabinet("Cab.inet");
        RecordFixture::drawer(cabinet, "Empty drawer");
        const int doc = RecordFixture::document(RecordFixture::folder(RecordFixture::drawer(cabinet, "v1.2"), "F.x"),
                                                "Doc");
        PageFixture::storedPage(doc, 1, "bytes");
        FakePrompt prompt;
        const QString dest = newDestination("back.up") + "/exp 2.0";
        QCOMPARE(run(cabinet, dest).PagesCopied, 1);
        QVERIFY(QFileInfo(dest + "/Cabinet/Empty drawer").isDir());
        QCOMPARE(TestFiles::read(dest + "/Cabinet/v12/Fx/Doc/Page 1.jpg"), QByteArray("bytes"));
    }

    // A full disk on a page: the partial file goes, the next disk is asked for, and OK copies the page again
    // at the same path; a second full disk asks for #3; Cancel ends with
    // the pages copied so far.
    void diskFull_data()
    {
        QTest::addColumn<QList<int>>("fullPages");
        QTest::addColumn<QList<Prompt::DiskAnswer>>("answers");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<int>("copied");
        QTest::addColumn<QString>("ending");
        using A = Prompt::DiskAnswer;
        QTest::newRow("OK on the next disk") << QList<int>{3} << QList<A>{A::Ok}
                                             << QStringList{"Please insert disk #2"} << 5 << "complete";
        QTest::newRow("a second full disk") << QList<int>{3, 5} << QList<A>{A::Ok, A::Ok}
                                            << QStringList{"Please insert disk #2", "Please insert disk #3"} << 5
                                            << "complete";
        QTest::newRow("Cancel") << QList<int>{3} << QList<A>{A::Cancel} << QStringList{"Please insert disk #2"} << 2
                                << "cancelled";
    }
    void diskFull()
    {
        QFETCH(QList<int>, fullPages);
        QFETCH(QList<Prompt::DiskAnswer>, answers);
        const int cabinet = PageFixture::cabinetOfPages("Span", "D", 5, 100);
        const QString dest = newDestination();
        const QString doc = dest + "/Span/D/F/G/";
        QDir().mkpath(doc);
        SmallDisks disks;
        for (int n : fullPages)
            disks.addFullTarget(QStringLiteral("%1Page %2.jpg").arg(doc).arg(n));
        FakePrompt prompt;
        prompt.diskAnswers = answers;
        const ExportResult result = run(cabinet, dest, &disks);
        QTEST(prompt.questions, "questions");
        QTEST(result.PagesCopied, "copied");
        QFETCH(QString, ending);
        QCOMPARE(prompt.messages, QStringList{QStringLiteral("Export %1. %2 pages copied.").arg(ending).arg(result.PagesCopied)});
        for (int n = 1; n <= result.PagesCopied; ++n) {
            const QFileInfo page(QStringLiteral("%1Page %2.jpg").arg(doc).arg(n));
            QVERIFY(!page.isSymLink());
            QCOMPARE(page.size(), 100);
        }
        // The link that stood for the full disk is gone in every case.
        QVERIFY(!QFileInfo(QStringLiteral("%1Page 3.jpg").arg(doc)).isSymLink());
    }

    // A page that fits on no disk ends the export with its reason instead of
    // asking for one disk after another; so does a write the file system
    // refuses for its size (FAT's 4 GiB, here a size limit): no disk helps.
    void fileFitsNoDisk_data()
    {
        QTest::addColumn<bool>("sizeLimit");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("code");
        QTest::newRow("larger than an empty disk") << false << 1 << ENOSPC;
        QTest::newRow("refused for its size") << true << 0 << EFBIG;
    }
    void fileFitsNoDisk()
    {
        QFETCH(bool, sizeLimit);
        const int cabinet = PageFixture::cabinetOfPages("Span", "D", 2, 5000);
        const QString dest = newDestination();
        const QString second = newDestination("second disk");
        QDir().mkpath(second);
        SmallDisks disks;
        disks.addDisk(dest, sizeLimit ? 1 << 20 : 6000);
        disks.addDisk(second, 4000);
        FakePrompt prompt;
        prompt.diskAnswers = {Prompt::DiskAnswer::ChooseFolder, Prompt::DiskAnswer::ChooseFolder};
        prompt.folders = {second, second};
        ExportResult result;
        {
            std::unique_ptr<FileSizeLimit> limit(sizeLimit ? new FileSizeLimit(4096) : nullptr);
            result = run(cabinet, dest, &disks);
        }
        QTEST(int(prompt.questions.size()), "questions");
        QVERIFY(result.failed);
        QCOMPARE(result.PagesCopied, sizeLimit ? 0 : 1);
        QCOMPARE(prompt.kinds.value(prompt.kinds.size() - 2), FakePrompt::Kind::Error);
        QFETCH(int, code);
        QVERIFY(prompt.messages.value(prompt.messages.size() - 2).startsWith(QStringLiteral("Error # %1 ").arg(code)));
        // The file that did not fit is named, with the system's reason.
        if (!sizeLimit)
            QVERIFY2(QRegularExpression("^Error # 28 .*/Page \\d\\.jpg does not fit on an empty disk "
                                        "\\(No space left on device\\)\\.$")
                         .match(prompt.messages.value(prompt.messages.size() - 2))
                         .hasMatch(),
                     qPrintable(prompt.messages.value(prompt.messages.size() - 2)));
        QCOMPARE(prompt.messages.constLast(),
                 QStringLiteral("Export stopped by an error. %1 pages copied.").arg(result.PagesCopied));
    }

    // A database failure ends the export with its error, and the end says
    // that it stopped.
    void databaseFailure()
    {
        const RecordId cabinet = PageFixture::cabinetOfPages("Span", "D", 2, 100);
        DbConnection::execute("ALTER TABLE Page RENAME TO Gone", {});
        FakePrompt prompt;
        const ExportResult result = run(cabinet, newDestination());
        QVERIFY(result.failed);
        QCOMPARE(prompt.kinds.constFirst(), FakePrompt::Kind::Error);
        QCOMPARE(prompt.messages.constLast(), QString("Export stopped by an error. 0 pages copied."));
    }

    // A link placed in the destination where the export puts a directory
    // or a file is never written through: the cabinet's folder a link
    // stops the export with an error, a directory level below it that is a
    // link is passed over and named, a details file that is a link is replaced
    // by the file itself, a page goes beside a link at its name (the record
    // names no such link) under the next copy of its name, and what the
    // link points at stays as it was.
    void linkInDestination_data()
    {
        QTest::addColumn<QString>("link");      // relative to the destination
        QTest::addColumn<bool>("directory");    // the link stands for a directory
        QTest::addColumn<QString>("writtenAs"); // where the file goes, when not at the link
        QTest::newRow("cabinet directory") << "Span" << true << "";
        QTest::newRow("document directory") << "Span/D/F/G" << true << "";
        QTest::newRow("marker file") << "Span/VLM.txt" << false << "";
        QTest::newRow("page file") << "Span/D/F/G/Page 1.jpg" << false << "Span/D/F/G/Page 1 (2).jpg";
    }
    void linkInDestination()
    {
        QFETCH(QString, link);
        QFETCH(bool, directory);
        QFETCH(QString, writtenAs);
        const int cabinet = PageFixture::cabinetOfPages("Span", "D", 1, 10);
        const QString dest = newDestination();
        const QString elsewhere = newDestination("elsewhere");
        const QString victim = elsewhere + "/victim.txt";
        QVERIFY(QDir().mkpath(elsewhere));
        TestFiles::write(victim, "precious");
        const QString linkPath = dest + "/" + link;
        QVERIFY(QDir().mkpath(QFileInfo(linkPath).absolutePath()));
        QVERIFY(QFile::link(directory ? elsewhere : victim, linkPath));
        FakePrompt prompt;
        const ExportResult result = run(cabinet, dest);
        QCOMPARE(listing(elsewhere), QStringList{"victim.txt"});
        QCOMPARE(TestFiles::read(victim), QByteArray("precious"));
        QCOMPARE(result.PagesCopied, directory ? 0 : 1);
        // Without the cabinet's own folder the export stops with an error.
        const bool cabinetFolder = link == "Span";
        QCOMPARE(result.failed, cabinetFolder);
        QCOMPARE(result.skipped.size(), directory && !cabinetFolder ? 1 : 0);
        if (cabinetFolder) {
            QVERIFY(QFileInfo(linkPath).isSymLink());
            QCOMPARE(prompt.kinds.constFirst(), FakePrompt::Kind::Error);
            QCOMPARE(prompt.messages.constLast(), QString("Export stopped by an error. 0 pages copied."));
        } else if (directory) {
            QVERIFY(QFileInfo(linkPath).isSymLink());
            QVERIFY(result.skipped.constFirst().startsWith(link + ": "));
            QCOMPARE(prompt.kinds.constLast(), FakePrompt::Kind::Warning);
        } else {
            const QString written = writtenAs.isEmpty() ? linkPath : dest + "/" + writtenAs;
            QCOMPARE(QFileInfo(linkPath).isSymLink(), !writtenAs.isEmpty());
            QVERIFY(!QFileInfo(written).isSymLink());
            QVERIFY(QFileInfo(written).isFile());
            QCOMPARE(prompt.messages, QStringList{"Export complete. 1 pages copied."});
        }
    }

    // A page copies only its own file: a crafted Filename naming the
    // database, a file of the data folder, a file in the working folder or
    // one outside the cabinet's storage path is not copied and is named at
    // the end; the other pages are exported as usual.
    void craftedSourceRefused_data()
    {
        QTest::addColumn<QString>("filename");  // "%" the data folder, "@" the test root
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("link");      // when set, the Filename is a link to it
        QTest::newRow("the database") << "%/vlm.mdb" << "N" << "";
        QTest::newRow("the database by a shortcut") << "%/vlm.mdb" << "Y" << "";
        QTest::newRow("the backup by a shortcut") << "%/vlm.bak" << "Y" << "";
        QTest::newRow("a link to the database") << "@/outside/notes.pdf" << "Y" << "%/vlm.mdb";
        QTest::newRow("the working folder") << "x.jpg" << "N" << "";
        QTest::newRow("the working folder by a shortcut") << "x.pdf" << "Y" << "";
        QTest::newRow("outside the storage path") << "@/outside/x.jpg" << "N" << "";
        QTest::newRow("parent steps") << "%/Store/../../outside/x.jpg" << "N" << "";
    }
    void craftedSourceRefused()
    {
        QFETCH(QString, filename);
        QFETCH(QString, shortcut);
        QFETCH(QString, link);
        const auto expand = [](QString path) {
            return path.replace("%", DataFolder::path()).replace("@", TestEnvironment::root());
        };
        RecordId doc = 0;
        const int cabinet = PageFixture::cabinetOfPages("Span", "D", 1, 10, &doc);
        QVERIFY(QDir().mkpath(expand("%/Store")));
        RecordFixture::setStorageFolder(cabinet, expand("%/Store"));
        QVERIFY(QDir().mkpath(expand("@/cwd")));
        QVERIFY(QDir().mkpath(expand("@/outside")));
        for (const char *name : {"@/cwd/x.jpg", "@/cwd/x.pdf", "@/outside/x.jpg", "%/vlm.bak"})
            TestFiles::write(expand(name), "secret");
        const QString source = expand(filename);
        if (!link.isEmpty()) {
            QFile::remove(source);
            QVERIFY(QFile::link(expand(link), source));
        }
        RecordFixture::insert("INSERT INTO Page (DocumentId, Name, PageNumber, Filename, ShortcutYN)"
                              " VALUES (?, 'crafted', 9, ?, ?)",
                              {doc, source, shortcut});
        FakePrompt prompt;
        const QString dest = newDestination();
        const QString oldCwd = QDir::currentPath();
        QDir::setCurrent(expand("@/cwd"));
        const ExportResult result = run(cabinet, dest);
        QDir::setCurrent(oldCwd);
        QCOMPARE(result.PagesCopied, 1);
        QCOMPARE(listing(dest + "/Span/D/F/G"), QStringList{"Page 1.jpg"});
        QCOMPARE(result.refused, QStringList{source});
        QCOMPARE(prompt.messages.size(), 2);
        QCOMPARE(prompt.messages.constFirst(), QStringLiteral("Export complete. 1 pages copied."));
        QCOMPARE(prompt.kinds.constLast(), FakePrompt::Kind::Warning);
        QVERIFY2(prompt.messages.constLast().contains(source), qPrintable(prompt.messages.constLast()));
    }

    // A page whose file is gone is passed over and not counted, and the bar
    // still moves for it.
    void missingPageFile()
    {
        RecordId doc = 0;
        const RecordId cabinet = PageFixture::cabinetOfPages("Span", "D", 3, 10, &doc);
        QVERIFY(QFile::remove(PagePaths::GetDefaultPageFilePath(
            DbConnection::queryValue("SELECT PageId FROM Page WHERE PageNumber = 2").toLongLong())));
        FakePrompt prompt;
        RecordingExchangeProgress progress;
        const QString dest = newDestination();
        QCOMPARE(run(cabinet, dest, nullptr, &progress).PagesCopied, 2);
        QCOMPARE(progress.ranges.constLast(), qMakePair(1, 4));
        // The count, then one step a page; the bar ends full.
        QCOMPARE(progress.steps.size(), 4);
        QCOMPARE(progress.stops, 1);
        QCOMPARE(progress.value, 4);
        QVERIFY(!QFileInfo::exists(dest + "/Span/D/F/G/Page 2.jpg"));
    }

    // A cabinet without pages: only Yes writes its tree; every answer ends
    // with the count of 0.
    void emptyCabinet_data()
    {
        QTest::addColumn<Prompt::Answer>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("Yes") << Prompt::Answer::Yes << true;
        QTest::newRow("No") << Prompt::Answer::No << false;
        QTest::newRow("Cancel") << Prompt::Answer::Cancel << false;
    }
    void emptyCabinet()
    {
        QFETCH(Prompt::Answer, answer);
        QFETCH(bool, written);
        const int cabinet = RecordFixture::cabinet("Empty");
        RecordFixture::folder(RecordFixture::drawer(cabinet, "D"), "F");
        FakePrompt prompt;
        prompt.answers3 = {answer};
        const QString dest = newDestination();
        run(cabinet, dest);
        QCOMPARE(prompt.questions, QStringList{"There are no images in this cabinet.  Export an empty cabinet?"});
        QCOMPARE(prompt.messages, QStringList{"Export complete. 0 pages copied."});
        QCOMPARE(listing(dest), written ? QStringList({"Empty/", "Empty/.VLM files.txt", "Empty/D/", "Empty/D/F/", "Empty/VLM.txt"})
                                        : QStringList());
    }

    // Cancel confirmed in the dialog after the second page: nothing more
    // is written, and the end message says the export was cancelled and
    // how many pages went out.
    void cancelMidWalk()
    {
        const int cabinet = PageFixture::cabinetOfPages("Span", "D", 4, 100);
        RecordFixture::drawer(cabinet, "Later drawer");
        FakePrompt prompt;
        // The first step counts the cabinet; pages follow.
        RecordingExchangeProgress progress(3);
        const QString dest = newDestination();
        const ExportResult result = run(cabinet, dest, nullptr, &progress);
        QVERIFY(result.cancelled);
        QCOMPARE(result.PagesCopied, 2);
        QCOMPARE(listing(dest + "/Span/D/F/G"), QStringList({"Page 1.jpg", "Page 2.jpg"}));
        QVERIFY(!QFileInfo::exists(dest + "/Span/Later drawer"));
        QCOMPARE(prompt.messages, QStringList{"Export cancelled. 2 pages copied."});
    }

    // The yearly backup into one folder: export, move two pages to another
    // document, delete one, export again. Yes clears the earlier export
    // first, so the tree holds the cabinet as it is and imports back as it;
    // No keeps the earlier files beside the new ones; Cancel writes nothing
    // and reports nothing. A user's file inside the tree stays every time.
    void exportAgain_data()
    {
        QTest::addColumn<Prompt::Answer>("answer");
        QTest::addColumn<int>("filesOfG");
        QTest::addColumn<int>("filesOfH");
        QTest::newRow("Yes") << Prompt::Answer::Yes << 22 << 3;
        QTest::newRow("No") << Prompt::Answer::No << 25 << 3;
        QTest::newRow("Cancel") << Prompt::Answer::Cancel << 25 << 1;
    }
    void exportAgain()
    {
        QFETCH(Prompt::Answer, answer);
        QFETCH(int, filesOfG);
        QFETCH(int, filesOfH);
        const RecordId cabinet = RecordFixture::cabinet("Yearly");
        const RecordId folder = RecordFixture::folder(RecordFixture::drawer(cabinet, "D"), "F");
        const RecordId g = RecordFixture::document(folder, "G");
        const RecordId h = RecordFixture::document(folder, "H");
        QList<RecordId> pagesOfG;
        for (int n = 1; n <= 25; ++n)
            pagesOfG << PageFixture::storedPage(g, n, uniqueJpeg(n));
        PageFixture::storedPage(h, 1, uniqueJpeg(100));
        const QString dest = newDestination();
        FakePrompt prompt;
        QCOMPARE(run(cabinet, dest).PagesCopied, 26);
        const QString mine = dest + "/Yearly/D/F/G/Originals/mine.txt";
        TestFiles::writeFile(mine, "my own notes");

        DbConnection::execute("UPDATE Page SET DocumentId = ?, PageNumber = 2 WHERE PageId = ?", {h, pagesOfG.at(23)});
        DbConnection::execute("UPDATE Page SET DocumentId = ?, PageNumber = 3 WHERE PageId = ?", {h, pagesOfG.at(24)});
        QVERIFY(Deletes::deletePages({pagesOfG.at(22)}).unremovedFiles.isEmpty());
        prompt.messages.clear();
        prompt.answers3 = {answer};
        const ExportResult again = run(cabinet, dest);

        QCOMPARE(prompt.questions, QStringList{PreviousExport::question(dest + "/Yearly")});
        QCOMPARE(again.declined, answer == Prompt::Answer::Cancel);
        QCOMPARE(prompt.messages, answer == Prompt::Answer::Cancel ? QStringList()
                                                                   : QStringList{"Export complete. 25 pages copied."});
        QStringList expectedG = pageNames(filesOfG) << "Originals/" << "Originals/mine.txt";
        expectedG.sort();
        QCOMPARE(listing(dest + "/Yearly/D/F/G"), expectedG);
        QCOMPARE(listing(dest + "/Yearly/D/F/H"), pageNames(filesOfH));
        QCOMPARE(TestFiles::read(mine), QByteArray("my own notes"));
        if (answer != Prompt::Answer::Yes)
            return;

        // Read back into a fresh archive, the tree gives the cabinet's pages.
        const QStringList expected = pagesOf(cabinet);
        QCOMPARE(expected.size(), 25);
        TestEnvironment::openFreshDatabase();
        const RecordId fresh = RecordFixture::cabinet("Yearly");
        const CabinetImport::TreeImportResult imported = CabinetImport::ImportCabinetTree(fresh, dest + "/Yearly", 1);
        QVERIFY(!imported.cancelled);
        QCOMPARE(pagesOf(fresh), expected);
    }

    // Yes over an earlier export removes what it wrote and nothing else: by
    // its record, every file it names that is still there (a user's file,
    // even one named like a page, stays); without a record, nothing but the
    // marker, so the earlier export's page that is gone since stays too. A
    // Cancel meanwhile is honoured once the removal is done, and the end
    // says the earlier files went and none were written; a removal that
    // fails leaves the marker, so the next export asks again, and the end
    // says the export stopped.
    void exportOverEarlier_data()
    {
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<QString>("trouble");   // "cancel" or "read-only"
        QTest::addColumn<QStringList>("exported");
        QTest::addColumn<QString>("ending");
        const QStringList tree{".VLM files.txt", "D/F/G/Page 1.jpg", "D/F/G/Page 2.jpg", "VLM.txt"};
        QTest::newRow("its record") << true << "" << tree << "Export complete. 2 pages copied.";
        QTest::newRow("no record") << false << "" << (QStringList(tree) << "D/F/G/Page 3.jpg")
                                   << "Export complete. 2 pages copied.";
        QTest::newRow("Cancel") << true << "cancel" << QStringList()
                                << "Export cancelled. The earlier export's files were removed and none were written.";
        QTest::newRow("removal fails") << true << "read-only" << (QStringList(tree) << "D/F/G/Page 3.jpg")
                                       << "Export stopped by an error. 0 pages copied.";
    }
    void exportOverEarlier()
    {
        QFETCH(bool, recorded);
        QFETCH(QString, trouble);
        QFETCH(QStringList, exported);
        const RecordId cabinet = PageFixture::cabinetOfPages("Span", "D", 3, 100);
        const QString dest = newDestination();
        const QString c = dest + "/Span/";
        FakePrompt prompt;
        QCOMPARE(run(cabinet, dest).PagesCopied, 3);
        QStringList users{"my notes.odt", "D/my notes.odt", "D/F/my notes.odt", "D/F/G/my notes.odt", "D/F/G/Page 9.jpg"};
        for (const QString &user : users)
            TestFiles::writeFile(c + user, "mine");
        if (!recorded)
            QVERIFY(QFile::remove(c + ".VLM files.txt"));
        QVERIFY(Deletes::deletePages({DbConnection::queryValue("SELECT MAX(PageId) FROM Page").toLongLong()})
                    .unremovedFiles.isEmpty());
        std::unique_ptr<ReadOnlyFolder> locked(trouble == "read-only" ? new ReadOnlyFolder(c + "D/F/G") : nullptr);
        if (locked && !locked->holds())
            QSKIP("A folder cannot be made read-only here.");
        RecordingExchangeProgress progress;
        progress.cancelAtCaption = trouble == "cancel" ? "Remove file" : "";
        prompt.answers3 = {Prompt::Answer::Yes};
        prompt.answers = {true};
        run(cabinet, dest, nullptr, &progress);
        locked.reset();

        QCOMPARE(prompt.questions.constLast(), PreviousExport::question(dest + "/Span", recorded));
        QTEST(prompt.messages.constLast(), "ending");
        QStringList expected = users + exported + QStringList{"D/", "D/F/", "D/F/G/"};
        expected.sort();
        QCOMPARE(listing(c), expected);
        QCOMPARE(PreviousExport::find(dest, "Span").has_value(), exported.contains("VLM.txt"));
    }

    // A page never goes out over a file that the record does not name (a
    // user's, or a folder): it takes the next copy of its name, which
    // imports as the same page, and the file stays as it is; over its own
    // files (Yes or No) and into a folder no export used alike. Over an
    // earlier export without a record, whose files cannot be told from
    // others, a file of its name is replaced, as the question says.
    void pageNameTakenByAnotherFile_data()
    {
        QTest::addColumn<QString>("earlier");   // "recorded", "unrecorded" or "none"
        QTest::addColumn<Prompt::Answer>("answer");
        QTest::addColumn<QString>("other");     // what lies at "Page 3.jpg" before; "/" ends a folder
        QTest::addColumn<QString>("writtenAs");
        const QString free = "Page 3 (2).jpg";
        QTest::newRow("Yes over its record") << "recorded" << Prompt::Answer::Yes << "Page 3.jpg" << free;
        QTest::newRow("No over its record") << "recorded" << Prompt::Answer::No << "Page 3.jpg" << free;
        QTest::newRow("no earlier export") << "none" << Prompt::Answer::Yes << "Page 3.jpg" << free;
        QTest::newRow("a folder of that name") << "none" << Prompt::Answer::Yes << "Page 3.jpg/" << free;
        QTest::newRow("earlier export without a record")
            << "unrecorded" << Prompt::Answer::Yes << "Page 3.jpg" << "Page 3.jpg";
    }
    void pageNameTakenByAnotherFile()
    {
        QFETCH(QString, earlier);
        QFETCH(Prompt::Answer, answer);
        QFETCH(QString, other);
        QFETCH(QString, writtenAs);
        RecordId doc = -1;
        const RecordId cabinet = PageFixture::cabinetOfPages("Span", "D", 2, 100, &doc);
        const QString dest = newDestination();
        const QString g = dest + "/Span/D/F/G/";
        FakePrompt prompt;
        if (earlier != "none")
            QCOMPARE(run(cabinet, dest).PagesCopied, 2);
        if (earlier == "unrecorded")
            QVERIFY(QFile::remove(dest + "/Span/" + CabinetTree::RecordFileName));
        const QByteArray page3(100, 'z');
        PageFixture::storedPage(doc, 3, page3);
        if (other.endsWith('/'))
            QVERIFY(QDir().mkpath(g + other));
        else
            TestFiles::writeFile(g + other, "mine");
        prompt.answers3 = {answer};
        prompt.answers = {true};

        QCOMPARE(run(cabinet, dest).PagesCopied, 3);

        QStringList expected{"Page 1.jpg", "Page 2.jpg", other, writtenAs};
        expected.removeDuplicates();
        expected.sort();
        QCOMPARE(listing(g), expected);
        QCOMPARE(TestFiles::read(g + writtenAs), page3);
        if (writtenAs != other && !other.endsWith('/'))
            QCOMPARE(TestFiles::read(g + other), QByteArray("mine"));
    }

    // A cabinet folder that cannot be made (a file in its place, a disk
    // that takes no writes) writes nothing and ends as an error, never as
    // a complete export of no pages.
    void cabinetFolderNotMade_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::newRow("a file in its place") << "file";
        QTest::newRow("a read-only disk") << "read-only";
    }
    void cabinetFolderNotMade()
    {
        QFETCH(QString, trouble);
        const RecordId cabinet = PageFixture::cabinetOfPages("Span", "D", 2, 100);
        const QString dest = newDestination();
        QVERIFY(QDir().mkpath(dest));
        if (trouble == "file")
            TestFiles::write(dest + "/Span", "mine");
        std::unique_ptr<ReadOnlyFolder> locked(trouble == "read-only" ? new ReadOnlyFolder(dest) : nullptr);
        if (locked && !locked->holds())
            QSKIP("A folder cannot be made read-only here.");
        FakePrompt prompt;
        const ExportResult result = run(cabinet, dest);
        locked.reset();
        QVERIFY(result.failed);
        QCOMPARE(result.PagesCopied, 0);
        QCOMPARE(prompt.kinds.constFirst(), FakePrompt::Kind::Error);
        QVERIFY(prompt.messages.constFirst().startsWith("Error # "));
        QCOMPARE(prompt.messages.constLast(), QString("Export stopped by an error. 0 pages copied."));
        QCOMPARE(listing(dest), trouble == "file" ? QStringList{"Span"} : QStringList());
    }

    // Every file the export makes is named by a record already on the
    // disk (written, synced and renamed over the last, its folder synced),
    // so a power cut at any point leaves no file the record does not name;
    // the record is written in steps, a few for a long export, and at the
    // end names what was written and nothing more.
    void recordAheadOfFiles_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("earlier");   // "none", "cleared", "kept" or "unrecorded"
        QTest::addColumn<int>("maxSteps");      // record syncs at most
        QTest::newRow("a first export") << 3 << "none" << 3;
        QTest::newRow("over an earlier one, cleared") << 3 << "cleared" << 3;
        QTest::newRow("over an earlier one, kept") << 3 << "kept" << 3;
        QTest::newRow("over an earlier one without a record") << 3 << "unrecorded" << 3;
        QTest::newRow("a long export") << 600 << "none" << 7;
    }
    void recordAheadOfFiles()
    {
        QFETCH(int, pages);
        QFETCH(QString, earlier);
        RecordId doc = 0;
        const RecordId cabinet = PageFixture::cabinetOfPages("Span", "D", pages, 10, &doc);
        const QString dest = newDestination();
        const QString c = dest + "/Span/";
        FakePrompt prompt;
        if (earlier != "none") {
            QCOMPARE(run(cabinet, dest).PagesCopied, pages);
            PageFixture::storedPage(RecordFixture::document(RecordFixture::folder(RecordFixture::drawer(cabinet, "E"), "F"), "H"), 1, QByteArray(10, 'n'));
        }
        if (earlier == "unrecorded")
            QVERIFY(QFile::remove(c + CabinetTree::RecordFileName));
        RecordOrderCopier copier(c);
        ExportOptions options;
        options.copier = &copier;
        options.now = kNow;
        options.previous = earlier == "kept" ? Previous::Keep : Previous::Clear;
        const ExportResult result = ExportCabinet(cabinet, dest, options);
        QCOMPARE(result.PagesCopied, pages + (earlier == "none" ? 0 : 1));
        QCOMPARE(copier.unnamed, QStringList());
        QFETCH(int, maxSteps);
        QVERIFY2(copier.recordSyncs <= maxSteps, qPrintable(QString::number(copier.recordSyncs)));
        QByteArray record;
        QCOMPARE(ExportRecord::read(c + CabinetTree::RecordFileName, &record), 0);
        QStringList tree = listing(c);
        tree.removeOne(CabinetTree::RecordFileName);
        // Folders that were there before are not the export's to name.
        if (earlier == "unrecorded") {
            for (const QString &before : QStringList{"D/", "D/F/", "D/F/G/"})
                tree.removeOne(before);
        }
        QStringList named = ExportRecord::paths(record).values();
        named.sort();
        QCOMPARE(named, tree);
    }

    // What an export killed between naming its new record and the rename
    // left in the cabinet folder goes with the next export into it; a
    // file or link of another name, or of that name elsewhere, stays.
    void killedExportsRecordRemoved_data()
    {
        QTest::addColumn<QString>("name");      // below the cabinet folder
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("removed");
        QTest::newRow("the record's temporary") << ".VLM files.txt.Ab3dE9" << false << true;
        QTest::newRow("a suffix of five") << ".VLM files.txt.Ab3dE" << false << false;
        QTest::newRow("another suffix") << ".VLM files.txt.bak" << false << false;
        QTest::newRow("a link so named") << ".VLM files.txt.Ab3dE9" << true << false;
        QTest::newRow("in a drawer's folder") << "D/.VLM files.txt.Ab3dE9" << false << false;
    }
    void killedExportsRecordRemoved()
    {
        QFETCH(QString, name);
        QFETCH(bool, link);
        const RecordId cabinet = PageFixture::cabinetOfPages("Span", "D", 1, 10);
        const QString dest = newDestination();
        const QString c = dest + "/Span/";
        FakePrompt prompt;
        QCOMPARE(run(cabinet, dest).PagesCopied, 1);
        if (link)
            QVERIFY(QFile::link(c + "VLM.txt", c + name));
        else
            TestFiles::write(c + name, "written before the kill");
        TestFiles::setAge(c + name, -3600);
        prompt.answers3 = {Prompt::Answer::Yes};
        QCOMPARE(run(cabinet, dest).PagesCopied, 1);
        QFETCH(bool, removed);
        QCOMPARE(PathFacts::kindOf(c + name) == PathFacts::Kind::Missing, removed);
    }

    // A drawer named like the page store is passed over by the clearing,
    // and its files stay named in the record: exported again, they are
    // the export's own and replaced, never doubled beside.
    void drawerNamedLikePageStore()
    {
        const RecordId cabinet = RecordFixture::cabinet("Span");
        const RecordId drawer = RecordFixture::drawer(cabinet, "Pages");
        const RecordId doc = RecordFixture::document(RecordFixture::folder(drawer, "F"), "G");
        PageFixture::storedPage(doc, 1, QByteArray(100, 'a'));
        const QString dest = newDestination();
        FakePrompt prompt;
        QCOMPARE(run(cabinet, dest).PagesCopied, 1);
        for (int again = 0; again < 2; ++again) {
            prompt.answers3 = {Prompt::Answer::Yes};
            QCOMPARE(run(cabinet, dest).PagesCopied, 1);
        }
        QCOMPARE(listing(dest + "/Span/Pages/F/G"), QStringList{"Page 1.jpg"});
    }

    // Clearing an earlier export never follows a link and removes only what
    // its record names: a link standing for a page file goes and what it
    // points at stays; a drawer that is a link is not entered; the user's
    // files beside the cabinet's, drawer's and folder's contents, hidden
    // ones, one the record does not name and those of a directory inside a
    // document stay, even when named like an export's files; a document
    // directory left empty goes.
    void clearingKeepsWhatExportDidNotWrite()
    {
        const QString dest = newDestination();
        const QString c = dest + "/Cab/";
        const QString elsewhere = newDestination("elsewhere");
        TestFiles::writeFile(elsewhere + "/victim.jpg", "precious");
        TestFiles::writeFile(elsewhere + "/Drawer.txt", "precious");
        TestFiles::writeFile(elsewhere + "/F/G/Page 1.jpg", "precious");
        QByteArray record;
        for (const char *exported : {"vlm.TXT", "Cabinet.txt", "D/Drawer.txt", "D/F/Folder.txt", "D/F/G/Document.txt",
                                     "D/F/G/Page 1.jpg", "D/F/G/Page 1 (2).jpg", "D/F/G/offer.pdf",
                                     "D/F/Gone/Page 4.jpg"}) {
            TestFiles::writeFile(c + exported, "old");
            if (QByteArray(exported) != "D/F/G/offer.pdf")
                record += ExportRecord::line(exported);
        }
        TestFiles::writeFile(c + ".VLM files.txt", record + ExportRecord::line("D/F/G/Page 2.jpg"));
        QVERIFY(QFile::link(elsewhere + "/victim.jpg", c + "D/F/G/Page 2.jpg"));
        QVERIFY(QFile::link(elsewhere, c + "Linked drawer"));
        const QStringList users{"README.txt", "D/notes.txt", "D/F/Drawer.txt", "D/F/list.csv",
                                "D/F/G/.directory", "D/F/G/Originals/scan.tif", "D/F/G/Folder.txt"};
        for (const QString &user : users)
            TestFiles::writeFile(c + user, "user");

        QCOMPARE(PreviousExport::find(dest, "Cab"), std::optional<QString>(dest + "/Cab"));
        QStringList steps;
        const PreviousExport::Cleared cleared =
            PreviousExport::clear(dest + "/Cab", [&](const QString &relative) { steps << relative; });
        QVERIFY(!cleared.error);
        QCOMPARE(cleared.removed, 11);   // ten files and links, the record among them, and the directory "Gone"
        QCOMPARE(listing(dest + "/Cab"),
                 QStringList({"D/", "D/F/", "D/F/Drawer.txt", "D/F/G/", "D/F/G/.directory", "D/F/G/Folder.txt",
                              "D/F/G/Originals/", "D/F/G/Originals/scan.tif", "D/F/G/offer.pdf", "D/F/list.csv", "D/notes.txt",
                              "Linked drawer/", "README.txt"}));
        QCOMPARE(listing(elsewhere), QStringList({"Drawer.txt", "F/", "F/G/", "F/G/Page 1.jpg", "victim.jpg"}));
        for (const QString &file : {elsewhere + "/victim.jpg", elsewhere + "/Drawer.txt", elsewhere + "/F/G/Page 1.jpg"})
            QCOMPARE(TestFiles::read(file), QByteArray("precious"));
        QVERIFY(steps.contains("D/F/G/Page 2.jpg"));
        // Without its marker the folder holds no earlier export; a cabinet
        // folder that is a link holds none either.
        QVERIFY(!PreviousExport::find(dest, "Cab"));
        QVERIFY(QFile::link(dest + "/Cab", dest + "/Linked cabinet"));
        TestFiles::writeFile(c + "VLM.txt", "marker");
        QVERIFY(PreviousExport::find(dest, "Cab"));
        QVERIFY(!PreviousExport::find(dest, "Linked cabinet"));
    }
};

VLM_TEST_GUILESS_MAIN(CabinetExportTest)
#include "CabinetExportTest.moc"
