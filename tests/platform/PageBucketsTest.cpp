#include "platform/PageBuckets.h"

#include "tests/support/TestEnvironment.h"

#include <QtTest>

#include <string>

class PageBucketsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bucketOfId_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("folder");
        QTest::newRow("first page") << qint64(1) << "0000000";
        QTest::newRow("last of the first thousand") << qint64(999) << "0000000";
        QTest::newRow("a thousand") << qint64(1000) << "0000001";
        QTest::newRow("ten digits") << qint64(9'999'999'999) << "9999999";
        QTest::newRow("eleven digits: its first seven") << qint64(12'345'678'901) << "1234567";
    }
    // A page's bucket folder: the first seven digits of its id written
    // with at least ten; the key it spells reads back from the name.
    void bucketOfId()
    {
        QFETCH(qint64, id);
        QFETCH(QString, folder);
        QCOMPARE(PageBuckets::folderOf(id), folder);
        QCOMPARE(PageBuckets::keyOfName(folder), PageBuckets::keyOf(id));
        QVERIFY(PageBuckets::isName(folder.toStdString()));
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bucket");
        QTest::newRow("seven digits") << "0000012" << true;
        QTest::newRow("six digits") << "000001" << false;
        QTest::newRow("eight digits") << "00000012" << false;
        QTest::newRow("a letter") << "000001a" << false;
        QTest::newRow("Arabic-Indic digits") << QString(7, QChar(0x0661)) << false;
    }
    // Only seven ASCII digits name a bucket folder, as text or as bytes.
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, bucket);
        QCOMPARE(PageBuckets::keyOfName(name) >= 0, bucket);
        const QByteArray bytes = name.toUtf8();
        QCOMPARE(PageBuckets::isName(std::string_view(bytes.constData(), size_t(bytes.size()))), bucket);
    }

    void fileNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<qint64>("key");   // the bucket it lies in
        QTest::addColumn<int>("kind");     // PageBuckets::FileKind
        QTest::addColumn<qint64>("id");
        const int other = int(PageBuckets::FileKind::Other);
        const int image = int(PageBuckets::FileKind::Image);
        const int copy = int(PageBuckets::FileKind::Copy);
        const int temporary = int(PageBuckets::FileKind::Temporary);
        QTest::newRow("page image") << QByteArray("1234.jpg") << qint64(1) << image << qint64(1234);
        QTest::newRow("copy of a file without extension") << QByteArray("1234") << qint64(1) << copy << qint64(1234);
        QTest::newRow("copy of a PDF") << QByteArray("1234.pdf") << qint64(1) << copy << qint64(1234);
        // A tree import keeps the dot of "report." as its extension.
        QTest::newRow("copy of a name ending in a dot") << QByteArray("1234.") << qint64(1) << copy << qint64(1234);
        // Judged on the bytes: the program writes its images ".jpg".
        QTest::newRow("capital JPG, a copy's name") << QByteArray("1234.JPG") << qint64(1) << copy << qint64(1234);
        QTest::newRow("temporary") << QByteArray("1234.jpg.Ab3dE9") << qint64(1) << temporary << qint64(1234);
        QTest::newRow("temporary, suffix of five") << QByteArray("1234.jpg.Ab3dE") << qint64(1) << other << qint64(0);
        QTest::newRow("temporary of a capital JPG") << QByteArray("1234.JPG.Ab3dE9") << qint64(1) << other << qint64(0);
        QTest::newRow("two extensions") << QByteArray("1234.tar.gz") << qint64(1) << other << qint64(0);
        QTest::newRow("zero in front") << QByteArray("01234.jpg") << qint64(1) << other << qint64(0);
        QTest::newRow("hidden file") << QByteArray(".jpg") << qint64(0) << other << qint64(0);
        QTest::newRow("words") << QByteArray("12a.jpg") << qint64(0) << other << qint64(0);
        QTest::newRow("too large for an id") << QByteArray("99999999999999999999.jpg") << qint64(9999999) << other
                                             << qint64(0);
        QTest::newRow("another bucket's page") << QByteArray("1500.jpg") << qint64(0) << other << qint64(0);
        QTest::newRow("extension not valid UTF-8") << QByteArray("1234.caf\xe9") << qint64(1) << copy << qint64(1234);
    }
    // The one reading of a file's name inside a bucket folder.
    void fileNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(qint64, key);
        const PageBuckets::FileName read =
            PageBuckets::readFileName(std::string_view(name.constData(), size_t(name.size())), key);
        QTEST(int(read.kind), "kind");
        QTEST(read.id, "id");
    }
};

VLM_TEST_GUILESS_MAIN(PageBucketsTest)
#include "PageBucketsTest.moc"
