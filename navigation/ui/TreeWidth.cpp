#include "navigation/ui/TreeWidth.h"

#include "core/AppSettings.h"

#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

namespace {

// Twips, the unit the tree width is stored in, at 96 dpi.
constexpr int kTwipsPerPixel = 15;
constexpr int kMinimumPaneTwips = 1000;
// A name of 30 characters, as long as most a user gives, in letters of
// the widths names are written in (a font's average letter is narrower
// than the letters of most names).
const char *const kLongName = "Household Equipment Statements";
// The nodes above a document, each of which indents the one below: the
// root, its cabinet, drawer and folder.
constexpr int kLevelsAboveDocument = 4;
// Between icon and name, and after the name.
constexpr int kTextMargins = 12;

} // namespace

int TreeWidth::minimumPanePixels()
{
    return kMinimumPaneTwips / kTwipsPerPixel;
}

int TreeWidth::defaultPixels(const QWidget *tree)
{
    const QStyle *style = tree->style();
    int indentation = style->pixelMetric(QStyle::PM_TreeViewIndentation, nullptr, tree);
    int icon = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
    if (const auto *view = qobject_cast<const QTreeView *>(tree)) {
        // The branch mark of a decorated root takes one indentation more.
        indentation = view->indentation();
        icon = view->iconSize().width();
    }
    const int indents = indentation * (kLevelsAboveDocument + 1);
    const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tree);
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    return tree->fontMetrics().horizontalAdvance(QLatin1String(kLongName)) + indents + icon + kTextMargins + frame
           + scrollBar;
}

void TreeWidth::restore(QSplitter *splitter, int windowWidth)
{
    // No width stored, or none that can be used, reads as 0.
    int treePx = AppSettings::tvwMainWidth.read() / kTwipsPerPixel;
    if (treePx <= 0) {
        // The window may not have its size yet (a first show maximises
        // it): the screen's width bounds the default.
        const QScreen *screen = splitter->screen();
        const int room = screen ? screen->availableGeometry().width() : windowWidth;
        treePx = qMax(qMin(defaultPixels(splitter->widget(0)), room / 2), minimumPanePixels());
    }
    // A window made wider or narrower widens or narrows the right-hand
    // side; the tree keeps the width it was given. A splitter not laid out
    // yet would share its first width out in proportion to these sizes:
    // it is given the window's width first.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    if (!splitter->isVisible())
        splitter->resize(windowWidth, splitter->height());
    splitter->setSizes({treePx, qMax(windowWidth - treePx, minimumPanePixels())});
}

void TreeWidth::save(const QSplitter *splitter)
{
    const QList<int> sizes = splitter->sizes();
    if (!sizes.isEmpty())
        AppSettings::tvwMainWidth.write(sizes.first() * kTwipsPerPixel);
}
