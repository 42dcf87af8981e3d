#include "imaging/print/frmPrintDocument.h"
#include "imaging/ui/frmPageView.h"
#include "navigation/PageClipboard.h"
#include "navigation/ui/LevelList.h"
#include "navigation/ui/NavShownNode.h"
#include "navigation/ui/NavTree.h"
#include "navigation/ui/PagePane.h"
#include "navigation/ui/frmNavTree.h"
#include "platform/DbConnection.h"
#include "platform/Settings.h"
#include "store/NodeKeys.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/NavWindowFixture.h"
#include "tests/support/RecordFixture.h"
#include "tests/support/SaneTestDevice.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>

using namespace RecordFixture;

namespace {

// Counts the mouse events any widget of the program is sent.
class MouseCounter : public QObject
{
public:
    int events = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            ++events;
            break;
        case QEvent::ContextMenu:
            if (static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse)
                ++events;
            break;
        default:
            break;
        }
        return false;
    }
};

// The type menus of the bar, by the node type they serve.
const char *const kTypeMenus[] = {"mnuPopupRoot", "mnuPopupCabinet", "mnuPopupDrawer", "mnuPopupFolder",
                                  "mnuPopupDocument"};

} // namespace

// checkShown, ending the case at its first failure.
#define CHECK_SHOWN(expected, menu)                                                                          \
    do {                                                                                                     \
        checkShown(expected, menu);                                                                          \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

// The right-hand side and the menu bar show the tree's selected node, and
// the commands act on it, however the selection moved: an Add, a search, a
// delete, the keys, a right-click.
class NavSelectionTest : public NavWindowFixture
{
    Q_OBJECT

    int m_cabinet = 0;
    int m_drawer = 0;
    int m_folder = 0;
    int m_march = 0;
    int m_april = 0;
    int m_aprilPage = 0;

    PagePane *pane() const { return m_window->pagePane(); }

    static int pagesOf(int document)
    {
        return DbConnection::queryValue("SELECT count(*) FROM Page WHERE DocumentId = ?", {document}).toInt();
    }
    static int idOf(const char *table, const QString &name)
    {
        return DbConnection::queryValue(QStringLiteral("SELECT %1Id FROM %1 WHERE Name = ?").arg(QLatin1String(table)),
                                        {name})
            .toInt();
    }

    // The node on show is the selected one, with its type's menu alone on
    // the bar (none for an empty menu name).
    void checkShown(const QString &expected, const QString &menu)
    {
        QTRY_COMPARE(m_window->shownKey(), tree()->selectedKey());
        QCOMPARE(m_window->shownKey(), expected);
        for (const char *m : kTypeMenus)
            QVERIFY2(onBar(m) == (menu == QLatin1String(m)), m);
    }

    // Answers the named dialog's name box with the keyboard alone.
    static void nameByKeys(const char *dialog, const QString &name)
    {
        DialogDriver::whenShown(dialog, [name](QDialog *d) {
            QLineEdit *box = DialogDriver::box(d, "txtName");
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, name);
            QTest::keyClick(box, Qt::Key_Return);
        });
    }

    // The document Document > Print Document opens its dialog for; 0 for
    // none.
    int printTarget()
    {
        int target = 0;
        DialogDriver::whenShown("frmPrintDocument", [&target](QDialog *d) {
            target = int(static_cast<frmPrintDocument *>(d)->DocumentId);
            d->reject();
        });
        action("mnuPopupDocumentPrint")->trigger();
        return target;
    }

    // Ctrl+S through the window, as a user presses it.
    void scanKey()
    {
        QVERIFY(activate());
        QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
    }

    // Presses key in the focused control until target has the focus. The
    // window is made active first: offscreen, a closed dialog leaves no
    // window active.
    bool tabTo(QWidget *target, Qt::Key key = Qt::Key_Tab)
    {
        if (!activate() || !QApplication::focusWidget())
            return false;
        for (int i = 0; i < 20 && !target->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), key);
        return target->hasFocus();
    }

    // Right-clicks a node as the window system does (the press selects it,
    // the menu opens on the press) and chooses an item of its menu.
    void rightClickAndChoose(const QString &nodeKey, const char *actionName)
    {
        const QPoint at = tree()->visualItemRect(tree()->node(nodeKey)).center();
        QTest::mousePress(tree()->viewport(), Qt::RightButton, Qt::NoModifier, at);
        chooseFromContextMenu(tree(), at, actionName);
    }

    // Searches for the keywords through Ctrl+F and the Find dialog, with
    // the keyboard alone.
    void findByKeys(const QString &keywords)
    {
        DialogDriver::whenShown("frmFind", [keywords](QDialog *d) {
            QLineEdit *box = DialogDriver::box(d, "txtKeywords");
            box->setText(keywords);
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier);
    }

    // Moves the selection the way a row of eachWayShowsTheSelectedNode
    // names, from the start node on show; expected is set to the node that
    // is then to be on show.
    void moveSelection(const QString &way, const QHash<QString, QString> &starts, const QString &start,
                       const QString &added, QString &expected)
    {
        const char *dialogs[] = {"frmCabinet", "frmDrawer", "frmFolder", "frmDocument"};
        int printedByPopup = 0;
        expected = QStringLiteral("ROOTFOUND");
        if (way == "Insert") {
            const int level = int(QStringList{"CAB", "DRW", "FLD", "DOC"}.indexOf(added));
            nameByKeys(dialogs[level], "Added");
            QTest::keyClick(tree(), Qt::Key_Insert);
            const char *tables[] = {"Cabinet", "Drawer", "Folder", "Document"};
            expected = key(qPrintable(added), idOf(tables[level], "Added"));
        } else if (way == "Find") {
            findByKeys("April");
        } else if (way == "Down" || way == "Enter") {
            QTest::keyClick(tree(), Qt::Key_Down);
            // Nothing is listed on the way.
            QCOMPARE(m_window->shownKey(), starts[start]);
            if (way == "Enter") {
                QTest::keyClick(tree(), Qt::Key_Return);
                QCOMPARE(m_window->shownKey(), tree()->selectedKey());
            }
            expected = key("DOC", m_april);
        } else if (way == "right-click") {
            DialogDriver::whenOpened("frmPrintDocument", [&printedByPopup](QDialog *d) {
                printedByPopup = int(static_cast<frmPrintDocument *>(d)->DocumentId);
                d->reject();
            });
            rightClickAndChoose(key("DOC", m_april), "mnuPopupDocumentPrint");
            QCOMPARE(printedByPopup, m_april);
            expected = key("DOC", m_april);
        } else if (way == "Delete") {
            // The deleted node's parent comes on show.
            m_prompt->answers3 = {Prompt::Answer::Yes};
            QTest::keyClick(tree(), Qt::Key_Delete);
            const QStringList chain{"ROOT", "CAB", "DRW", "FLD", "DOC"};
            expected = starts[chain[chain.indexOf(start) - 1]];
        }
    }

    // The node on show is the expected one with its menu; Ctrl+S scans
    // into it and Print Document prints it when it is a document, and a
    // node that takes no page refuses the scan.
    void checkCommandsActOnShown(const QString &expected)
    {
        // The menu of the node on show, by its type.
        const QHash<QString, QString> menus{{"CAB", "mnuPopupCabinet"},
                                            {"DRW", "mnuPopupDrawer"},
                                            {"FLD", "mnuPopupFolder"},
                                            {"DOC", "mnuPopupDocument"}};
        const QString type = expected.left(3);
        checkShown(expected, expected == "ROOT" ? QStringLiteral("mnuPopupRoot") : menus.value(type));

        m_prompt->messages.clear();
        if (type == "DOC") {
            // Ctrl+S scans into the document on show, and Print Document
            // prints it.
            const int document = int(NodeKeys::parseKey(expected)->id);
            const int before = pagesOf(document);
            scanKey();
            QTRY_COMPARE(pagesOf(document), before + 1);
            QCOMPARE(printTarget(), document);
        } else if (type != "FLD") {
            // Nothing is scanned into a node that takes no page.
            scanKey();
            QCOMPARE(m_prompt->messages, QStringList{"Please click on a folder or document to scan to."});
        }
    }

    // Insert at each level from the root down, each new node named with
    // the keys: "Finances", "Banks", "Statements", "January".
    void insertEachLevelByKeys()
    {
        const struct
        {
            const char *dialog;
            const char *name;
            const char *type;
            const char *menu;
        } levels[] = {{"frmCabinet", "Finances", "CAB", "mnuPopupCabinet"},
                      {"frmDrawer", "Banks", "DRW", "mnuPopupDrawer"},
                      {"frmFolder", "Statements", "FLD", "mnuPopupFolder"},
                      {"frmDocument", "January", "DOC", "mnuPopupDocument"}};
        const char *tables[] = {"Cabinet", "Drawer", "Folder", "Document"};
        for (int i = 0; i < 4; ++i) {
            nameByKeys(levels[i].dialog, levels[i].name);
            QTest::keyClick(tree(), Qt::Key_Insert);
            CHECK_SHOWN(key(levels[i].type, idOf(tables[i], levels[i].name)), levels[i].menu);
        }
    }

    // Inserts "February" beside the document "January" on show and moves
    // January's page there with the keys; february is set to its id.
    void movePageByKeys(int january, int &february)
    {
        nameByKeys("frmDocument", "February");
        tree()->setFocus();
        QTest::keyClick(tree(), Qt::Key_Insert);
        february = idOf("Document", "February");
        CHECK_SHOWN(key("DOC", february), "mnuPopupDocument");
        QTest::keyClick(tree(), Qt::Key_Down);  // "January" sorts after "February"
        QTest::keyClick(tree(), Qt::Key_Return);
        CHECK_SHOWN(key("DOC", january), "mnuPopupDocument");
        QAbstractItemView *thumbs = pane()->lvwThumb();
        QVERIFY(tabTo(thumbs));
        QTest::keyClick(thumbs, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(thumbs, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(PageClipboard::cutList().CutPageCount(), 1);
        QVERIFY(tabTo(tree(), Qt::Key_Backtab));
        QTest::keyClick(tree(), Qt::Key_Up);
        QTest::keyClick(tree(), Qt::Key_Return);
        CHECK_SHOWN(key("DOC", february), "mnuPopupDocument");
        QVERIFY(tabTo(thumbs));
        QTest::keyClick(thumbs, Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(pagesOf(february), 1);
        QCOMPARE(pagesOf(january), 0);
        QCOMPARE(pane()->model()->rowCount(), 1);
    }

    // Searches for "February" and opens its found document with the keys.
    void openFoundByKeys(int february)
    {
        findByKeys("February");
        CHECK_SHOWN("ROOTFOUND", "");
        QVERIFY(tabTo(tree(), Qt::Key_Backtab));
        const QString found = key("FDC", february);
        for (int i = 0; i < 5 && tree()->selectedKey() != found; ++i)
            QTest::keyClick(tree(), Qt::Key_Down);
        QTest::keyClick(tree(), Qt::Key_Return);
        CHECK_SHOWN(found, "");
        QCOMPARE(pane()->documentId(), february);
        QCOMPARE(pane()->model()->rowCount(), 1);
    }

private Q_SLOTS:
    void init()
    {
        NavWindowFixture::init();
        SaneTestDevice::configure();
        Settings::setValue("SetupScanSettings", "True");
        Settings::setValue("TWAINSource", "test:0");
        Settings::setValue("TWAINADF", "N");
        Settings::setValue("TWAINImageType", "document");
        Settings::setValue("DocScanType", "Grayscale");
        Settings::setValue("DocDPIOverride", "75");
        Settings::setValue("AfterScan", "RETURN");
        m_cabinet = cabinet("Home");
        m_drawer = drawer(m_cabinet, "Bills");
        m_folder = folder(m_drawer, "Power");
        m_march = document(m_folder, "March");
        m_april = document(m_folder, "April");
        jpegPage(m_march, 1);
        m_aprilPage = int(jpegPage(m_april, 1));
    }

    // Each way the selection moves brings its node on show with its menu;
    // Ctrl+S scans into it and Print Document prints it when it is a
    // document. Each starts with another node on show.
    void eachWayShowsTheSelectedNode_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("added");  // the type Insert adds
        QTest::newRow("Insert on the root") << "Insert" << "ROOT" << "CAB";
        QTest::newRow("Insert on a cabinet") << "Insert" << "CAB" << "DRW";
        QTest::newRow("Insert on a drawer") << "Insert" << "DRW" << "FLD";
        QTest::newRow("Insert on a folder") << "Insert" << "FLD" << "DOC";
        QTest::newRow("Insert on a document") << "Insert" << "DOC" << "DOC";
        QTest::newRow("Find") << "Find" << "DOC" << "";
        QTest::newRow("Down, then a pause") << "Down" << "FLD" << "";
        QTest::newRow("Down, then Enter") << "Enter" << "FLD" << "";
        QTest::newRow("right-click, Print Document") << "right-click" << "DOC" << "";
        QTest::newRow("Delete of the document on show") << "Delete" << "DOC" << "";
        QTest::newRow("Delete of the folder on show") << "Delete" << "FLD" << "";
        QTest::newRow("Delete of the drawer on show") << "Delete" << "DRW" << "";
        QTest::newRow("Delete of the cabinet on show") << "Delete" << "CAB" << "";
    }
    void eachWayShowsTheSelectedNode()
    {
        QFETCH(QString, way);
        QFETCH(QString, start);
        QFETCH(QString, added);
        load();
        const QHash<QString, QString> starts{{"ROOT", "ROOT"},
                                             {"CAB", key("CAB", m_cabinet)},
                                             {"DRW", key("DRW", m_drawer)},
                                             {"FLD", key("FLD", m_folder)},
                                             {"DOC", key("DOC", m_march)}};
        show(starts[start]);
        tree()->expandNode(starts[start]);
        QVERIFY(activate());
        tree()->setFocus();
        QString expected;
        moveSelection(way, starts, start, added, expected);
        if (QTest::currentTestFailed())
            return;
        checkCommandsActOnShown(expected);
    }

    // Holding Down lists nothing on the way: only the node the keys stop on
    // comes on show, once they pause.
    void heldDownShowsOnlyWhereItStops()
    {
        load();
        show(key("FLD", m_folder));
        tree()->expandNode(key("FLD", m_folder));
        tree()->setFocus();
        QTest::keyClick(tree(), Qt::Key_Up);
        QTest::keyClick(tree(), Qt::Key_Down);
        QTest::keyClick(tree(), Qt::Key_Down);
        QCOMPARE(m_window->shownKey(), key("FLD", m_folder));
        QCOMPARE(tree()->selectedKey(), key("DOC", m_april));
        QTest::qWait(NavShownNode::KeyPauseMs / 2);
        QCOMPARE(m_window->shownKey(), key("FLD", m_folder));
        checkShown(key("DOC", m_april), "mnuPopupDocument");
        QCOMPARE(pane()->documentId(), m_april);
    }

    // A menu's access key pressed in the pause after a move with the keys
    // opens the menu of the node the keys stopped on, not the one of the
    // node on show before.
    void accessKeyInThePauseOpensTheSelectedNodesMenu()
    {
        load();
        show(key("DOC", m_april));  // "April" is the folder's first document
        QVERIFY(activate());
        tree()->setFocus();
        QTest::keyClick(tree(), Qt::Key_Up);
        QCOMPARE(m_window->shownKey(), key("DOC", m_april));
        QTest::keyClick(tree(), Qt::Key_O, Qt::AltModifier);  // "F&older"
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("mnuPopupFolder"));
        menu->close();
        checkShown(key("FLD", m_folder), "mnuPopupFolder");
    }

    // A press on the right-hand side in the pause after a move with the
    // keys acts on what was drawn there: the tree's selection goes back to
    // the node on show and nothing else is listed. A press on the bar opens
    // the menu of the node the keys stopped on.
    void pressInThePauseActsOnWhatWasDrawn_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("press");
        QTest::newRow("list, press") << "list" << "press";
        QTest::newRow("list, double-click") << "list" << "double-click";
        QTest::newRow("list, right-click Delete") << "list" << "Delete";
        QTest::newRow("pane, press") << "pane" << "press";
        QTest::newRow("pane, double-click") << "pane" << "double-click";
        QTest::newRow("pane, right-click Delete") << "pane" << "Delete";
        QTest::newRow("menu bar, press") << "bar" << "press";
    }
    void pressInThePauseActsOnWhatWasDrawn()
    {
        QFETCH(QString, where);
        QFETCH(QString, press);
        // Bills lists Gas and Power; Gas's documents would take their places.
        const int gas = folder(m_drawer, "Gas");
        document(gas, "June");
        document(gas, "May");
        load();
        QVERIFY(activate());
        const bool inList = where == "list";
        const QString drawn = inList ? key("DRW", m_drawer) : key("DOC", m_april);
        show(drawn);
        tree()->expandNode(drawn);
        tree()->setFocus();
        // Down: Gas below Bills, March below April; Up: Power above April.
        QTest::keyClick(tree(), where == "bar" ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(m_window->shownKey(), drawn);
        if (where == "bar") {
            QMenuBar *bar = m_window->menuBar();
            QAction *documentMenu = m_window->findChild<QMenu *>("mnuPopupDocument")->menuAction();
            QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(documentMenu).center());
            QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            const QString name = menu ? menu->objectName() : QString();
            if (menu)
                menu->close();
            QCOMPARE(name, QStringLiteral("mnuPopupFolder"));
            CHECK_SHOWN(key("FLD", m_folder), "mnuPopupFolder");
            return;
        }
        QAbstractItemView *view = inList ? static_cast<QAbstractItemView *>(list()) : pane()->lvwThumb();
        const QPoint at = inList ? list()->visualItemRect(list()->entry(key("FLD", m_folder))).center()
                                 : view->visualRect(view->model()->index(0, 0)).center();
        QString opened;
        if (press == "Delete") {
            m_prompt->answers3 = {Prompt::Answer::Yes};
            QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
            chooseFromContextMenu(view, at, inList ? "mnuPopupFolderDelete" : "mnuPopupPageDelete");
        } else {
            if (!inList && press == "double-click")
                DialogDriver::whenOpened("frmPageView", [&opened](QDialog *d) { opened = static_cast<frmPageView *>(d)->Key; });
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            // The window system's double-click: a click, then the second press.
            if (press == "double-click")
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }
        // The node the keys stopped on never comes on show.
        QTest::qWait(NavShownNode::KeyPauseMs * 2);
        if (inList && press == "double-click") {
            CHECK_SHOWN(key("FLD", m_folder), "mnuPopupFolder");
            QCOMPARE(list()->keys(), (QStringList{key("DOC", m_april), key("DOC", m_march)}));
            return;
        }
        CHECK_SHOWN(drawn, inList ? "mnuPopupDrawer" : "mnuPopupDocument");
        QCOMPARE(DbConnection::queryValue("SELECT count(*) FROM Document WHERE FolderId = ?", {gas}).toInt(), 2);
        if (inList) {
            QCOMPARE(list()->keys().contains(key("FLD", m_folder)), press != "Delete");
            QCOMPARE(idOf("Folder", "Power"), press == "Delete" ? 0 : m_folder);
            return;
        }
        QCOMPARE(pagesOf(m_march), 1);
        QCOMPARE(pagesOf(m_april), press == "Delete" ? 0 : 1);
        QCOMPARE(opened, press == "double-click" ? key("PAG", m_aprilPage) : QString());
    }

    // A search on a long tree puts "Found" at the top of the tree, its
    // found nodes in view, and the first entry of the list selected with the
    // focus: Enter opens it.
    void findShowsItsBranchAndSelectsItsFirstEntry()
    {
        for (int i = 1; i <= 40; ++i)
            drawer(cabinet(QStringLiteral("Archive %1").arg(i, 2, 10, QLatin1Char('0'))), "Old");
        load();
        QVERIFY(activate());
        tree()->setFocus();
        findByKeys("April");
        CHECK_SHOWN("ROOTFOUND", "");
        const QRect view = tree()->viewport()->rect();
        QVERIFY(view.contains(tree()->visualItemRect(tree()->node("ROOTFOUND"))));
        QVERIFY(view.contains(tree()->visualItemRect(tree()->node(key("FDC", m_april)))));

        const QString first = list()->keys().value(0);
        QVERIFY(!first.isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), list());
        QCOMPARE(list()->selectedKey(), first);
        QTest::keyClick(list(), Qt::Key_Return);
        CHECK_SHOWN(first, "");
    }

    // Leaving the tree in the pause (Tab to the list) brings the node the
    // keys stopped on to the right-hand side at once: keys there act on
    // what it shows.
    void leavingTheTreeShowsItsSelectionAtOnce()
    {
        load();
        show(key("DRW", m_drawer));
        tree()->expandNode(key("DRW", m_drawer));
        QVERIFY(activate());
        tree()->setFocus();
        QTest::keyClick(tree(), Qt::Key_Down);
        QCOMPARE(tree()->selectedKey(), key("FLD", m_folder));
        QCOMPARE(m_window->shownKey(), key("DRW", m_drawer));
        QVERIFY(tabTo(list()));
        QCOMPARE(m_window->shownKey(), key("FLD", m_folder));
        QCOMPARE(list()->count(), 2);
    }

    // A locked cabinet added or reached with the keys says it is locked and
    // asks nothing; Enter asks for the password, and a refusal leaves it
    // selected and locked.
    void lockedCabinetAsksOnlyOnEnter()
    {
        const int locked = cabinet("Vault", "pw");
        drawer(locked, "Deeds");
        load();
        // The dialogs' Add of a cabinet with a password shows it locked.
        m_window->AddCabinetToNavTree(locked, "Vault");
        checkShown(key("CAB", locked), "");
        QCOMPARE(list()->emptyText(), NavShownNode::lockedText("Vault"));
        show(key("CAB", m_cabinet));
        tree()->setFocus();
        QTest::keyClick(tree(), Qt::Key_Down);
        while (tree()->selectedKey() != key("CAB", locked) && tree()->selectedKey() != "ROOT")
            QTest::keyClick(tree(), Qt::Key_Down);
        QCOMPARE(tree()->selectedKey(), key("CAB", locked));
        checkShown(key("CAB", locked), "");
        QCOMPARE(m_prompt->passwordPrompts, 0);
        QCOMPARE(list()->count(), 0);
        QCOMPARE(list()->emptyText(), NavShownNode::lockedText("Vault"));
        QCOMPARE(m_window->position().CurrentCabinetId, -1);

        m_prompt->passwords = {QStringLiteral("wrong")};
        QTest::keyClick(tree(), Qt::Key_Return);
        QCOMPARE(m_prompt->passwordPrompts, 1);
        checkShown(key("CAB", locked), "");
        QCOMPARE(list()->emptyText(), NavShownNode::lockedText("Vault"));

        m_prompt->passwords = {QStringLiteral("pw")};
        QTest::keyClick(tree(), Qt::Key_Return);
        checkShown(key("CAB", locked), "mnuPopupCabinet");
        QCOMPARE(list()->keys(), QStringList{key("DRW", idOf("Drawer", "Deeds"))});
        QVERIFY(list()->emptyText().isEmpty());
    }

    // A cabinet built with the keyboard alone: Insert at each level, a scan,
    // a page moved to another document, a search and its found document
    // opened. At each step the node on show is the selected one, and no
    // mouse event reaches the program.
    void buildsACabinetByKeyboardAlone()
    {
        MouseCounter mouse;
        qApp->installEventFilter(&mouse);
        load();
        QVERIFY(activate());
        tree()->setFocus();
        // The root is selected at start; Home and Enter open it.
        QTest::keyClick(tree(), Qt::Key_Home);
        QTest::keyClick(tree(), Qt::Key_Return);
        CHECK_SHOWN("ROOT", "mnuPopupRoot");

        insertEachLevelByKeys();
        if (QTest::currentTestFailed())
            return;
        const int january = idOf("Document", "January");
        scanKey();
        QTRY_COMPARE(pagesOf(january), 1);
        CHECK_SHOWN(key("DOC", january), "mnuPopupDocument");
        QCOMPARE(pane()->model()->rowCount(), 1);

        int february = 0;
        movePageByKeys(january, february);
        if (QTest::currentTestFailed())
            return;
        openFoundByKeys(february);
        if (QTest::currentTestFailed())
            return;

        qApp->removeEventFilter(&mouse);
        QCOMPARE(mouse.events, 0);
    }
};

VLM_TEST_MAIN(NavSelectionTest)
#include "NavSelectionTest.moc"
