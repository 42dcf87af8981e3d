#include "imaging/JpegEnd.h"

#include "tests/support/TestImages.h"

#include <QtTest>

namespace {

// bytes with junk put right after the body of the first Huffman table
// segment that follows the first scan: between two segments, where no
// scan's data runs.
QByteArray strayBytesAfterAScan(const QByteArray &bytes, const QByteArray &junk)
{
    const qsizetype firstScan = bytes.indexOf("\xFF\xDA");
    const qsizetype table = bytes.indexOf("\xFF\xC4", firstScan + 2);
    if (firstScan < 0 || table < 0)
        return QByteArray();
    const int length = uchar(bytes[table + 2]) << 8 | uchar(bytes[table + 3]);
    QByteArray strayed = bytes;
    strayed.insert(table + 2 + length, junk);
    return strayed;
}

} // namespace

class JpegEndTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsEarly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("early");
        const QImage page = TestImages::filled(QSize(400, 300), QColor(10, 120, 60));
        const QByteArray whole = TestImages::baselineJpeg(page, TestImages::Sampling::Half);
        const QByteArray progressive = TestImages::progressiveJpeg(page, TestImages::Sampling::Half);
        // A camera's EXIF segment holds a whole small JPEG, start and end included.
        const QByteArray exif = "Exif" + QByteArray(2, '\0') + TestImages::baselineJpeg(page.scaled(32, 24),
                                                                                       TestImages::Sampling::Half);
        const QByteArray camera = whole.left(2) + "\xFF\xE1" + char((exif.size() + 2) >> 8)
                                  + char((exif.size() + 2) & 0xFF) + exif + whole.mid(2);
        // A writer's stray bytes between two segments: libjpeg passes over
        // them to the next marker with a warning and decodes the image whole.
        const QByteArray strayed = strayBytesAfterAScan(progressive, QByteArray("\x01\x02\x03", 3));
        QTest::newRow("camera JPEG, whole") << camera << false;
        QTest::newRow("camera JPEG cut in its scan") << camera.chopped(whole.size() / 4) << true;
        QTest::newRow("progressive, whole") << progressive << false;
        QTest::newRow("progressive cut before a scan") << progressive.left(progressive.lastIndexOf("\xFF\xDA"))
                                                       << true;
        QTest::newRow("progressive, 3 stray bytes between two segments") << strayed << false;
        QTest::newRow("stray bytes holding a stuffed zero")
            << strayBytesAfterAScan(progressive, QByteArray("\x01\xFF\x00\x02", 4)) << false;
        QTest::newRow("stray bytes, then cut before a scan") << strayed.left(strayed.lastIndexOf("\xFF\xDA"))
                                                             << true;
        QTest::newRow("stray bytes to the end, no end marker") << strayed.left(strayed.indexOf("\x01\x02\x03") + 3)
                                                               << true;
    }
    // A JPEG ends early only when its bytes stop before its end-of-image
    // marker: its image data cut short, not bytes between its segments
    // that the decoder passes over; the markers of a thumbnail inside a
    // segment are not its own.
    void endsEarly()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isEmpty());
        QTEST(JpegEnd::endsEarly(bytes), "early");
    }
};

QTEST_GUILESS_MAIN(JpegEndTest)
#include "JpegEndTest.moc"
