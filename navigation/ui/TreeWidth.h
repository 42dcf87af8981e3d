#pragma once

class QSplitter;
class QWidget;

// The width of the navigation tree, kept in AppSettings::tvwMainWidth in
// twips as it always was, and the least width of either pane.
namespace TreeWidth {

// The least width, in pixels, of the tree and of the right-hand side.
int minimumPanePixels();
// The width the tree opens with while no width of the user's is stored:
// room for a name of about 30 characters of the tree's font on a document,
// the deepest node, with its indentation, icon, frame and a vertical
// scroll bar.
int defaultPixels(const QWidget *tree);
// Gives the tree (the splitter's first widget) its stored width, or while
// none is stored its default width, up to half the screen's; the
// right-hand side gets the rest of the window's width, and any change of
// it later: the tree keeps its width when the window is resized.
void restore(QSplitter *splitter, int windowWidth);
// Stores the tree's width as the splitter shows it.
void save(const QSplitter *splitter);

} // namespace TreeWidth
