#include "exchange/CabinetExport.h"

#include <cstring>
#include <functional>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "core/Guard.h"
#include "core/Progress.h"
#include "core/Prompt.h"
#include "core/RecordId.h"
#include "exchange/CabinetTree.h"
#include "exchange/DiskPrompt.h"
#include "exchange/ExchangeLog.h"
#include "exchange/ExchangeProgress.h"
#include "exchange/ExchangeRules.h"
#include "exchange/ExportRecord.h"
#include "exchange/FileCopier.h"
#include "exchange/PreviousExport.h"
#include "platform/DataFolder.h"
#include "platform/DbConnection.h"
#include "platform/PathFacts.h"
#include "store/PageFileScope.h"
#include "store/PagePaths.h"
#include "store/Pages.h"
#include "store/Records.h"
#include "store/Schema.h"

using namespace CabinetTree;

namespace {

const QString kLevelFiles[] = {CabinetFileName, DrawerFileName, FolderFileName, DocumentFileName};
constexpr int kDocumentLevel = int(RecordLevel::Document);

QString withoutSlash(const QString &path)
{
    return path.size() > 1 && path.endsWith(QLatin1Char('/')) ? path.left(path.size() - 1) : path;
}

using Row = Records::ExportRow;

// A file of another kind that an import copied into the page store lies
// there under its page id; it goes out under the name it came with.
QString pageFileName(const QString &source, const QVariant &number, const QString &pageName, const QString &store)
{
    if (!isJpegPath(source) && !pageName.isEmpty() && source.startsWith(store))
        return cleanFileName(pageName);
    return treeFileName(source, number);
}

class Exporter
{
public:
    Exporter(const CabinetExport::ExportOptions &options, const QString &destination)
        : m_copier(options.copier ? *options.copier : FileCopier::system()),
          m_progress(options.progress),
          m_now(options.now.isValid() ? options.now : QDateTime::currentDateTime()),
          m_previous(options.previous),
          m_dest(PathFacts::withTrailingSlash(destination)),
          m_store(DataFolder::pagesFolder() + QLatin1Char('/'))
    {
    }

    void run(RecordId cabinetId);
    // The walk was ended by a failure that was shown already (a database
    // error caught on the way out).
    void failedAndShown()
    {
        m_result.failed = true;
        m_errorShown = true;
    }
    // "Export complete.", or how it ended otherwise; and the end message
    // that begins with it ("Export complete. 12 pages copied.").
    QString ending() const;
    QString endMessage() const;
    // Commits what was written, then the failure (when there was one), the
    // end message and the folders passed over.
    void finish();
    CabinetExport::ExportResult result() const { return m_result; }

private:
    enum class Outcome { Done, Missing, Failed, Stopped };
    enum class Source { Own, Missing, Refused };

    Outcome perform(const std::function<FileCopier::Result()> &write);
    bool nextDisk();
    // Makes what went onto the current disk durable; false, with the
    // failure kept, when it could not be.
    bool syncDisk();
    bool stopped();
    // Asks about an earlier export of the cabinet and clears it on Yes;
    // false when the export is not to go on.
    bool handlePreviousExport(const QString &folderName, const QString &shown);
    // Makes the directory relative (below the destination) and the missing
    // ones above it, once per disk.
    FileCopier::Result makeDirectory(const QString &relative);
    // Records each directory of relative below the cabinet's that is not
    // there yet, as "<path>/", before it is made: clearing the tree again
    // removes it once empty, while a folder that was there before (the
    // user's) is never recorded. 0 or the errno of the record.
    int recordNewFolders(const QString &relative);
    bool makeLevel(const QString &relative, const QString &shown);
    // One file of the tree: its directory (again after a disk change), its
    // line in the record, then the file by write; the line goes again when
    // the file was not written.
    FileCopier::Result writeTreeFile(const QString &relative, const QString &name,
                                     const std::function<FileCopier::Result(const QString &target)> &write);
    bool writeText(const QString &relative, const QString &name, const QByteArray &bytes, const QString &shown);
    // The name a page goes out under in the directory relative (see
    // CabinetExport::ExportCabinet); a name tried is added to taken.
    QString freePageName(const QString &relative, const QString &name, QSet<QString> &taken) const;
    void exportLevel(int level, const Row &row, const QString &relative, const QString &shown);
    void exportPages(RecordId documentId, const QString &relative);
    Source checkSource(const QString &stored, bool shortcut, QString *source) const;
    void status(const QString &caption, const QString &detail);
    void step(const QString &caption);
    // Adds relative to the record before what it names is made; in the
    // planning walk, to the plan.
    int record(const QString &relative);
    // The plan's names after relative, up to count (ExportRecord::Writer::Ahead).
    QStringList ahead(const QString &relative, int count);
    // Walks the cabinet without writing, for the plan.
    void plan(const Row &cabinet);

