#include "exchange/PreviousExport.h"

#include "core/RecordId.h"
#include "exchange/CabinetExport.h"
#include "exchange/CabinetTree.h"
#include "exchange/ExchangeRules.h"
#include "exchange/ExportRecord.h"
#include "platform/DataFolder.h"
#include "tests/support/BindMount.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/PageFixture.h"
#include "tests/support/RecordFixture.h"
#include "tests/support/SmallDisks.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

using TestFiles::listing;

class PreviousExportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TestEnvironment::openFreshDatabase(); }

    // Clearing an earlier export removes what its record names (the
    // folders it made once empty) and the folders that removal left empty,
    // nothing else: without a record only the marker goes, whatever the
    // names; an empty folder the user made stays; an archive's own files are never touched, and the data folder
    // is refused whole. The record is replaced, never written in place, so
    // a backup snapshot's hard link to it keeps its lines; it goes, unless
    // it names what was passed over for an archive's name (a drawer
    // "Pages"), which it goes on naming alone.
    void clearing_data()
    {
        QTest::addColumn<QString>("place");          // "tree": a folder of its own; "data": the data folder
        QTest::addColumn<QStringList>("files");      // laid out first; "/" ends a folder
        QTest::addColumn<bool>("withRecord");
        QTest::addColumn<QStringList>("recorded");   // the record's lines
        QTest::addColumn<QStringList>("left");       // the listing after; unused when refused
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("recordLeft");   // the record's lines after; none: it is gone
        const QStringList exported{"VLM.txt", "D/F/G/Page 1.jpg"};
        QTest::newRow("hard-linked record")
            << "tree" << QStringList{"VLM.txt", "D/F/G/Page 1.jpg", "D/notes.txt"} << true << exported
            << QStringList{"D/", "D/notes.txt"} << false << QStringList();
        QTest::newRow("marker without record")
            << "tree"
            << QStringList{"VLM.txt", "Cabinet.txt", "D/Drawer.txt", "D/F/G/Document.txt", "D/F/G/Page 1.jpg",
                           "D/F/G/Page 2 (2).jpg"}
            << false << QStringList()
            << QStringList{"Cabinet.txt", "D/", "D/Drawer.txt", "D/F/", "D/F/G/", "D/F/G/Document.txt",
                           "D/F/G/Page 1.jpg", "D/F/G/Page 2 (2).jpg"}
            << false << QStringList();
        QTest::newRow("user's empty folders")
            << "tree" << QStringList{"VLM.txt", "My Empty Drawer/", "D/F/Empty document/", "D/F/G/Page 1.jpg"}
            << true << exported << QStringList{"D/", "D/F/", "D/F/Empty document/", "My Empty Drawer/"} << false
            << QStringList();
        QTest::newRow("folders the export made")
            << "tree" << QStringList{"VLM.txt", "Gone drawer/", "D/F/Empty document/", "D/notes.txt", "My Empty Drawer/"}
            << true << QStringList{"VLM.txt", "Gone drawer/", "D/", "D/F/", "D/F/Empty document/"}
            << QStringList{"D/", "D/notes.txt", "My Empty Drawer/"} << false << QStringList();
        QTest::newRow("an old archive's files")
            << "tree"
            << QStringList{"VLM.txt", "vlm.mdb", "vlm.mdb-journal", "vlm.lock", "Pages/0000000/1.jpg",
                           "Thumbs/0000000/1.jpg", "D/F/G/Page 1.jpg"}
            << true
            << QStringList{"VLM.txt", "vlm.mdb", "vlm.mdb-journal", "vlm.lock", "Pages/0000000/1.jpg",
                           "Thumbs/0000000/1.jpg", "D/F/G/Page 1.jpg"}
            << QStringList{".VLM files.txt", "Pages/", "Pages/0000000/", "Pages/0000000/1.jpg", "Thumbs/",
                           "Thumbs/0000000/", "Thumbs/0000000/1.jpg", "vlm.lock", "vlm.mdb", "vlm.mdb-journal"}
            << false
            << QStringList{"Pages/0000000/1.jpg", "Thumbs/0000000/1.jpg", "vlm.lock", "vlm.mdb", "vlm.mdb-journal"};
        QTest::newRow("a drawer named like the page store")
            << "tree" << QStringList{"VLM.txt", "Pages/F/G/Page 1.jpg", "D/F/G/Page 1.jpg"} << true
            << QStringList{"VLM.txt", "Pages/", "Pages/F/", "Pages/F/G/", "Pages/F/G/Page 1.jpg", "D/F/G/Page 1.jpg"}
            << QStringList{".VLM files.txt", "Pages/", "Pages/F/", "Pages/F/G/", "Pages/F/G/Page 1.jpg"} << false
            << QStringList{"Pages/", "Pages/F/", "Pages/F/G/", "Pages/F/G/Page 1.jpg"};
        QTest::newRow("output at the data folder")
            << "data" << QStringList{"VLM.txt", "Pages/0000000/1.jpg"} << true
            << QStringList{"VLM.txt", "vlm.mdb", "Pages/0000000/1.jpg"} << QStringList() << true << QStringList();
    }
    void clearing()
    {
        QFETCH(QString, place);
        QFETCH(QStringList, files);
        QFETCH(bool, withRecord);
        QFETCH(QStringList, recorded);
        QFETCH(QStringList, left);
        QFETCH(bool, refused);
        QFETCH(QStringList, recordLeft);
        const QString folder = place == "data" ? DataFolder::path() : TestFiles::madeTempPath(QTest::currentDataTag());
        QVERIFY(QDir().mkpath(folder));
        for (const QString &file : files) {
            if (file.endsWith('/'))
                QVERIFY(QDir().mkpath(folder + "/" + file));
            else
                TestFiles::writeFile(folder + "/" + file, "old");
        }
        QByteArray record;
        for (const QString &line : recorded)
            record += ExportRecord::line(line);
        const QString snapshot = TestFiles::tempPath(QStringLiteral("%1 snapshot").arg(QTest::currentDataTag()));
        if (withRecord) {
            TestFiles::write(folder + "/" + CabinetTree::RecordFileName, record);
            QCOMPARE(::link(QFile::encodeName(folder + "/" + CabinetTree::RecordFileName).constData(),
                            QFile::encodeName(snapshot).constData()),
                     0);
        }
        const QStringList before = listing(folder);

        const PreviousExport::Cleared cleared = PreviousExport::clear(folder);

        QCOMPARE(cleared.error.has_value(), refused);
        if (refused)
            QCOMPARE(cleared.error->text, ExchangeRules::insideProgramMessage(DataFolder::path()));
        QCOMPARE(listing(folder), refused ? before : left);
        if (withRecord)
            QCOMPARE(TestFiles::read(snapshot), record);
        QByteArray linesLeft;
        for (const QString &line : recordLeft)
            linesLeft += ExportRecord::line(line);
        if (!refused && !recordLeft.isEmpty())
            QCOMPARE(TestFiles::read(folder + "/" + CabinetTree::RecordFileName), linesLeft);
    }

    // An export whose cabinet folder is the data folder, holds it or lies
    // inside a storage folder is refused with the data-folder message
    // naming that folder, before any question; nothing is written. A
    // folder chosen for the next disk is refused alike, and the disk is
    // asked for again.
    void exportRefusesArchiveFolder_data()
    {
        QTest::addColumn<QString>("output");    // <data>: the data folder; <storage>: a cabinet's storage folder
        QTest::addColumn<QString>("cabinet");   // <name>: named like the data folder; <parent>: like its parent
        QTest::addColumn<QString>("named");     // the folder the message names
        QTest::addColumn<int>("disk");          // the disk the output is chosen for
        QTest::newRow("is the data folder") << "<data>/.." << "<name>" << "<data>" << 1;
        QTest::newRow("holds the data folder") << "<data>/../.." << "<parent>" << "<data>" << 1;
        QTest::newRow("inside a storage folder") << "<storage>" << "Cab" << "<storage>" << 1;
        QTest::newRow("next disk at the data folder") << "<data>/.." << "<name>" << "<data>" << 2;
        QTest::newRow("next disk inside the data folder") << "<data>" << "Cab" << "<data>" << 2;
        QTest::newRow("next disk at a storage folder") << "<storage>" << "Cab" << "<storage>" << 2;
        // A bind mount names a folder with text of its own.
        QTest::newRow("a bind mount of the data folder's parent") << "<bind:parent>" << "<name>" << "<data>" << 1;
        QTest::newRow("inside a bind mount of the data folder") << "<bind:data>" << "Cab" << "<data>" << 1;
        QTest::newRow("inside a bind mount of a storage folder") << "<bind:storage>" << "Cab" << "<storage>" << 1;
        QTest::newRow("next disk at a bind mount of a storage folder") << "<bind:storage>" << "Cab" << "<storage>" << 2;
    }
    void exportRefusesArchiveFolder()
    {
        QFETCH(QString, output);
        QFETCH(QString, cabinet);
        QFETCH(QString, named);
        QFETCH(int, disk);
        const QString data = DataFolder::path();
        const QString storage = TestFiles::madeTempPath(QStringLiteral("storage %1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(storage));
        const QString parent = QFileInfo(data).absolutePath();
        cabinet.replace("<name>", QFileInfo(data).fileName()).replace("<parent>", QFileInfo(parent).fileName());
        if (CabinetTree::RemoveInvalidFileChars(cabinet) != cabinet)
            QSKIP("The test folder's name does not survive as a cabinet folder's name.");
        std::unique_ptr<BindMount> bind;
        if (output.startsWith("<bind:")) {
            const QString source = output == "<bind:parent>" ? parent : output == "<bind:data>" ? data : storage;
            bind = std::make_unique<BindMount>(source, TestFiles::madeTempPath(QStringLiteral("bind %1").arg(QTest::currentDataTag())));
            if (!bind->holds())
                QSKIP(qPrintable(bind->why()));
            output = TestFiles::tempPath(QStringLiteral("bind %1").arg(QTest::currentDataTag()));
        }
        output.replace("<data>", data).replace("<storage>", storage);
        named.replace("<data>", data).replace("<storage>", storage);
        const RecordId other = RecordFixture::cabinet("Kept elsewhere");
        RecordFixture::setStorageFolder(other, storage);
        const RecordId id = PageFixture::cabinetOfPages(cabinet, "D", 1, 4);
        const QStringList dataBefore = listing(data);
        const QStringList storageBefore = listing(storage);
        FakePrompt prompt;
        // On disk 2: the first disk is full at the page.
        const QString first = TestFiles::madeTempPath(QStringLiteral("first disk %1").arg(QTest::currentDataTag()));
        SmallDisks disks;
        disks.addFullTarget(first + "/" + cabinet + "/D/F/G/Page 1.jpg");
        prompt.diskAnswers = {Prompt::DiskAnswer::ChooseFolder, Prompt::DiskAnswer::Cancel};
        prompt.folders = {output};
        CabinetExport::ExportOptions options;
        options.copier = &disks;

        const CabinetExport::ExportResult result = CabinetExport::ExportCabinet(id, disk == 1 ? output : first, options);

        const QString refusal = ExchangeRules::insideProgramMessage(named);
        QCOMPARE(result.outputRefused, disk == 1);
        const QStringList messages{refusal, QStringLiteral("Export cancelled. 0 pages copied.")};
        const QString question = QStringLiteral("Please insert disk #2");
        QCOMPARE(prompt.messages, messages.mid(0, disk));
        QCOMPARE(prompt.kinds.constFirst(), FakePrompt::Kind::Warning);
        QCOMPARE(prompt.questions, QStringList(2 * (disk - 1), question));
        QCOMPARE(listing(data), dataBefore);
        QCOMPARE(listing(storage), storageBefore);
    }
};

VLM_TEST_GUILESS_MAIN(PreviousExportTest)
#include "PreviousExportTest.moc"
