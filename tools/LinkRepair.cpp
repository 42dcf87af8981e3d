#include "tools/LinkRepair.h"

#include "core/Progress.h"
#include "core/RecordId.h"
#include "platform/DataFolder.h"
#include "platform/DbConnection.h"
#include "platform/PathFacts.h"
#include "platform/StoreTempSweep.h"
#include "store/PageFileScope.h"
#include "store/PagePaths.h"
#include "store/Pages.h"
#include "store/Records.h"
#include "store/Schema.h"
#include "tools/RepairJudging.h"
#include "tools/RepairMatching.h"
#include "tools/RepairRescue.h"
#include "tools/ToolsFiles.h"
#include "tools/ToolsLog.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QVector>

#include <cerrno>
#include <climits>
#include <cstring>

#include <unistd.h>

namespace {

// One level of the hierarchy and the level above it.
struct Level
{
    const Schema::ParentLink &link;
    const char *stepText;
};

const Level kLevels[] = {
    {Schema::PageInDocument, "Checking links to pages"},
    {Schema::DocumentInFolder, "Checking links to documents"},
    {Schema::FolderInDrawer, "Checking links to folders"},
    {Schema::DrawerInCabinet, "Checking links to drawers"},
};

// Folders named in the report when they hold none of their pages' files.
constexpr int kNotedFolders = 5;

// What a run did, for its report.
struct Report
{
    int repairs = 0;
    int skipped = 0;
    QStringList unavailable;   // places that are not there, and the files left in them
    RepairRescue::Filed filed;
    int thumbsRemoved = 0;
    QStringList notRemoved;    // thumbnails that could not be removed, with why
    QStringList lookFailures;  // what could not be looked into
};

bool stopped()
{
    return Progress::ProgressCancelled();
}

// "1 <one>" or "<n> <many>".
QString counted(qint64 n, const QString &one, const QString &many)
{
    return n == 1 ? QStringLiteral("1 ") + one : QString::number(n) + QLatin1Char(' ') + many;
}

// Removes a file; why it could not be, or "" when it is gone.
QString unlinked(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return {};
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// The default store's thumbnail is made from the page id and is the
// page's own, but for one behind a bucket folder of "Thumbs" that is a
// link: nothing is filed through such a link, so nothing is deleted
// through it either. One a stored Filename names must pass the
// containment rule.
bool ownThumbnail(const PageFileScope &scope, const QString &thumb, const QString &filename,
                  const QString &storagePath)
{
    if (filename.isEmpty())
        return PathFacts::kindOf(QFileInfo(thumb).path()) != PathFacts::Kind::Link;
    const QString why = scope.refusal(thumb, storagePath);
    if (!why.isEmpty() && QFileInfo::exists(thumb))
        qCWarning(lcTools) << "kept" << thumb << ":" << why;
    return why.isEmpty();
}

// Deletes the rows whose files are gone, then their thumbnails; returns
// how many rows went.
int removeGone(const QList<Pages::PageFileRow> &rows, const QVector<int> &gone, QStringList &notRemoved)
{
    const PageFileScope scope;
    QList<RecordId> goneIds;
    QStringList goneThumbs;
    for (const int i : gone) {
        const Pages::PageFileRow &page = rows.at(i);
        goneIds.append(page.pageId);
        // Shortcut pages point at the user's own files and have no thumbnail.
        if (!page.shortcut) {
            const QString thumb = PagePaths::GetThumbFilePath(page.pageId, page.filename);
            if (!thumb.isEmpty() && ownThumbnail(scope, thumb, page.filename, page.storagePath))
                goneThumbs.append(thumb);
        }
    }
    if (goneIds.isEmpty())
        return 0;
    DbConnection::Transaction transaction;
    Pages::deletePageRows(goneIds);
    transaction.commit();
    for (const QString &thumb : std::as_const(goneThumbs)) {
        const QString why = unlinked(thumb);
        if (!why.isEmpty())
            notRemoved.append(why);
    }
    return goneIds.size();
}

// Removes the thumbnails of "Thumbs" left with neither row nor image.
void removeStaleThumbnails(const QStringList &stale, Report &report)
{
    for (const QString &thumb : stale) {
        if (::unlink(QFile::encodeName(thumb).constData()) == 0)
            ++report.thumbsRemoved;
        else if (errno != ENOENT)
            report.notRemoved.append(thumb + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    }
}

// Moves the rows of a level whose parent row is missing under the
// "<Repaired Data>" chain; returns how many moved. completed is false
// when stopped.
int moveOrphans(const Level &level, bool *completed)
{
    // The parent ids in memory: one lookup per row in SQL would cost a query
    // for each of a million pages.
    const QSet<RecordId> parents = Records::parentIds(level.link);
    const QVector<Records::ChildLink> rows = Records::childLinks(level.link);
    QVector<RecordId> orphanIds;
    *completed = true;
    for (const Records::ChildLink &row : rows) {
        if (stopped()) {
            *completed = false;
            break;
        }
        Progress::AdvanceProgress(QLatin1String(level.stepText));
        if (!row.parentId || !parents.contains(*row.parentId))
            orphanIds.append(row.id);
    }
    if (!orphanIds.isEmpty())
        Records::moveUnderChain(level.link, orphanIds, LinkRepair::RepairedDataName);
    return orphanIds.size();
}

// The lines a filing adds to the report.
QString filingLines(const RepairRescue::Filed &filed)
{
    const QString &chain = LinkRepair::RepairedDataName;
    QString text;
    if (filed.filed > 0)
        text += QLatin1Char('\n')
            + counted(filed.filed, QStringLiteral("page file without a page was filed under %1.").arg(chain),
                      QStringLiteral("page files without a page were filed under %1.").arg(chain));
    if (filed.notFiled > 0)
        text += QLatin1Char('\n')
            + counted(filed.notFiled,
                      QStringLiteral("page file without a page could not be filed and was left where it is."),
                      QStringLiteral("page files without a page could not be filed and were left where they are."));
    if (filed.oldSchema > 0)
        text += QLatin1Char('\n')
            + counted(filed.oldSchema, QStringLiteral("page file without a page was not filed"),
                      QStringLiteral("page files without a page were not filed"))
            + QStringLiteral(": the database is of an older version. Start Vellumark once to bring it up to date,"
                             " then repair again.");
    return text;
}

QString completion(const Report &report)
{
    QString text = QStringLiteral("Repair broken links completed.\n%1 repairs made.").arg(report.repairs);
    if (report.skipped > 0)
        text += QLatin1Char('\n')
            + counted(report.skipped, QStringLiteral("page skipped (location not available)."),
                      QStringLiteral("pages skipped (location not available)."));
    text += filingLines(report.filed);
    if (report.thumbsRemoved > 0)
        text += QLatin1Char('\n')
            + counted(report.thumbsRemoved, QStringLiteral("thumbnail without a page image was removed."),
                      QStringLiteral("thumbnails without a page image were removed."));
    if (!report.notRemoved.isEmpty())
        text += QLatin1Char('\n')
            + counted(report.notRemoved.size(), QStringLiteral("thumbnail could not be removed: "),
                      QStringLiteral("thumbnails could not be removed, the first: "))
            + report.notRemoved.first();
    const QStringList &places = report.unavailable;
    for (int i = 0; i < places.size() && i < kNotedFolders; ++i)
        text += QLatin1Char('\n') + places.at(i);
    if (places.size() > kNotedFolders)
        text += QLatin1Char('\n')
            + counted(places.size() - kNotedFolders, QStringLiteral("more folder holds none of its pages."),
                      QStringLiteral("more folders hold none of their pages."));
    return text;
}

// What an edit save killed at its rename left beside a page's file or
// thumbnail outside the page store (the store's own are swept at start).
void removeTemporaries(const QList<Pages::PageFileRow> &rows)
{
    QStringList files;
    for (const Pages::PageFileRow &page : rows) {
        if (page.filename.isEmpty())
            continue;
        files.append(page.filename);
        if (!page.shortcut)
            files.append(PagePaths::GetThumbFilePath(page.pageId, page.filename));
    }
    StoreTempSweep::removeTemporariesBeside(files);
}

// The passes, one after another; a stop ends the run after the current
// pass's changes are saved.
Report repair(std::optional<ProgressScope> &progress)
{
    Report report;
    // The tools never upgrade the database: a file of an older version may
    // lack the later columns, whose pages then all lie in the page store.
    const QList<Pages::PageFileRow> rows = Pages::allPageFiles();
    removeTemporaries(rows);
    const RepairMatching::StoreFolder pages(DataFolder::PagesFolderName);
    const RepairMatching::StoreFolder thumbs(DataFolder::ThumbsFolderName);
    // The page store is walked also with no rows at all: a new database
    // over an archive's files leaves every file to be filed.
    const RepairMatching::Matched matched = RepairMatching::match(rows, pages, thumbs);
    report.lookFailures = matched.lookFailures;
    // A stop still saves what was judged so far.
    RepairJudging::Judged judged = RepairJudging::judge(matched, pages);
    report.skipped = judged.skipped;
    report.unavailable = judged.unavailable;
    bool completed = matched.completed;
    if (completed) {
        const RepairRescue::StorageFiles storage = RepairRescue::storageFiles(matched.filenames, matched.tally);
        judged.unnamed += storage.unnamed;
        report.unavailable += storage.left;
        report.lookFailures += storage.lookFailures;
    }
    report.repairs += removeGone(rows, judged.gone, report.notRemoved);
    // Each pass re-reads its table, so rows moved by one pass are checked
    // again by the next.
    for (const Level &level : kLevels) {
        if (!completed)
            break;
        report.repairs += moveOrphans(level, &completed);
    }
    if (completed) {
        report.filed = RepairRescue::file(judged.unnamed, progress);
        completed = report.filed.completed;
    }
    // Whether an image is gone is known only where the page store could be
    // looked into and holds its pages.
    if (completed && judged.pageStoreThere)
        removeStaleThumbnails(matched.staleThumbs, report);
    return report;
}

} // namespace

namespace LinkRepair {

ToolResult FixBrokenLinks()
{
    ToolResult result;
    ToolsFiles::ToolsLock lock;
    if (!lock.acquire()) {
        result.add(ToolResult::Kind::Warning, lock.refusal());
        return result;
    }
    // Closed once the connection is, and on any other way out.
    std::optional<ProgressScope> progress;
    try {
        QString message;
        bool refusal = true;
        if (!ToolsFiles::OpenToolsDatabase(&message, &refusal)) {
            result.add(refusal ? ToolResult::Kind::Warning : ToolResult::Kind::Error, message);
            return result;
        }
        const qint64 pages = Records::countRows(Schema::PageInDocument);
        qint64 total = 0;
        for (const Level &level : kLevels)
            total += Records::countRows(level.link);
        if (total > 0)
            progress.emplace(QStringLiteral("Repair broken links"), 1, int(qMin<qint64>(total + pages, INT_MAX)),
                             ProgressScope::Cancel::Shown);
        const Report report = repair(progress);
        result.add(ToolResult::Kind::Message, completion(report));
        for (const QString &failure : report.lookFailures)
            result.add(ToolResult::Kind::Warning,
                       QStringLiteral("Could not look into %1. Nothing there was repaired, filed or removed.")
                           .arg(failure));
    } catch (const AppError &e) {
        result.add(ToolResult::Kind::Error,
                   QStringLiteral("Error # %1 occurred in FixBrokenLinks: %2").arg(e.code).arg(e.text));
    }
    DbConnection::close();
    progress.reset();
    return result;
}

} // namespace LinkRepair
