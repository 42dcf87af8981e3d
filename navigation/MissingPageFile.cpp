#include "navigation/MissingPageFile.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

#include "platform/DataFolder.h"
#include "platform/PathFacts.h"
#include "store/FolderPresence.h"
#include "store/Records.h"

namespace {

using FolderPresence::Rows;

// The folder of the file that is not there, nothing when it is: the page
// store by its own pages, a cabinet's storage folder as a whole, any other
// folder by the files the pages name in it.
std::optional<QString> absentFolder(const QString &path, RecordId documentId, bool shortcut)
{
    const QString pages = DataFolder::pagesFolder();
    if (!shortcut && PathFacts::isInside(path, pages)) {
        if (FolderPresence::writeRefusal(Rows::PageStore, pages))
            return pages;
        return std::nullopt;
    }
    QString folder = QFileInfo(path).absolutePath();
    const std::optional<Records::CabinetValues> cabinet =
        Records::readCabinet(Records::getCabinetIdOfDocument(documentId));
    if (!shortcut && cabinet && cabinet->ownStorage && !cabinet->storagePath.trimmed().isEmpty()
        && FolderPresence::namesFileIn(path, cabinet->storagePath))
        folder = PathFacts::withoutTrailingSlash(QDir::cleanPath(cabinet->storagePath));
    if (FolderPresence::isThere(folder, FolderPresence::countOf(folder)))
        return std::nullopt;
    return folder;
}

} // namespace

namespace MissingPageFile {

QString text(const QString &path, RecordId documentId, bool shortcut)
{
    const QString missing = QStringLiteral("Missing file '%1'.").arg(path);
    const std::optional<QString> folder = absentFolder(path, documentId, shortcut);
    if (!folder)
        return missing;
    return missing
           + QStringLiteral("\n\nThe folder \"%1\" is missing or holds none of its files: is its disk connected?")
                 .arg(PathFacts::resolvedPath(*folder));
}

} // namespace MissingPageFile
