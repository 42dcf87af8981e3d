#include "platform/StartOverMarker.h"

#include "platform/DataFolder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <unistd.h>

using Began = StartOverMarker::Began;

class StartOverMarkerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TestEnvironment::freshDataFolder(); }

    void read_data()
    {
        QTest::addColumn<QString>("standing");
        QTest::addColumn<Began>("began");
        QTest::newRow("nothing") << "" << Began::NotMarked;
        QTest::newRow("written with a database") << "with" << Began::WithDatabase;
        QTest::newRow("written without one") << "without" << Began::WithoutDatabase;
        QTest::newRow("a folder in its place") << "folder" << Began::WithoutDatabase;
        QTest::newRow("a link to a marker that says so") << "link" << Began::WithoutDatabase;
    }
    // What stands at "vlm.startover" as the next start reads it: only the
    // program's own file says a database was there.
    void read()
    {
        QFETCH(QString, standing);
        QFETCH(Began, began);
        const QString marker = DataFolder::startOverMarkerFile();
        if (standing == "with" || standing == "without") {
            StartOverMarker::write(standing == "with");
        } else if (standing == "folder") {
            QVERIFY(QDir().mkpath(marker));
        } else if (standing == "link") {
            const QString elsewhere = TestFiles::madeTempPath("marker elsewhere");
            TestFiles::write(elsewhere, "database: present\n");
            QVERIFY(QFile::link(elsewhere, marker));
        }
        QCOMPARE(StartOverMarker::read(), began);
    }

    // A new marker replaces the one before it and writes nothing through
    // it: a hard link to the old one, or the file a link in its place
    // names, keeps its bytes.
    void writeReplacesTheOldMarker_data()
    {
        QTest::addColumn<bool>("symbolic");
        QTest::newRow("hard link to the old marker") << false;
        QTest::newRow("link in the marker's place") << true;
    }
    void writeReplacesTheOldMarker()
    {
        QFETCH(bool, symbolic);
        const QString marker = DataFolder::startOverMarkerFile();
        const QString other = TestFiles::madeTempPath("other name");
        const QByteArray before = "database: none\n";
        TestFiles::write(symbolic ? other : marker, before);
        if (symbolic)
            QVERIFY(QFile::link(other, marker));
        else
            QCOMPARE(::link(QFile::encodeName(marker).constData(), QFile::encodeName(other).constData()), 0);
        StartOverMarker::write(true);
        QCOMPARE(TestFiles::read(other), before);
        QCOMPARE(StartOverMarker::read(), Began::WithDatabase);
    }

    // Removing leaves no marker, nor a new one a kill left under its
    // temporary name; a file of the user's so named stays, and removing
    // none is no failure.
    void remove()
    {
        StartOverMarker::write(false);
        const QString leftover = DataFolder::startOverMarkerFile() + ".Ab3dE9";
        const QString users = DataFolder::startOverMarkerFile() + ".notes";
        TestFiles::write(leftover, "database: none\n");
        TestFiles::write(users, "mine");
        StartOverMarker::remove();
        StartOverMarker::remove();
        QCOMPARE(StartOverMarker::read(), Began::NotMarked);
        QVERIFY(!QFile::exists(leftover));
        QVERIFY(QFile::exists(users));
    }
};

VLM_TEST_GUILESS_MAIN(StartOverMarkerTest)
#include "StartOverMarkerTest.moc"
