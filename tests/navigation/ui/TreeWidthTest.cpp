#include "navigation/ui/TreeWidth.h"

#include "platform/Settings.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>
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
    // tree's font, up to a third of the room.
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
        QCOMPARE(splitter.sizes().first(),
                 treePixels < 0 ? qMin(TreeWidth::defaultPixels(splitter.widget(0)), room / 3) : treePixels);
    }

    // The default width holds a name of 30 characters on a document, the
    // deepest node, whatever the font's size; a narrow window gives the
    // tree a third of its width at most.
    void defaultFitsLongNames_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("9 pt") << 9;
        QTest::newRow("14 pt") << 14;
    }
    void defaultFitsLongNames()
    {
        QFETCH(int, pointSize);
        QTreeWidget tree;
        QFont font = tree.font();
        font.setPointSize(pointSize);
        tree.setFont(font);
        tree.setIconSize(QSize(16, 16));
        tree.header()->hide();
        tree.header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        QTreeWidgetItem *node = new QTreeWidgetItem(&tree, {QStringLiteral("File Cabinets")});
        for (int level = 0; level < 4; ++level) {
            node = new QTreeWidgetItem(node, {QStringLiteral("Household Equipment Statements")});
            node->setIcon(0, QIcon(QPixmap(16, 16)));
        }
        tree.expandAll();
        tree.resize(TreeWidth::defaultPixels(&tree), 400);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // A name too long for the view would scroll it sideways.
        QCoreApplication::processEvents();
        QVERIFY(tree.header()->sectionSize(0) > 0);
        QCOMPARE(tree.horizontalScrollBar()->maximum(), 0);

        Settings::remove("tvwMainWidth");
        TwoPanes narrow;
        narrow.resize(300, 200);
        const int room = narrow.width() - narrow.handleWidth();
        QVERIFY(room / 3 < TreeWidth::defaultPixels(narrow.widget(0)));
        TreeWidth::restore(&narrow, room);
        QCOMPARE(narrow.sizes().first(), room / 3);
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