    FileCopier &m_copier;
    ExchangeProgress *m_progress;
    QDateTime m_now;
    CabinetExport::Previous m_previous;
    QString m_dest;                // the current disk's destination, ending in "/"
    QString m_store;               // the default page store, ending in "/"
    QSet<QString> m_made;          // directories made on the current disk, relative
    PageFileScope m_scope;         // which files are the pages' own
    QString m_storagePath;         // the cabinet's StoragePath
    QString m_cabinetDir;          // the cabinet's directory, relative
    ExportRecord::Writer m_record; // of the current disk's cabinet directory
    QStringList m_written;         // files written on the current disk
    CabinetExport::ExportResult m_result;
    bool m_stop = false;
    // The walk run first without writing (plan): the record's names in the
    // order the export adds them, so that each step of the record names
    // the files that come next.
    bool m_planning = false;
    QStringList m_plan;
    qsizetype m_planAt = 0;        // where in the plan the export is
    // The destination held an earlier export without a record that can be
    // read: its files cannot be told from others, and those of the names
    // written are replaced.
    bool m_replaceByName = false;
    int m_files = 0;               // tree files written, on every disk
    bool m_errorShown = false;
    // Set by a disk question, cleared by the next write that succeeds: a
    // disk-full then means the file fits on no disk.
    bool m_freshDisk = false;
    AppError m_error;
};

void Exporter::status(const QString &caption, const QString &detail)
{
    if (m_progress && !m_planning)
        m_progress->showStatus(caption, detail);
}

void Exporter::step(const QString &caption)
{
    if (m_progress && !m_planning)
        m_progress->IncrementProgress(caption);
}

bool Exporter::stopped()
{
    if (!m_stop && !m_planning && Progress::ProgressCancelled()) {
        m_result.cancelled = true;
        m_stop = true;
    }
    return m_stop;
}

int Exporter::record(const QString &relative)
{
    if (!m_planning)
        return m_record.add(relative);
    m_plan.append(relative);
    return 0;
}

QStringList Exporter::ahead(const QString &relative, int count)
{
    // The export asks in the plan's order; a name that differs from the
    // plan's (another disk holds other files) is looked for a little way on.
    const qsizetype found = m_plan.indexOf(relative, m_planAt);
    if (found >= 0 && found - m_planAt <= qsizetype(count))
        m_planAt = found + 1;
    return m_plan.mid(m_planAt, count);
}

void Exporter::plan(const Row &cabinet)
{
    const CabinetExport::ExportResult result = m_result;
    m_planning = true;
    exportLevel(0, cabinet, m_cabinetDir, cabinet.name);
    m_planning = false;
    m_result = result;
    m_made.clear();
    m_stop = false;
    m_planAt = 0;
}

bool Exporter::syncDisk()
{
    // Names taken ahead for files not written go before the end.
    if (m_record.used() && m_record.settle() != 0)
        qCWarning(lcExchange) << "the export record still names files not written:" << m_record.path();
    if (m_made.isEmpty() && m_written.isEmpty())
        return true;
    QStringList files = m_written;
    if (m_record.used())
        files.append(m_record.path());
    QStringList folders{withoutSlash(m_dest)};
    for (const QString &made : std::as_const(m_made))
        folders.append(m_dest + made);
    m_written.clear();
    const std::optional<AppError> error = m_copier.sync(files, folders);
    if (error && !m_result.failed) {
        m_error = *error;
        m_result.failed = true;
    }
    return !error;
}

bool Exporter::nextDisk()
{
    // A disk whose files may not all be on it yet is not handed back.
    if (!syncDisk())
        return false;
    ++m_result.ExportDiskNumber;
    const QString question = QStringLiteral("Please insert disk #%1").arg(m_result.ExportDiskNumber);
    std::optional<QString> path;
    for (;;) {
        path = DiskPrompt::askForDisk(question, withoutSlash(m_dest), true);
        if (!path) {
            m_result.cancelled = true;
            return false;
        }
        // A folder chosen for the next disk is held to the first one's
        // rule: the tree never goes among the archive's own files.
        const QString archive = ExchangeRules::archiveFolderAt(PathFacts::withTrailingSlash(*path) + m_cabinetDir);
        if (archive.isEmpty())
            break;
        Prompt::instance().warning(ExchangeRules::insideProgramMessage(archive));
    }
    m_dest = PathFacts::withTrailingSlash(*path);
    m_made.clear();
    m_record.start(m_dest + m_cabinetDir);
    m_freshDisk = true;
    return true;
}

// A file that a fresh disk could not take either, named with the system's
// reason: "<file> does not fit on an empty disk (No space left on device)."
AppError tooLargeForDisk(const AppError &full)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(full.code));
    QString file = full.text;
    if (file.endsWith(QStringLiteral(": ") + reason))
        file.chop(reason.size() + 2);
    return AppError(full.code, QStringLiteral("%1 does not fit on an empty disk (%2).").arg(file, reason));
}

