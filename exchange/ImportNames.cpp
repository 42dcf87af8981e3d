#include "exchange/ImportNames.h"

#include <climits>

#include "exchange/CabinetTree.h"
#include "exchange/ExchangeState.h"
#include "exchange/ImportListing.h"

namespace {

// Listed by name without regard to case: readdir's order is arbitrary on
// Linux and would make the page numbers of "Page N" files and of the others
// depend on it. No name filter: "*.*" would drop names without a full stop.
QStringList directoryFiles(const QString &directory)
{
    return ImportListing::files(directory);
}

bool passesFilter(const QString &name, const QString &extensionList)
{
    if (extensionList.isEmpty())
        return true;
    if (extensionList == NoFileTypesChosen)
        return false;
    const QString extension = ImportNames::GetFileExtension(name).trimmed().toLower();
    // An empty entry ("JPG,,") would match every name ending in "."; it
    // stands for nothing.
    const QStringList entries = (extensionList + QLatin1Char(',')).toLower().split(QLatin1Char(','));
    for (const QString &entry : entries) {
        if (!entry.isEmpty() && entry == extension)
            return true;
    }
    return false;
}

} // namespace

namespace ImportNames {

QString GetFileExtension(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

bool isMarkerName(const QString &name)
{
    static const QStringList markers{QStringLiteral("vlm.txt"), QStringLiteral("cabinet.txt"),
                                     QStringLiteral("drawer.txt"), QStringLiteral("folder.txt"),
                                     QStringLiteral("document.txt")};
    return markers.contains(name.trimmed().toLower());
}

QString pageNumberNote(const QString &name)
{
    if (!CabinetTree::isPageName(name) || CabinetTree::pageNumberOfName(name))
        return QString();
    return QStringLiteral("The page number in its name is larger than %1; the page was numbered after the "
                          "document's last page.")
        .arg(INT_MAX);
}

QStringList filesToImport(const QString &directory, const QString &extensionList)
{
    return filesToImport(directoryFiles(directory), extensionList);
}

QStringList filesToImport(const QStringList &listed, const QString &extensionList)
{
    QStringList kept;
    for (const QString &name : listed) {
        if (!isMarkerName(name) && passesFilter(name, extensionList))
            kept.append(name);
    }
    return kept;
}

QStringList listFileTypes(const QString &directory)
{
    QStringList types;
    for (const QString &name : directoryFiles(directory)) {
        const QString extension = GetFileExtension(name).toUpper();
        if (extension.isEmpty() || types.contains(extension))
            continue;
        if (types.size() < MaxFileTypes)
            types.append(extension);
    }
    return types;
}

QString fileTypeListOf(const QStringList &chosen)
{
    if (chosen.isEmpty())
        return NoFileTypesChosen;
    QString list;
    for (const QString &type : chosen)
        list += type + QLatin1Char(',');
    return list;
}

} // namespace ImportNames
