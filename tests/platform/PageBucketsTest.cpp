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
};

VLM_TEST_GUILESS_MAIN(PageBucketsTest)
#include "PageBucketsTest.moc"