Exporter::Outcome Exporter::perform(const std::function<FileCopier::Result()> &write)
{
    for (;;) {
        const FileCopier::Result r = write();
        switch (r.status) {
        case FileCopier::Status::Done:
            m_freshDisk = false;
            return Outcome::Done;
        case FileCopier::Status::SourceMissing:
            return Outcome::Missing;
        case FileCopier::Status::Failed:
            m_error = r.error;
            return Outcome::Failed;
        case FileCopier::Status::DiskFull:
            break;
        }
        if (m_freshDisk) {
            m_error = tooLargeForDisk(r.error);
            return Outcome::Failed;
        }
        if (!nextDisk()) {
            m_stop = true;
            return Outcome::Stopped;
        }
    }
}

FileCopier::Result Exporter::makeDirectory(const QString &relative)
{
    // Made once per disk: after a disk change the chain is made again.
    if (m_made.contains(relative))
        return {};
    if (relative != m_cabinetDir) {
        // The record's own folder first; it holds the marker and is never
        // cleared away.
        const FileCopier::Result cabinet = makeDirectory(m_cabinetDir);
        if (!cabinet.ok())
            return cabinet;
        if (const int error = recordNewFolders(relative))
            return FileCopier::failure(error, m_record.path());
    }
    if (m_planning) {
        m_made.insert(relative);
        return {};
    }
    const FileCopier::Result made = m_copier.makeDirectory(m_dest, relative);
    if (made.ok())
        m_made.insert(relative);
    return made;
}

int Exporter::recordNewFolders(const QString &relative)
{
    const QString cabinet = m_dest + m_cabinetDir + QLatin1Char('/');
    QString below;
    for (const QString &part : relative.mid(m_cabinetDir.size() + 1).split(QLatin1Char('/'))) {
        below += (below.isEmpty() ? QString() : QStringLiteral("/")) + part;
        if (PathFacts::kindOf(cabinet + below) != PathFacts::Kind::Missing)
            continue;
        if (const int error = record(below + QLatin1Char('/')))
            return error;
    }
    return 0;
}

bool Exporter::makeLevel(const QString &relative, const QString &shown)
{
    status(QStringLiteral("Create path"), shown);
    const Outcome outcome = perform([&] { return makeDirectory(relative); });
    // Without the cabinet's folder nothing can be written: the export
    // failed, it did not complete with no pages.
    if (outcome == Outcome::Failed && relative == m_cabinetDir) {
        m_result.failed = true;
        m_stop = true;
    } else if (outcome == Outcome::Failed) {
        m_result.skipped.append(QStringLiteral("%1: %2").arg(relative, m_error.text));
    }
    return outcome == Outcome::Done;
}

