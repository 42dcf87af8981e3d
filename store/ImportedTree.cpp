#include "store/ImportedTree.h"

#include <QFile>

#include "platform/PathFacts.h"

namespace ImportedTree {

std::optional<QString> linkRefusal(const QByteArray &path, const QString &root)
{
    const QByteArray target = PathFacts::realPath(path);
    if (target.isEmpty())
        return leadsNowhereText();
    const QByteArray top = PathFacts::realPath(QFile::encodeName(root));
    if (top.isEmpty() || !PathFacts::isAtOrInside(target, top))
        return QStringLiteral("It is a link that leads out of the folder being imported (to %1).")
            .arg(QFile::decodeName(target));
    return std::nullopt;
}

QString leadsNowhereText()
{
    return QStringLiteral("It is a link that leads nowhere.");
}

QString notRegularText()
{
    return QStringLiteral("It is not a regular file.");
}

} // namespace ImportedTree
