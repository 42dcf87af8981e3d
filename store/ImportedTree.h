#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The one rule of what an import may follow in the tree the user chose,
// and its texts: only what lies inside the tree once every link is
// resolved. A link that leads out of it (to a private key, to a device
// such as /dev/zero) or nowhere is refused with its reason, which the
// import's report and the reader of the tree's description files give
// alike.
namespace ImportedTree {

// Why path (as the system names it, by its bytes) may not be taken as part
// of the tree at root: it leads nowhere (a dangling link, a loop of links)
// or, links resolved, out of root, named with where it leads; nothing when
// it is root or lies inside it.
std::optional<QString> linkRefusal(const QByteArray &path, const QString &root);

// "It is a link that leads nowhere."
QString leadsNowhereText();
// "It is not a regular file."
QString notRegularText();

} // namespace ImportedTree