FileCopier::Result Exporter::writeTreeFile(const QString &relative, const QString &name,
                                           const std::function<FileCopier::Result(const QString &target)> &write)
{
    // After a disk change the level's directory is not there yet.
    const FileCopier::Result made = makeDirectory(relative);
    if (!made.ok())
        return made;
    // Recorded before it is written: a file a killed export left is known.
    const QString below = relative.mid(m_cabinetDir.size() + 1);
    if (const int error = record(below.isEmpty() ? name : below + QLatin1Char('/') + name))
        return FileCopier::failure(error, m_record.path());
    if (m_planning)
        return {};
    const QString target = m_dest + relative + QLatin1Char('/') + name;
    const FileCopier::Result written = write(target);
    if (written.ok()) {
        m_written.append(target);
        ++m_files;
    } else {
        m_record.takeBack();
    }
    return written;
}

bool Exporter::writeText(const QString &relative, const QString &name, const QByteArray &bytes,
                         const QString &shown)
{
    status(QStringLiteral("Create file"), shown + QLatin1Char('/') + name);
    const Outcome outcome = perform([&] {
        return writeTreeFile(relative, name, [&](const QString &target) { return m_copier.writeFile(target, bytes); });
    });
    if (outcome == Outcome::Failed) {
        m_result.failed = true;
        m_stop = true;
    }
    return outcome == Outcome::Done;
}

void Exporter::exportLevel(int level, const Row &row, const QString &relative, const QString &shown)
{
    if (!makeLevel(relative, shown))
        return;
    if (level == int(RecordLevel::Cabinet) && !writeText(relative, MarkerFileName, markerText(m_now), shown))
        return;
    if (level == kDocumentLevel) {
        // Any one detail is worth the file: an amount alone would be lost.
        if ((!row.date.isNull() || !row.description.isNull() || !row.amount.isNull())
            && !writeText(relative, DocumentFileName, documentInfoText(row.date, row.description, row.amount),
                          shown))
            return;
        exportPages(row.id, relative);
        return;
    }
    if (!row.description.isNull()
        && !writeText(relative, kLevelFiles[level], descriptionText(NullToEmpty(row.description)), shown))
        return;
    const QList<Row> children = Records::exportChildRows(RecordLevel(level), row.id);
    QSet<QString> taken;
    for (int i = 0; i < children.size() && !stopped(); ++i) {
        const Row &child = children.at(i);
        const bool document = level + 1 == kDocumentLevel;
        const QString bare = document ? RemoveExtension(child.name) : child.name;
        const QString dir = uniqueName(RemoveInvalidFileChars(bare), taken, false);
        exportLevel(level + 1, child, relative + QLatin1Char('/') + dir, shown + QLatin1Char('/') + bare);
    }
}

// Only a page's own file is copied: the default store's file, a stored
// file the page file rule allows, or a shortcut's target (the user's own
// file) unless it is one of the data folder's. Source becomes the file to
// read, links resolved; Missing when nothing is there now.
Exporter::Source Exporter::checkSource(const QString &stored, bool shortcut, QString *source) const
{
    if (!QFileInfo::exists(*source))
        return Source::Missing;
    if (!stored.isEmpty()) {
        const QString why = shortcut ? m_scope.shortcutRefusal(stored) : m_scope.refusal(stored, m_storagePath);
        if (!why.isEmpty())
            return Source::Refused;
        *source = PathFacts::realPath(stored);
    }
    // A pipe or a device would never end or never give the page's bytes.
    return QFileInfo(*source).isFile() ? Source::Own : Source::Refused;
}

