#pragma once

#include "core/RecordId.h"
#include "navigation/ui/NavTree.h"

#include <QObject>
#include <QString>
#include <QTimer>

class NavLoader;
class NavMenus;
struct NavState;
namespace Ui {
class frmNavTree;
}

// The node whose contents the navigation window's right-hand side shows:
// the level list of a root, cabinet, drawer or folder, or the page pane of
// a document. It keeps the bar's menu and the current position in step with
// that node, lists it again after changes, and finds the node of the last
// run again at start.
//
// The node on show is the tree's selected node: a selection the program
// makes is shown on the next turn of the event loop (once the code that
// made it has settled where it goes), one made with the keys after a short
// pause (holding Down lists nothing on the way), one made with the mouse
// when the button is let go or the popup closes. Enter or a click shows it
// at once. A locked cabinet selected without a click or Enter is shown as
// locked, without a password prompt.
class NavShownNode : public QObject
{
    Q_OBJECT

public:
    NavShownNode(Ui::frmNavTree &ui, NavMenus &menus, NavLoader &loader, QObject *parent);
    ~NavShownNode() override;

    // How long a selection made with the keys waits before it is shown.
    static constexpr int KeyPauseMs = 200;
    // The level list's text while a locked cabinet is on show.
    static QString lockedText(const QString &cabinetName);

    // The key of the node whose contents the list or the pane shows.
    QString key() const { return m_shownKey; }
    // True while a node's contents are being shown.
    bool isShowingNode() const { return m_nodeShowActive; }

    // Rebuilds the tree from the database; an empty cabinet table makes the
    // sample cabinet. Throws AppError.
    void buildTree();
    // Rebuilds the tree and shows its root, selected, with its menu; a
    // failure is told.
    void refreshTree();
    // Selects and lists the node selected at the last exit when it is still
    // there and its cabinet is open, then puts the position at the selection.
    // With nothing restored the root is selected and on show; a locked
    // cabinet is never asked for its password.
    void restoreLastNode(const QString &key);

    // The tree's selection moved: its node is shown now or later, as the
    // cause asks.
    void followSelection(const QString &key, NavTree::SelectionCause cause);
    // Shows the tree's selected node unless it is on show already (then
    // puts the bar's menu and the position back on it); a locked cabinet is
    // shown as locked, without a prompt; no selection shows nothing.
    void showSelected();
    // Enter on the tree: the selected node at once, asking a locked
    // cabinet's password.
    void openSelected();
    // A command is about to run: a selection still waiting to be shown is
    // shown first, so the command acts on the node on show.
    void settle();
    // The tree lost the keyboard focus. A click on the right-hand side took
    // it (the focus moves before the press arrives): what the side shows
    // stays, and the tree's selection goes back to its node, so that the
    // press acts on what was drawn there. Anything else (Tab, a dialog)
    // settles first.
    void handleTreeFocusLeft(Qt::FocusReason reason);
    // A cabinet was unlocked: when it is on show as locked, what it holds
    // comes on show.
    void cabinetOpened(const QString &key);

    // Shows what lies below a node and makes its menu the one on the bar.
    void showNode(const QString &key);
    // Lists what lies below a node in the list or the page pane.
    void listContentsOf(const QString &key);
    void showCabinets();
    void showDrawers(RecordId cabinetId);
    void showFolders(const QString &drawerKey);
    void showDocuments(const QString &folderKey);
    void showFoundItems();
    void showPages(RecordId documentId);

    // Lists the node again when it is the one on show.
    void relistIfShown(const QString &key);
    // Lists whatever is on show again.
    void relistShown();
    // Puts the position at the node on show, or resets it when there is none.
    void positionAtShownNode();
    // Takes the search results out of the tree, and out of the list or the
    // pane when they show them.
    void removeFoundBranch();
    // A record was deleted from the tree: the right-hand side follows. When
    // the node on show went with it, the record's parent is selected and on
    // show.
    void handleRecordDeleted(const QString &key, const QString &parentKey);

protected:
    // A press on the menu bar opens the menu under it while the tree keeps
    // the focus: a selection waiting to be shown brings its menu there
    // before the press arrives.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restoreChain(const QString &key);
    // Drops a show still waiting and selects the node on show again.
    void keepShown();
    // Selects the root and shows the cabinets with the root's menu.
    void showRootSelected();
    void showLevelList();
    // Records what the list or the pane shows; the bar's menu and the
    // position the bar's commands act on follow it.
    void setShownKey(const QString &key);
    // Selects the node on show again, with its position and its menu.
    void returnToShownNode();
    // Shows the contents of a root, cabinet, drawer, folder or document node
    // with its menu on the bar.
    void showNodeOfType(const QString &key);
    // The list says the cabinet is locked; no menu is on the bar and the
    // position names nothing, as no command may work in it unasked.
    void showLocked(const QString &key);
    // The right-hand side shows nothing and the bar no node's menu.
    void showNothing();
    // The bar's menu and the position for the node on show.
    void applyBarAndPosition();

    Ui::frmNavTree &m_ui;
    NavMenus &m_menus;
    NavLoader &m_loader;
    NavState &m_state;
    QString m_shownKey;
    bool m_shownLocked = false;
    bool m_nodeShowActive = false;
    bool m_following = false;
    QTimer m_follow;
};
