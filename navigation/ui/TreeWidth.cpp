#include "navigation/ui/TreeWidth.h"

#include "core/AppSettings.h"

#include <QSplitter>
#include <QStyle>
#include <QTreeView>

namespace {

// Twips, the unit the tree width is stored in, at 96 dpi.
constexpr int kTwipsPerPixel = 15;
constexpr int kMinimumPaneTwips = 1000;
// A name as long as most a user gives: "Household Equipment Insurance".
constexpr int kNameCharacters = 30;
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
    return tree->fontMetrics().averageCharWidth() * kNameCharacters + indents + icon + kTextMargins + frame
           + scrollBar;
}

void TreeWidth::restore(QSplitter *splitter, int windowWidth)
{
    // No width stored, or none that can be used, reads as 0.
    int treePx = AppSettings::tvwMainWidth.read() / kTwipsPerPixel;
    if (treePx <= 0)
        treePx = qMax(qMin(defaultPixels(splitter->widget(0)), windowWidth / 3), minimumPanePixels());
    splitter->setSizes({treePx, qMax(windowWidth - treePx, minimumPanePixels())});
}

void TreeWidth::save(const QSplitter *splitter)
{
    const QList<int> sizes = splitter->sizes();
    if (!sizes.isEmpty())
        AppSettings::tvwMainWidth.write(sizes.first() * kTwipsPerPixel);
}