QString Exporter::freePageName(const QString &relative, const QString &name, QSet<QString> &taken) const
{
    if (m_replaceByName)
        return name;
    const QString below = relative.mid(m_cabinetDir.size() + 1);
    const QString recorded = below.isEmpty() ? QString() : below + QLatin1Char('/');
    const QString directory = m_dest + relative + QLatin1Char('/');
    // A file there that the record does not name is not the export's: a
    // user's, which stays as it is.
    const auto othersAt = [&](const QString &candidate) {
        return PathFacts::kindOf(directory + candidate) != PathFacts::Kind::Missing
               && !m_record.names(recorded + candidate);
    };
    if (!othersAt(name))
        return name;
    // The next copy of the name reads back as the same page: "Page 3 (2).jpg".
    const QString base = copyOf(name).base;
    QString candidate;
    do {
        candidate = uniqueName(base, taken, true);
    } while (othersAt(candidate));
    return candidate;
}

void Exporter::exportPages(RecordId documentId, const QString &relative)
{
    const QList<Pages::NamedPage> pages = Pages::namedDocumentPages(documentId);
    QSet<QString> taken;
    for (int i = 0; i < pages.size() && !stopped(); ++i) {
        const Pages::NamedPage &page = pages.at(i);
        const QString &stored = page.filename;
        QString source = PagePaths::GetPageFilePath(page.pageId, stored);
        const QString sourceName = PagePaths::GetFileNamePart(source);
        QString caption = QStringLiteral("Copy document ") + page.name;
        // The name is taken before the copy, so a page that is missing
        // now never shifts the names of the pages after it.
        const QString name = uniqueName(pageFileName(source, page.pageNumber, page.name, m_store), taken, true);
        const Source kind = checkSource(stored, page.shortcut, &source);
        if (kind != Source::Own) {
            if (kind == Source::Refused)
                m_result.refused.append(stored);
            step(caption);
            continue;
        }
        status(QStringLiteral("Copy file"), sourceName);
        const Outcome outcome = perform([&] {
            // Asked again on each disk: another disk holds other files.
            return writeTreeFile(relative, freePageName(relative, name, taken),
                                 [&](const QString &target) { return m_copier.copyFile(source, target); });
        });
        if (outcome == Outcome::Done) {
            ++m_result.PagesCopied;
            caption = QStringLiteral("Copy file ") + sourceName;
        } else if (outcome == Outcome::Failed) {
            m_result.failed = true;
            m_stop = true;
        }
        step(caption);
    }
}

void Exporter::run(RecordId cabinetId)
{
    Progress::setProgressCancelled(false);
    if (m_progress)
        m_progress->Reset(1, 2);
    status(QStringLiteral("Count files"), QString());
    const std::optional<Row> cabinet = Records::exportCabinetRow(cabinetId);
    if (!cabinet)
        return;
    m_storagePath = cabinet->storagePath;
    const QString folderName = RemoveInvalidFileChars(cabinet->name);
    // Among the archive's own files the tree would mix with them, and
    // clearing it again would remove them.
    const QString archive = ExchangeRules::archiveFolderAt(m_dest + folderName);
    if (!archive.isEmpty()) {
        Prompt::instance().warning(ExchangeRules::insideProgramMessage(archive));
        m_result.outputRefused = true;
        return;
    }
    step(QStringLiteral("Count files in cabinet"));
    const int pages = Pages::CountCabinetPages(cabinetId);
    if (pages == 0
        && Prompt::instance().questionYesNoCancel(
               QStringLiteral("There are no images in this cabinet.  Export an empty cabinet?"))
            != Prompt::Answer::Yes)
        return;
    if (!handlePreviousExport(folderName, cabinet->name))
        return;
    m_cabinetDir = folderName;
    m_record.start(m_dest + folderName);
    m_record.setAhead([this](const QString &relative, int count) { return ahead(relative, count); });
    m_record.setReplacing(m_replaceByName);
    m_record.setSync([this](const QString &record, const QString &folder) {
        const std::optional<AppError> error = m_copier.sync({record}, {folder});
        return error ? error->code : 0;
    });
    if (m_progress)
        m_progress->Reset(1, pages + 1);
    status(QStringLiteral("Preparing to export"), QString());
    plan(*cabinet);
    exportLevel(0, *cabinet, folderName, cabinet->name);
}

