#include "tools/RepairRescue.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <climits>

#include "imaging/ThumbnailMaker.h"
#include "platform/DataFolder.h"
#include "platform/PathFacts.h"
#include "store/Database.h"
#include "store/FileKinds.h"
#include "store/PageBirth.h"
#include "store/PageFileScope.h"
#include "store/Records.h"
#include "store/Schema.h"
#include "tools/LinkRepair.h"
#include "tools/RepairJudging.h"
#include "tools/RepairNames.h"
#include "tools/ToolsLog.h"

namespace RepairRescue {

namespace {

using RepairMatching::Unnamed;
using RepairNames::isImageName;

const QString kFilingText = QStringLiteral("Filing page files without a page");
const QString kThumbnailText = QStringLiteral("Making thumbnails");

// Files filed under one commit: a stop or a failure loses at most these.
constexpr int kFilingBatch = 2000;

bool stopped()
{
    return Progress::ProgressCancelled();
}

// The names of the files that rows name in a folder, by its real path: a
// row may spell the folder otherwise (a link to it, a trailing slash).
QSet<QString> namesIn(const QString &root, const QSet<QString> &filenames)
{
    QSet<QString> names;
    QHash<QString, QString> realOf;
    for (const QString &filename : filenames) {
        const QString folder = QFileInfo(filename).path();
        auto real = realOf.constFind(folder);
        if (real == realOf.cend())
            real = realOf.insert(folder, PathFacts::realPath(folder));
        if (*real == root)
            names.insert(QFileInfo(filename).fileName());
    }
    return names;
}

// The files "<id>.jpg" of one storage folder, listed, that no row names.
QVector<Unnamed> unnamedIn(const DataFolder::FolderListing &listing, const QString &spelled,
                           const QSet<QString> &filenames)
{
    QVector<Unnamed> found;
    for (const DataFolder::FolderEntry &entry : listing.entries) {
        const RecordId id = RepairNames::idOfName(entry.name);
        if (id == 0 || entry.kind != DataFolder::FolderEntry::Kind::Other || !isImageName(entry.name))
            continue;
        const QString path = spelled + QLatin1Char('/') + entry.name;
        if (const std::optional<QDateTime> changed = RepairNames::regularFile(path))
            found.append({id, path, entry.name, *changed, spelled});
    }
    if (found.isEmpty())
        return found;
    const QSet<QString> named = namesIn(listing.path, filenames);
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&named](const Unnamed &file) { return named.contains(file.name); }),
                found.end());
    return found;
}

// The run's own document in the "<Repaired Data>" folder. Named after the
// time of the run, so that runs stand apart and the chain's own document
// (which takes pages without a document) is never this one.
RecordId newDocument()
{
    const QDateTime now = QDateTime::currentDateTime();
    Records::DocumentValues document;
    document.folderId = Records::ensureChainParent(Schema::DocumentInFolder, LinkRepair::RepairedDataName);
    document.name = LinkRepair::FiledDocumentPrefix + now.toString(QStringLiteral("MM/dd/yyyy HH:mm"));
    document.description = QStringLiteral("Page files that no page named, filed by Repair Broken Links.");
    document.dateOnDocument = now.date();
    return Records::insertDocument(document);
}

// The page a file no row names becomes, where it lies. Outside the page
// store no file is ever renamed: one whose id has a row becomes a shortcut
// page to it.
PageBirth::NewPage pageOf(const Unnamed &file, RecordId documentId)
{
    PageBirth::NewPage page;
    page.documentId = documentId;
    page.name = file.name;
    page.scanDate = file.changed;
    page.notice = false;
    const bool shortcut = !file.storageFolder.isEmpty() && Pages::pageExists(file.id);
    if (shortcut) {
        page.shortcutTo = file.path;
    } else {
        page.rescue = file.path;
        page.rescueId = file.id;
        page.nameByIdIn = file.storageFolder;
    }
    if (isImageName(file.name) && !shortcut) {
        page.filetype = QStringLiteral("JPG");
        page.markedStored = true;
    } else if (file.name.contains(QLatin1Char('.'))) {
        page.filetype = FileKinds::GetFileType(file.name);
    }
    return page;
}

