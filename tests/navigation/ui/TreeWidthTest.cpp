#include "navigation/ui/TreeWidth.h"

#include "platform/Settings.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QScreen>
#include <QSplitter>
#include <QtTest>

namespace {

// A splitter of two panes, 800 pixels wide, shown.
struct TwoPanes : QSplitter
{
    TwoPanes()
    {
        addWidget(new QWidget);
        addWidget(new QWidget);
        resize(800, 400);
        show();
    }
};

} // namespace

// The tree's width kept in twips between runs.
class TreeWidthTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TestEnvironment::freshDataFolder(); }

    // A stored width gives the tree its pixels; none, or one that is no
    // usable number, gives the default width (-1 below), which suits the
    // tree's font, up to half the screen's width. The tree keeps its
    // width when the window is resized.
    void restore_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("treePixels");
        QTest::newRow("none stored") << QString() << -1;
        QTest::newRow("stored") << "4500" << 300;
        QTest::newRow("spaces around") << " 1500 " << 100;
        QTest::newRow("fraction") << "1515.5" << 101;
        QTest::newRow("not a number") << "wide" << -1;
        QTest::newRow("zero") << "0" << -1;
        QTest::newRow("negative") << "-1500" << -1;
        QTest::newRow("too large") << "1e8" << -1;
    }
    void restore()
    {
        QFETCH(QString, stored);
        QFETCH(int, treePixels);
        if (!stored.isNull())
            Settings::setValue("tvwMainWidth", stored);
        TwoPanes splitter;
        QVERIFY(QTest::qWaitForWindowExposed(&splitter));
        // The window's width is the room the splitter shares out.
        const int room = splitter.width() - splitter.handleWidth();
        TreeWidth::restore(&splitter, room);
        const int screen = splitter.screen()->availableGeometry().width();
        QCOMPARE(splitter.sizes().first(),
                 treePixels < 0 ? qMin(TreeWidth::defaultPixels(splitter.widget(0)), screen / 2) : treePixels);
        // A wider window widens the right-hand side only.
        const int tree = splitter.sizes().first();
        splitter.resize(splitter.width() + 200, splitter.height());
        QCOMPARE(splitter.sizes().first(), tree);
    }

    void saveStoresTwips()
    {
        TwoPanes splitter;
        QVERIFY(QTest::qWaitForWindowExposed(&splitter));
        splitter.setSizes({150, splitter.width() - splitter.handleWidth() - 150});
        TreeWidth::save(&splitter);
        QCOMPARE(Settings::value("tvwMainWidth"), QStringLiteral("2250"));
    }

    void minimumPaneIsThousandTwips() { QCOMPARE(TreeWidth::minimumPanePixels(), 66); }
};

VLM_TEST_MAIN(TreeWidthTest)
#include "TreeWidthTest.moc"