bool Exporter::handlePreviousExport(const QString &folderName, const QString &shown)
{
    using CabinetExport::Previous;
    const std::optional<QString> folder = PreviousExport::find(m_dest, folderName);
    if (!folder)
        return true;
    Prompt::Answer answer = m_previous == Previous::Keep ? Prompt::Answer::No : Prompt::Answer::Yes;
    const bool recorded = PreviousExport::hasRecord(*folder);
    QByteArray record;
    m_replaceByName = ExportRecord::read(*folder + QLatin1Char('/') + RecordFileName, &record) != 0;
    const QString question = PreviousExport::question(QDir::toNativeSeparators(*folder), recorded);
    // Without a record only the marker would go: the one choice left is
    // whether to export into the folder at all.
    if (m_previous == Previous::Ask && recorded)
        answer = Prompt::instance().questionYesNoCancel(question);
    else if (m_previous == Previous::Ask)
        answer = Prompt::instance().question(question) ? Prompt::Answer::Yes : Prompt::Answer::Cancel;
    if (answer == Prompt::Answer::Cancel) {
        m_result.declined = true;
        return false;
    }
    // Its files stay, and so do the lines of its record that name them.
    if (answer == Prompt::Answer::No)
        return true;
    // A Cancel meanwhile is honoured once the removal is done: stopped
    // halfway, it would leave files without the marker that asks about
    // them.
    const PreviousExport::Cleared cleared = PreviousExport::clear(*folder, [&](const QString &relative) {
        status(QStringLiteral("Remove file"), shown + QLatin1Char('/') + relative);
    });
    m_result.removed = cleared.removed;
    m_result.cleared = recorded && !cleared.error;
    if (cleared.error) {
        // Written over a half-cleared export, the tree would match neither.
        m_error = *cleared.error;
        m_result.failed = true;
        m_stop = true;
    }
    return !cleared.error && !stopped();
}

// The first ten entries of a list under its heading, when it has any.
void warnList(const QString &heading, const QStringList &entries)
{
    if (entries.isEmpty())
        return;
    Prompt::instance().warning(heading + QLatin1Char('\n') + entries.mid(0, 10).join(QLatin1Char('\n'))
                               + (entries.size() > 10 ? QStringLiteral("\n...") : QString()));
}

QString Exporter::ending() const
{
    // A stopped export must not read as a finished one: the tree holds only
    // part of the cabinet.
    return m_result.failed      ? QStringLiteral("Export stopped by an error.")
           : m_result.cancelled ? QStringLiteral("Export cancelled.")
                                : QStringLiteral("Export complete.");
}

QString Exporter::endMessage() const
{
    // Stopped right after the earlier export was cleared, the folder holds
    // neither that export nor this one.
    if (m_result.cleared && m_files == 0 && (m_result.failed || m_result.cancelled))
        return ending() + QStringLiteral(" The earlier export's files were removed and none were written.");
    return ending() + QStringLiteral(" %1 pages copied.").arg(m_result.PagesCopied);
}

void Exporter::finish()
{
    // Before the end message, with the progress window still up.
    syncDisk();
    // The user chose not to export, or the folder was refused: there is
    // nothing to report.
    if (m_result.declined || m_result.outputRefused)
        return;
    Prompt &prompt = Prompt::instance();
    if (m_result.failed && !m_errorShown)
        prompt.error(m_error.message());
    const QString message = endMessage();
    // The bar and status line end before the message that sits over them.
    if (m_progress) {
        if (!m_result.failed && !m_result.cancelled)
            m_progress->StopProgress();
        m_progress->showStatus(ending(), QString());
    }
    prompt.message(message);
    warnList(QStringLiteral("These folders could not be made; what belongs in them was not exported:"),
             m_result.skipped);
    warnList(QStringLiteral("These page files were not exported; they are not files of their pages:"),
             m_result.refused);
}

} // namespace

namespace CabinetExport {

ExportResult ExportCabinet(RecordId cabinetId, const QString &destination, const ExportOptions &options)
{
    Exporter exporter(options, destination);
    // A database failure ends the walk like any other error: shown, then
    // the count of what was copied.
    if (!guard([&] { exporter.run(cabinetId); }))
        exporter.failedAndShown();
    exporter.finish();
    return exporter.result();
}

} // namespace CabinetExport
