// vlm_bench_export: the cabinet export and the cabinet tree import against
// what the same work costs with the system's tools. It makes its own data
// folder in a scratch folder: one cabinet of 10 drawers, 100 folders, 1,000
// documents and 10,000 pages with small stand-in page files (and
// thumbnails), then times, run after run, `cp -r` of the page files
// followed by a sync of every file and folder of the copy, `vipsthumbnail
// -s 100` over the copied page images (one process per core), the export of
// the cabinet and the import of the exported tree into a new cabinet. The
// export is set against the copy and its sync, the import against those
// and the thumbnails, each ratio taken run by run. Not a test: timings
// belong on a developer's machine.
//   vlm_bench_export [scratch-folder] [--runs N]

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "bench/ArchiveGenerator.h"
#include "bench/BenchPrompt.h"
#include "bench/BenchTiming.h"
#include "core/Prompt.h"
#include "core/RecordId.h"
#include "exchange/CabinetExport.h"
#include "exchange/CabinetImport.h"
#include "exchange/FileCopier.h"
#include "platform/DataFolder.h"
#include "platform/DbConnection.h"
#include "store/Database.h"
#include "store/Deletes.h"
#include "store/Records.h"

using namespace BenchTiming;

namespace {

constexpr int kFanOut = 10;   // drawers, folders per drawer, documents per folder, pages per document

RecordId buildCabinet()
{
    ArchiveGenerator generator;
    generator.setWriteFiles(true);
    DbConnection::Transaction tx;
    const RecordId cabinet = generator.addCabinet(QStringLiteral("Export bench"));
    qint64 serial = 0;
    for (int d = 1; d <= kFanOut; ++d) {
        const RecordId drawer = generator.addDrawer(cabinet, QStringLiteral("Drawer %1").arg(d));
        for (int f = 1; f <= kFanOut; ++f) {
            const RecordId folder = generator.addFolder(drawer, QStringLiteral("Folder %1").arg(f));
            for (int g = 1; g <= kFanOut; ++g) {
                const RecordId document = generator.addDocument(folder, QStringLiteral("Document %1").arg(g), ++serial);
                generator.addPages(document, kFanOut, serial);
            }
        }
    }
    tx.commit();
    return cabinet;
}

// Starts every timing from clean caches of written data, so no run pays
// for the writeback of the one before.
void settle()
{
    ::sync();
}

// The anchor: `cp -r` of the page files, then a sync of every file and
// folder of the copy, as the export ends with. cp alone leaves its files to
// the kernel's writeback, and how much of that it has done when cp ends
// swings from run to run; the export syncs what it wrote and the import
// syncs every page before its commit, so the anchor's copy reaches the
// disk too.
double timeCopyAndSync(const QString &from, const QString &to)
{
    settle();
    QProcess p;
    const Stopwatch watch;
    p.start(QStringLiteral("cp"), {QStringLiteral("-r"), from, to});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw AppError(-1, QStringLiteral("cp failed: %1").arg(QString::fromLocal8Bit(p.readAllStandardError())));
    QStringList files;
    QStringList folders{to};
    for (QDirIterator it(to, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        it.next();
        (it.fileInfo().isDir() ? folders : files) << it.filePath();
    }
    if (const auto failed = FileCopier::system().sync(files, folders))
        throw *failed;
    return watch.elapsedMs();
}

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

// The thumbnail maker's share of the anchor: vipsthumbnail -s 100 over
// the page images of the copy (not its thumbnails), one process per core.
double timeThumbnails(const QString &vips, const QString &copy, const QString &out)
{
    QStringList images;
    for (QDirIterator it(copy, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (!path.contains(QLatin1Char('/') + DataFolder::ThumbsFolderName + QLatin1Char('/')))
            images.append(path);
    }
    QDir().mkpath(out);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // One thread per process: the processes already fill every core.
    env.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
    const double elapsed = timeSpread(
        vips, {QStringLiteral("-s"), QStringLiteral("100"), QStringLiteral("-o"), out + QStringLiteral("/%s.jpg")},
        images, env);
    QDir(out).removeRecursively();
    return elapsed;
}

void report(const QString &what, const QString &anchorName, const std::vector<double> &ours,
            const std::vector<double> &anchor, double target)
{
    printLine(QStringLiteral("%1 10,000 pages: %2 vs %3 %4: %5")
                  .arg(what, medianAndSpread(ours), anchorName, medianAndSpread(anchor),
                       ratioRunByRun(ours, anchor, target)));
}

// Each run's figures in milliseconds: the copy and its sync, that and the
// thumbnails, the export, the import.
struct Figures
{
    std::vector<double> anchor, importAnchor, exported, imported;
};

// One run of the four figures, each added to figures; what went wrong when
// the export or the import missed pages, empty otherwise.
QString timeRun(int run, RecordId cabinet, const QString &vips, const QTemporaryDir &scratch, Figures &figures)
{
    const QString copy = scratch.filePath(QStringLiteral("cp%1").arg(run));
    figures.anchor.push_back(timeCopyAndSync(DataFolder::pagesFolder(), copy));
    figures.importAnchor.push_back(figures.anchor.back()
                                   + timeThumbnails(vips, copy, scratch.filePath(QStringLiteral("vips"))));
    const QString dest = scratch.filePath(QStringLiteral("export%1").arg(run));
    settle();
    Stopwatch exportWatch;
    const CabinetExport::ExportResult result = CabinetExport::ExportCabinet(cabinet, dest);
    figures.exported.push_back(exportWatch.elapsedMs());
    if (result.PagesCopied != kFanOut * kFanOut * kFanOut * kFanOut || result.failed)
        return QStringLiteral("The export copied %1 pages.").arg(result.PagesCopied);
    const RecordId target = Records::insertCabinet(QStringLiteral("Imported %1").arg(run));
    settle();
    Stopwatch importWatch;
    CabinetImport::ImportCabinetTree(target, dest + QStringLiteral("/Export bench"), 1);
    figures.imported.push_back(importWatch.elapsedMs());
    const int pages = Deletes::CountCabinetPages(target);
    if (pages != kFanOut * kFanOut * kFanOut * kFanOut)
        return QStringLiteral("The import filed %1 pages.").arg(pages);
    // The imported cabinet stays until the scratch folder goes: a new file
    // on ext4 passes over the inodes freed in the last minutes, so deleting
    // its 20,000 files here made the next run's cp -r slower by up to half.
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the cabinet export and import against cp -r and a sync."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the scratch folder goes (default /tmp)."));
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each figure."), QStringLiteral("N"), QStringLiteral("5")});
    parser.process(app);
    const QString base = parser.positionalArguments().value(0, QStringLiteral("/tmp"));
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (vips.isEmpty())
        return fail(QStringLiteral("vipsthumbnail is not installed (libvips-tools, see scripts/deps)."));
    QTemporaryDir scratch(base + QStringLiteral("/vellumark-export-XXXXXX"));
    if (!scratch.isValid())
        return fail(QStringLiteral("Cannot make a scratch folder in %1: %2").arg(base, scratch.errorString()));
    qputenv("VLM_DATA_DIR", QFile::encodeName(scratch.filePath(QStringLiteral("data"))));
    // Answers nothing; the end messages would only clutter the figures.
    BenchPrompt prompt(false, true);
    Prompt::setInstance(&prompt);
    try {
        QString error;
        if (!DataFolder::ensure(&error))
            return fail(error);
        Database::OpenDatabase();
        Database::UpdateDatabase();
        const RecordId cabinet = buildCabinet();
        // The four alternate, so a slow spell of the disk falls on all of
        // them, and each run's figures are set against its own anchor.
        Figures figures;
        for (int run = 1; run <= runs; ++run) {
            const QString failure = timeRun(run, cabinet, vips, scratch, figures);
            if (!failure.isEmpty())
                return fail(failure);
        }
        // Its 200,000 files are gone, and the disk has taken their removal,
        // before the figures are printed: the benchmark run next must not
        // run beside the deletion.
        DbConnection::close();
        removeAndSettle(scratch.path());
        report(QStringLiteral("export"), QStringLiteral("cp -r and sync"), figures.exported, figures.anchor, 1.2);
        report(QStringLiteral("import"), QStringLiteral("cp -r, sync and vipsthumbnail -s 100"), figures.imported,
               figures.importAnchor, 1.5);
        printLine(QStringLiteral("(the export includes its final sync of what it wrote; the import syncs every page file, makes"
                                 " every page's thumbnail and commits its rows)"));
    } catch (const AppError &e) {
        return fail(e.message());
    }
    DbConnection::close();
    Prompt::setInstance(nullptr);
    return 0;
}