// Makes the thumbnails the filed images lack, on every core, a few at a
// time so the progress window keeps up. Only in the data folder's "Thumbs":
// an image filed in a storage folder, which is the user's, gets none there
// (the page pane makes it when the page is shown). Nothing is written
// through a bucket of "Thumbs" that is a link. False when stopped.
bool makeThumbnails(const QVector<PageBirth::Born> &born)
{
    const QString thumbs = QDir::cleanPath(DataFolder::thumbsFolder());
    const int chunk = qMax(1, QThread::idealThreadCount()) * 4;
    for (qsizetype start = 0; start < born.size(); start += chunk) {
        if (stopped())
            return false;
        const qsizetype end = qMin(born.size(), start + chunk);
        QVector<ThumbnailMaker::Job> jobs;
        for (qsizetype i = start; i < end; ++i) {
            const PageBirth::Born &page = born.at(i);
            if (page.imagePath.isEmpty() || !PathFacts::isInside(QDir::cleanPath(page.thumbPath), thumbs))
                continue;
            // Whatever stands there, a link too, is kept.
            const QFileInfo thumb(page.thumbPath);
            if (thumb.exists() || thumb.isSymLink() || QFileInfo(thumb.path()).isSymLink())
                continue;
            jobs.append({page.imagePath, page.thumbPath});
        }
        const QVector<std::optional<AppError>> made = ThumbnailMaker::makeThumbnailFiles(jobs);
        for (qsizetype j = 0; j < made.size(); ++j) {
            // The page pane tries again when it shows the page.
            if (made.at(j))
                qCWarning(lcTools) << "no thumbnail for" << jobs.at(j).imagePath << ":" << made.at(j)->text;
        }
        for (qsizetype i = start; i < end; ++i)
            Progress::AdvanceProgress(kThumbnailText);
    }
    return true;
}

// Adds the files of one batch to birth; false when stopped part-way.
bool addBatch(PageBirth &birth, const QVector<Unnamed> &files, RecordId documentId, Filed &filed)
{
    for (const Unnamed &file : files) {
        if (stopped())
            return false;
        Progress::AdvanceProgress(kFilingText);
        PageBirth::Step step = PageBirth::Step::Checks;
        try {
            birth.add(pageOf(file, documentId), &step);
        } catch (const AppError &e) {
            // A file that cannot be moved to a free id stays where it is,
            // for a later run; a failing database ends the run.
            if (step != PageBirth::Step::File)
                throw;
            qCWarning(lcTools) << "not filed:" << file.path << ":" << e.text;
            ++filed.notFiled;
        }
    }
    return true;
}

// A page row of an older version lacks the columns a filed page needs;
// the tools never upgrade the database.
bool olderSchema()
{
    for (const char *column : {"Filename", "Filetype", "ShortcutYN"}) {
        if (!Database::tableHasColumn(QStringLiteral("Page"), QLatin1String(column)))
            return true;
    }
    return false;
}

} // namespace

StorageFiles storageFiles(const QSet<QString> &filenames, const FolderPresence::Tally &tally)
{
    StorageFiles files;
    const PageFileScope scope;
    // Each folder once, by where it leads, with every way the cabinets
    // spell it: the rows of any of them count towards its presence.
    QStringList roots;
    QHash<QString, QStringList> spellings;
    for (const QString &stored : Records::storageFolders()) {
        const QString root = scope.storageRoot(stored);
        if (root.isEmpty() || !QFileInfo(root).isDir())
            continue;
        if (!spellings.contains(root))
            roots.append(root);
        spellings[root].append(QDir::cleanPath(stored));
    }
    for (const QString &root : std::as_const(roots)) {
        const DataFolder::FolderListing listing = DataFolder::listFolder(root);
        if (listing.failed()) {
            files.lookFailures.append(listing.errorText());
            continue;
        }
        const QStringList &spelled = spellings.value(root);
        const QVector<Unnamed> found = unnamedIn(listing, spelled.first(), filenames);
        if (found.isEmpty())
            continue;
        bool there = FolderPresence::isThere(root, tally.of(root));
        for (const QString &spelling : spelled)
            there = there && FolderPresence::isThere(root, tally.of(spelling));
        if (there) {
            files.unnamed += found;
        } else {
            files.leftCount += found.size();
            files.left.append(RepairJudging::leftText(spelled.first(), found.size()));
        }
    }
    return files;
}

Filed file(QVector<Unnamed> files, std::optional<ProgressScope> &progress)
{
    Filed filed;
    if (files.isEmpty())
        return filed;
    if (olderSchema()) {
        filed.oldSchema = files.size();
        return filed;
    }
    std::sort(files.begin(), files.end(), [](const Unnamed &a, const Unnamed &b) {
        return a.id != b.id ? a.id < b.id : a.name < b.name;
    });
    progress.reset();
    progress.emplace(QStringLiteral("Repair broken links"), 1, int(qMin<qint64>(2 * qint64(files.size()), INT_MAX)),
                     ProgressScope::Cancel::Shown);
    RecordId documentId = 0;
    for (qsizetype start = 0; start < files.size(); start += kFilingBatch) {
        if (stopped())
            return {false, filed.filed, filed.notFiled, 0};
        // The batch's rows commit together, after its files are synced;
        // when they do not, every file is where it was.
        PageBirth birth;
        const bool newHere = documentId == 0;
        if (newHere)
            documentId = newDocument();
        const bool completed = addBatch(birth, files.mid(start, kFilingBatch), documentId, filed);
        // A document that would stay empty is not kept.
        if (birth.born().isEmpty()) {
            if (newHere)
                documentId = 0;
        } else {
            birth.commit();
            filed.filed += birth.born().size();
            filed.completed = makeThumbnails(birth.born());
        }
        if (!completed || !filed.completed) {
            filed.completed = false;
            return filed;
        }
    }
    return filed;
}

} // namespace RepairRescue
