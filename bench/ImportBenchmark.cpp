// vlm_bench_import: Import Files of a directory of 300-dpi A4 scans
// (ScannedPage, as another program writes them) into a folder, against
// what the same work costs with the system's tools: `cp` of the files plus
// `vipsthumbnail -s 100` of them, each spread over every core (one process
// per core, each taking an equal share of the files). The import runs into
// a new data folder every time, with the program's progress window,
// offscreen; the runs alternate with the reference so that a change in the
// machine's load falls on both.
//
// A second figure imports 16 of the scans while a `dd` writes 2 GB to the
// same file system: the longest the window's thread goes without running
// its events (the longest gap between the ticks of a 10 ms timer on it),
// and the import's time against `cp` of the same files followed by an
// fsync of each, beside the same kind of writer. The import waits only for
// its own files to reach the disk, as cp and fsync do, and never with its
// window's events stopped.
//
// Beside the stall figure, a Cancel over Import Files of large photos
// (noise, about 3.5 MB each; four batches of them) while a dd writes to
// the same disk: the Cancel is clicked half-way through, from another
// thread as the window system would queue it, and the figures are the time
// until the window takes it (and says it is stopping), the time until the
// import returns with its window closed and its staged copies removed, and
// how many files were filed after the window took it.
//
// A third figure imports 16 progressive 600-dpi A4 scans (about 6 MB each,
// whose general decoder keeps the whole page's coefficients even for a
// thumbnail)
// and reports the process's peak memory during the import and what it
// keeps after, on 8 threads and on 16 (a machine with more cores), and the
// time against the import without a memory budget (every thread decoding
// at once).
//
//   QT_QPA_PLATFORM=offscreen vlm_bench_import [--pages N] [--runs N] [--folder F]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <malloc.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include "bench/BenchTiming.h"
#include "bench/ScannedPage.h"
#include "core/RecordId.h"
#include "core/ui/frmProgress.h"
#include "exchange/FileImport.h"
#include "imaging/ThumbnailMaker.h"
#include "platform/DataFolder.h"
#include "platform/DbConnection.h"
#include "store/Database.h"
#include "store/PagePaths.h"
#include "store/Records.h"
#include "store/Startup.h"

using namespace BenchTiming;

namespace {

struct Reference
{
    double copy = 0;
    double thumbnails = 0;
    double total() const { return copy + thumbnails; }
};

Reference timeReference(const QString &vips, const QStringList &files, const QString &scratch)
{
    const QString copies = scratch + QStringLiteral("/cp");
    const QString thumbs = scratch + QStringLiteral("/vips");
    QDir(copies).removeRecursively();
    QDir(thumbs).removeRecursively();
    QDir().mkpath(copies);
    QDir().mkpath(thumbs);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    Reference reference;
    reference.copy = timeSpread(QStringLiteral("cp"), {QStringLiteral("-t"), copies}, files, env);
    // One thread per process: the processes already fill every core.
    env.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
    reference.thumbnails = timeSpread(
        vips, {QStringLiteral("-s"), QStringLiteral("100"), QStringLiteral("-o"), thumbs + QStringLiteral("/%s.jpg")},
        files, env);
    QDir(copies).removeRecursively();
    QDir(thumbs).removeRecursively();
    return reference;
}

// The process's peak and current resident memory in MB, around one import.
struct Memory
{
    double before = 0;
    double peak = 0;
    double after = 0;
};

// Imports the directory into a folder of a new data folder and checks
// that every file arrived with its thumbnail. memory (when given) gets the
// resident memory before, the peak during and what is left right after.
// The longest gap between the ticks of a 10 ms timer on the window's
// thread while it lives: how long the window went without running its
// events.
class StallWatch
{
public:
    StallWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_since.start();
        m_timer.start(10);
    }
    double longestMs()
    {
        tick();
        return m_longest;
    }

private:
    void tick()
    {
        m_longest = std::max(m_longest, double(m_since.nsecsElapsed()) / 1e6);
        m_since.restart();
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

// A new data folder at dataFolder holding one empty folder; its id.
RecordId freshFolder(const QString &dataFolder)
{
    DbConnection::close();
    QDir(dataFolder).removeRecursively();
    QDir().mkpath(dataFolder);
    qputenv("VLM_DATA_DIR", QFile::encodeName(dataFolder));
    Database::OpenDatabase();
    Database::UpdateDatabase();
    const RecordId cabinetId = Records::insertCabinet(QStringLiteral("Imports"));
    return Records::insertFolder(Records::insertDrawer(cabinetId, QStringLiteral("Drawer")), QStringLiteral("Folder"));
}

double timeImport(const QString &directory, int files, const QString &dataFolder,
                  const FileImport::ImportOptions &options = {}, Memory *memory = nullptr,
                  double *longestStall = nullptr)
{
    const RecordId folderId = freshFolder(dataFolder);
    if (memory) {
        ::malloc_trim(0);
        resetPeak();
        memory->before = statusMb("VmRSS");
    }
    std::optional<StallWatch> stalls;
    if (longestStall)
        stalls.emplace();
    const Stopwatch watch;
    const FileImport::ImportResult result =
        FileImport::ImportFiles(folderId, directory, FileImport::TargetKind::Folder, QString(), options);
    const double elapsed = watch.elapsedMs();
    if (longestStall)
        *longestStall = stalls->longestMs();
    if (memory) {
        memory->peak = statusMb("VmHWM");
        memory->after = statusMb("VmRSS");
    }
    if (result.imported != files || !result.failures.isEmpty())
        throw AppError(-1, QStringLiteral("%1 of %2 files imported").arg(result.imported).arg(files));
    const Recordset pages = DbConnection::OpenRecordset(QStringLiteral("SELECT PageId FROM Page"));
    for (int row = 0; row < pages.recordCount(); ++row) {
        const RecordId pageId = pages.value(row, 0).toLongLong();
        if (QImageReader(PagePaths::GetDefaultThumbFilePath(pageId)).size() != QSize(100, 100)
            || !QFileInfo::exists(PagePaths::GetDefaultPageFilePath(pageId)))
            throw AppError(-1, QStringLiteral("Page %1 lacks its image or thumbnail").arg(pageId));
    }
    DbConnection::close();
    QDir(dataFolder).removeRecursively();
    return elapsed;
}

// A writer of about 2 GB beside the import, on the same file system,
// started on construction and stopped (its file removed) on destruction.
class BusyDisk
{
public:
    explicit BusyDisk(const QString &folder) : m_file(folder + QStringLiteral("/busy-disk.bin"))
    {
        m_dd.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        m_dd.setStandardErrorFile(QProcess::nullDevice());
        m_dd.start(QStringLiteral("dd"), {QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + m_file,
                                         QStringLiteral("bs=1M"), QStringLiteral("count=2048"),
                                         QStringLiteral("conv=fdatasync")});
        if (!m_dd.waitForStarted())
            throw AppError(-1, QStringLiteral("dd could not be started: %1").arg(m_dd.errorString()));
        // Let it build up dirty pages before the import starts.
        QThread::msleep(500);
    }
    ~BusyDisk()
    {
        m_dd.kill();
        m_dd.waitForFinished(-1);
        QFile::remove(m_file);
    }

private:
    QString m_file;
    QProcess m_dd;
};

// A busy loop on every core, as other programs keep them on a busy
// machine (one `yes` writing to /dev/null per core, each in a session of
// its own, as a program started apart from this one is, so that the
// scheduler's grouping by session treats them as such), started on
// construction and ended on destruction.
class BusyCores
{
public:
    BusyCores()
    {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            auto &loop = m_loops.emplace_back(std::make_unique<QProcess>());
            loop->setStandardOutputFile(QProcess::nullDevice());
            loop->setChildProcessModifier([] { ::setsid(); });
            loop->start(QStringLiteral("yes"), QStringList());
            if (!loop->waitForStarted())
                throw AppError(-1, QStringLiteral("yes could not be started: %1").arg(loop->errorString()));
        }
    }
    ~BusyCores()
    {
        for (const auto &loop : m_loops) {
            loop->kill();
            loop->waitForFinished(-1);
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_loops;
};

// The CPU time (user and system, milliseconds) this process, or its
// children that have ended, have used so far.
double cpuMs(int who)
{
    struct rusage usage = {};
    ::getrusage(who, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// cp of the files into a new folder, then an fsync of each copy and of
// the folder (coreutils' sync with names), then the program's own
// thumbnail maker over the copies on every core: the work the import must
// do, one step after the other. Milliseconds; *cpu gets the CPU time of
// the three.
double timeCopyFsyncAndThumbnails(const QStringList &files, const QString &target, double *cpu)
{
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QStringList copies;
    for (const QString &file : files)
        copies.append(target + QLatin1Char('/') + QFileInfo(file).fileName());
    const double cpuBefore = cpuMs(RUSAGE_CHILDREN) + cpuMs(RUSAGE_SELF);
    const Stopwatch watch;
    for (const auto &[program, arguments] :
         {std::pair{QStringLiteral("cp"), QStringList{QStringLiteral("-t"), target} + files},
          std::pair{QStringLiteral("sync"), copies + QStringList{target}}}) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            throw AppError(-1, QStringLiteral("%1 failed: %2").arg(program, process.errorString()));
    }
    const QString thumbs = target + QStringLiteral("/thumbs");
    QVector<ThumbnailMaker::Job> jobs;
    for (const QString &copy : copies)
        jobs.append({copy, thumbs + QLatin1Char('/') + QFileInfo(copy).fileName()});
    for (const std::optional<AppError> &error : ThumbnailMaker::makeThumbnailFiles(jobs, 0)) {
        if (error)
            throw *error;
    }
    const double elapsed = watch.elapsedMs();
    *cpu = cpuMs(RUSAGE_CHILDREN) + cpuMs(RUSAGE_SELF) - cpuBefore;
    QDir(target).removeRecursively();
    return elapsed;
}

// Import Files of a few scans beside a 2 GB dd, with the window's longest
// stall, alternating with cp and fsync of the same files beside another
// such dd; prints the stalls and the ratio run by run.
void timeBusyDisk(const QStringList &files, int runs, const QString &scratch)
{
    const int count = int(qMin<qsizetype>(16, files.size()));
    const QString source = scratch + QStringLiteral("/busy-source");
    QDir().mkpath(source);
    QStringList sources;
    for (int i = 0; i < count; ++i) {
        sources.append(source + QLatin1Char('/') + QFileInfo(files.at(i)).fileName());
        QFile::copy(files.at(i), sources.constLast());
    }
    const QString data = scratch + QStringLiteral("/busy-data");
    // A first pass of each, untimed, reads the files into the cache and
    // loads the code, as the first pair's figures would otherwise include.
    double warmCpu = 0;
    timeImport(source, count, data);
    timeCopyFsyncAndThumbnails(sources, scratch + QStringLiteral("/busy-cp"), &warmCpu);
    std::vector<double> imports, anchors, stalls, importCpu, anchorCpu;
    for (int i = 0; i < runs; ++i) {
        ::sync();  // the writes of the run before are not this run's
        {
            const BusyDisk writer(scratch);
            double stall = 0;
            const double cpuBefore = cpuMs(RUSAGE_SELF);
            imports.push_back(timeImport(source, count, data, {}, nullptr, &stall));
            // Includes the check of the imported pages, a few ms.
            importCpu.push_back(cpuMs(RUSAGE_SELF) - cpuBefore);
            stalls.push_back(stall);
        }
        ::sync();
        const BusyDisk writer(scratch);
        double cpu = 0;
        anchors.push_back(timeCopyFsyncAndThumbnails(sources, scratch + QStringLiteral("/busy-cp"), &cpu));
        anchorCpu.push_back(cpu);
    }
    // The same beside dd with every core taken by another process: the
    // workers run below the window's thread, which gets a core first.
    std::vector<double> busyImports, busyStalls;
    for (int i = 0; i < runs; ++i) {
        ::sync();
        const BusyDisk writer(scratch);
        const BusyCores cores;
        double stall = 0;
        busyImports.push_back(timeImport(source, count, data, {}, nullptr, &stall));
        busyStalls.push_back(stall);
    }
    ::sync();
    constexpr double kStallTarget = 100;
    printLine(QStringLiteral("Import Files of %1 scans beside a 2 GB dd on the same disk: the window's longest stall "
                             "%2, the median (min–max) of %3 runs (target < %4 ms)%5")
                  .arg(count).arg(medianAndSpread(stalls)).arg(runs).arg(kStallTarget)
                  .arg(verdict(median(stalls) < kStallTarget)));
    printLine(QStringLiteral("Import Files of %1 scans beside a 2 GB dd and with every core busy (%2 other processes):"
                             " the window's longest stall %3, the median (min–max) of %4 runs (target < %5 ms)%6;"
                             " the import %7")
                  .arg(count).arg(QThread::idealThreadCount()).arg(medianAndSpread(busyStalls)).arg(runs)
                  .arg(kStallTarget).arg(verdict(median(busyStalls) < kStallTarget)).arg(medianAndSpread(busyImports)));
    printLine(QStringLiteral("Import Files beside dd: %1 vs cp, fsync and the thumbnail maker of the same files beside dd"
                             " %2: %3")
                  .arg(medianAndSpread(imports), medianAndSpread(anchors), ratioRunByRun(imports, anchors, 1.5)));
    printLine(QStringLiteral("CPU time (user and system) beside dd: the import %1 on %2 threads, cp, fsync and the"
                             " thumbnail maker %3")
                  .arg(medianAndSpread(importCpu)).arg(QThread::idealThreadCount()).arg(medianAndSpread(anchorCpu)));
}

// count JPEGs named <name>NNNN.jpg in folder, made by image at quality
// 90, kept when already there. Each is written beside the folder and moved
// in whole, so that the folder never holds a part file an import would take.
QStringList writeJpegs(const QString &folder, const QString &name, int count, bool progressive,
                       const std::function<QImage(int)> &image)
{
    QDir().mkpath(folder);
    QStringList paths;
    QThreadPool pool;
    for (int i = 0; i < count; ++i) {
        paths.append(QStringLiteral("%1/%2%3.jpg").arg(folder, name).arg(i + 1, 4, 10, QLatin1Char('0')));
        if (QFileInfo::exists(paths.constLast()))
            continue;
        const QString part = folder + QStringLiteral(".part%1").arg(i);
        pool.start([i, progressive, &image, path = paths.constLast(), part] {
            QImageWriter writer(part, "jpeg");
            writer.setQuality(90);
            writer.setProgressiveScanWrite(progressive);
            if (writer.write(image(i)))
                QFile::rename(part, path);
        });
    }
    pool.waitForDone();
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            throw AppError(-1, QStringLiteral("Cannot write %1").arg(path));
    }
    return paths;
}

// Photos of 2300 by 1700 pixels of noise at Qt quality 90 (about 3.5 MB
// each: as large as a camera's), kept when already there.
QStringList writePhotos(const QString &folder, int count)
{
    return writeJpegs(folder, QStringLiteral("photo"), count, false, [](int i) {
        QImage photo(2300, 1700, QImage::Format_RGB32);
        QRandomGenerator random(quint32(i + 1));
        for (int y = 0; y < photo.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(photo.scanLine(y));
            random.fillRange(line, photo.width());
            for (int x = 0; x < photo.width(); ++x)
                line[x] |= 0xFF000000u;
        }
        return photo;
    });
}

int pageCount()
{
    return DbConnection::OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Page")).value(0, 0).toInt();
}

struct CancelTimes
{
    double answer = 0;   // click to the window taking it, ms
    double close = 0;    // click to the import returning, window closed, ms
    int filedAfter = 0;  // files filed after the window took the click
};

// Import Files of the directory with a Cancel clicked atMs after it
// starts, queued from another thread as the window system queues a click.
CancelTimes cancelImport(const QString &directory, const QString &dataFolder, double atMs)
{
    const RecordId folderId = freshFolder(dataFolder);
    frmProgress *window = frmProgress::install();
    auto *cancel = window->findChild<QPushButton *>(QStringLiteral("cmdCancel"));
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> clickedNs{-1};
    CancelTimes times;
    int pagesAtAnswer = -1;
    const QMetaObject::Connection answered = QObject::connect(window, &frmProgress::cancelClicked, [&] {
        times.answer = double(clock.nsecsElapsed() - clickedNs) / 1e6;
        pagesAtAnswer = pageCount();
    });
    std::thread clicker([&] {
        std::this_thread::sleep_for(std::chrono::microseconds(qint64(atMs * 1000)));
        clickedNs = clock.nsecsElapsed();
        QMetaObject::invokeMethod(cancel, &QPushButton::click, Qt::QueuedConnection);
    });
    const FileImport::ImportResult result =
        FileImport::ImportFiles(folderId, directory, FileImport::TargetKind::Folder, QString());
    const qint64 returnedNs = clock.nsecsElapsed();
    clicker.join();
    // A click that came after the import ran now.
    QCoreApplication::processEvents();
    QObject::disconnect(answered);
    if (!result.cancelled || pagesAtAnswer < 0)
        throw AppError(-1, QStringLiteral("The import ended before the Cancel (at %1 ms)").arg(atMs));
    times.close = double(returnedNs - clickedNs) / 1e6;
    times.filedAfter = pageCount() - pagesAtAnswer;
    if (window->isVisible())
        throw AppError(-1, QStringLiteral("The progress window stayed up after the Cancel"));
    if (!QDir(DataFolder::pagesFolder()).entryList({QStringLiteral(".import-*")}, QDir::Dirs | QDir::Hidden).isEmpty())
        throw AppError(-1, QStringLiteral("Staged copies were left after the Cancel"));
    DbConnection::close();
    QDir(dataFolder).removeRecursively();
    return times;
}

// A Cancel half-way through Import Files of four batches of photos beside
// a 2 GB dd: how soon the window takes it and how soon it closes.
void timeCancel(const QString &scratch, int runs)
{
    const int count = 4 * 4 * QThread::idealThreadCount();
    const QStringList photos = writePhotos(scratch + QStringLiteral("/photos"), count);
    qint64 bytes = 0;
    for (const QString &photo : photos)
        bytes += QFileInfo(photo).size();
    const QString source = QFileInfo(photos.constFirst()).absolutePath();
    const QString data = scratch + QStringLiteral("/cancel-data");
    std::vector<double> wholes, answers, closes;
    int filedAfter = 0;
    for (int i = 0; i < runs; ++i) {
        ::sync();
        {
            // The whole import beside the writer, to click half-way through
            // the next one.
            const BusyDisk writer(scratch);
            wholes.push_back(timeImport(source, count, data));
        }
        ::sync();
        const BusyDisk writer(scratch);
        const CancelTimes times = cancelImport(source, data, wholes.back() / 2);
        answers.push_back(times.answer);
        closes.push_back(times.close);
        filedAfter = std::max(filedAfter, times.filedAfter);
    }
    ::sync();
    constexpr double kAnswerTarget = 100;
    printLine(QStringLiteral("Cancel half-way through Import Files of %1 photos (%2 MB each, whole import %3) beside "
                             "a 2 GB dd: the window took it after %4 (target < %5 ms)%6 and closed %7 after the "
                             "click, the median (min–max) of %8 runs; files filed after it took the click: at most "
                             "%9")
                  .arg(count)
                  .arg(QString::number(double(bytes) / count / (1024 * 1024), 'f', 1), medianAndSpread(wholes),
                       medianAndSpread(answers))
                  .arg(kAnswerTarget)
                  .arg(verdict(*std::max_element(answers.begin(), answers.end()) < kAnswerTarget),
                       medianAndSpread(closes))
                  .arg(runs)
                  .arg(filedAfter));
}

// 600-dpi A4 colour scans written as progressive JPEGs (the 300-dpi page
// doubled, quality 90: about 6 MB each), kept when already there.
QStringList writeProgressive(const QString &folder, int count)
{
    return writeJpegs(folder, QStringLiteral("progressive"), count, true, [](int i) {
        return ScannedPage::make(i).scaled(ScannedPage::A4 * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    });
}

// Import Files of 16 progressive 600-dpi scans on 8 and on 16 threads:
// the peak memory during the import and what stays after, and the time
// against the same import without a memory budget on 8 threads.
void measureProgressive(const QString &scratch, int runs)
{
    constexpr int kFiles = 16;
    constexpr double kPeakTarget = 400;
    const QStringList files = writeProgressive(scratch + QStringLiteral("/progressive"), kFiles);
    qint64 bytes = 0;
    for (const QString &file : files)
        bytes += QFileInfo(file).size();
    printLine(QStringLiteral("files: %1 progressive A4 JPEGs of %2x%3 at 600 dpi, %4 MB in all")
                  .arg(kFiles).arg(ScannedPage::A4.width() * 2).arg(ScannedPage::A4.height() * 2)
                  .arg(bytes / (1024 * 1024)));
    const QString source = QFileInfo(files.constFirst()).absolutePath();
    const QString data = scratch + QStringLiteral("/progressive-data");
    FileImport::ImportOptions unbounded;
    unbounded.threads = 8;
    unbounded.memoryBudget = std::numeric_limits<qint64>::max();
    timeImport(source, kFiles, data, unbounded);  // reads the files into the cache
    for (const int threads : {8, 16}) {
        FileImport::ImportOptions budgeted;
        budgeted.threads = threads;
        std::vector<double> times, reference;
        Memory worst;
        for (int i = 0; i < runs; ++i) {
            Memory memory;
            times.push_back(timeImport(source, kFiles, data, budgeted, &memory));
            if (memory.peak >= worst.peak)
                worst = memory;
            Memory unboundedMemory;
            reference.push_back(timeImport(source, kFiles, data, unbounded, &unboundedMemory));
            if (i == 0 && threads == 8)
                printLine(QStringLiteral("without a memory budget, 8 threads: peak %1 MB (VmHWM, from %2 MB)")
                              .arg(qRound(unboundedMemory.peak)).arg(qRound(unboundedMemory.before)));
        }
        printLine(QStringLiteral("Import Files of %1 progressive scans, %2 threads: peak %3 MB (VmHWM, from %4 MB), "
                                 "RSS after %5 MB (target peak <= %6 MB)%7")
                      .arg(kFiles).arg(threads).arg(qRound(worst.peak)).arg(qRound(worst.before))
                      .arg(qRound(worst.after)).arg(kPeakTarget).arg(verdict(worst.peak <= kPeakTarget)));
        const double ratio = median(times) / median(reference);
        printLine(QStringLiteral("time: %1 against %2 without a memory budget on 8 threads = %3x, medians of %4 "
                                 "alternating runs (target <= 1.2x)%5")
                      .arg(ms(median(times)), ms(median(reference)), QString::number(ratio, 'f', 2))
                      .arg(runs).arg(verdict(ratio <= 1.2)));
    }
}

// Import Files of the count scans in source (links to files) against cp
// and vipsthumbnail of the files, alternating; prints the medians and
// their ratio.
void timeAgainstReference(const QString &vips, const QStringList &files, const QString &source, int count, int runs,
                          const QString &scratch)
{
    // A first pass of each reads the files into the cache and loads
    // the programs and libraries.
    const QString data = scratch + QStringLiteral("/data");
    timeReference(vips, files, scratch);
    timeImport(source, count, data);
    std::vector<double> copies, thumbnails, references, imports;
    for (int i = 0; i < runs; ++i) {
        const Reference reference = timeReference(vips, files, scratch);
        copies.push_back(reference.copy);
        thumbnails.push_back(reference.thumbnails);
        references.push_back(reference.total());
        imports.push_back(timeImport(source, count, data));
    }
    const double referenceMs = median(references);
    const double importMs = median(imports);
    printLine(QStringLiteral("reference: cp %1 + vipsthumbnail -s 100 %2 = %3, one process per core")
                  .arg(ms(median(copies)), ms(median(thumbnails)), ms(referenceMs)));
    printLine(QStringLiteral("Import Files into a folder: %1 (%2 per file)")
                  .arg(ms(importMs), ms(importMs / count)));
    const double ratio = importMs / referenceMs;
    printLine(QStringLiteral("ratio: import / reference = %1x, medians of %2 alternating runs (target <= 1.2x)%3")
                  .arg(QString::number(ratio, 'f', 2)).arg(runs).arg(verdict(ratio <= 1.2)));
}

// Import Files of count small scans (hard links of one) into one new
// document; milliseconds. Every file's page is looked up by name among the
// document's pages and numbered after its last: neither may read them all.
double timeIntoOneDocument(const QString &directory, int count, const QString &dataFolder)
{
    const RecordId documentId = Records::insertDocument(freshFolder(dataFolder), QStringLiteral("Document"));
    const Stopwatch watch;
    const FileImport::ImportResult result =
        FileImport::ImportFiles(documentId, directory, FileImport::TargetKind::Document, QString(), {});
    const double elapsed = watch.elapsedMs();
    const int pages = DbConnection::queryValue(QStringLiteral("SELECT count(*) FROM Page WHERE DocumentId = ?"),
                                               {documentId}).toInt();
    DbConnection::close();
    QDir(dataFolder).removeRecursively();
    if (result.imported != count || !result.failures.isEmpty() || pages != count)
        throw AppError(-1, QStringLiteral("%1 of %2 files imported into one document").arg(pages).arg(count));
    return elapsed;
}

// A folder of count files, each a hard link of page (small, so that the
// rows, not the decoding, set the import's pace).
QString linkedFiles(const QString &folder, const QString &page, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1/page%2.jpg").arg(folder).arg(i + 1, 5, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(name) && ::link(QFile::encodeName(page).constData(), QFile::encodeName(name).constData()) != 0)
            throw AppError(-1, QStringLiteral("Cannot link %1").arg(name));
    }
    return folder;
}

// Import Files of 10,000 small scans into one document against 1,000, the
// runs alternating: linear when the ratio stays near 10.
void timeOneDocument(const QString &scratch, int runs)
{
    constexpr int kFew = 1000;
    constexpr int kMany = 10000;
    constexpr double kLinear = 12;
    const QString page = scratch + QStringLiteral("/small-page.jpg");
    if (!ScannedPage::make(1).scaled(ScannedPage::A4 / 8).save(page, "JPEG", 90))
        throw AppError(-1, QStringLiteral("Cannot write %1").arg(page));
    const QString few = linkedFiles(scratch + QStringLiteral("/one-document-few"), page, kFew);
    const QString many = linkedFiles(scratch + QStringLiteral("/one-document-many"), page, kMany);
    const QString data = scratch + QStringLiteral("/one-document-data");
    timeIntoOneDocument(few, kFew, data);  // loads the code and the cache
    std::vector<double> fewTimes, manyTimes;
    for (int i = 0; i < runs; ++i) {
        fewTimes.push_back(timeIntoOneDocument(few, kFew, data));
        manyTimes.push_back(timeIntoOneDocument(many, kMany, data));
    }
    QDir(few).removeRecursively();
    QDir(many).removeRecursively();
    ::sync();  // the next figure does not run beside these deletes
    printLine(QStringLiteral("Import Files into one document: %1 files %2 vs %3 files %4: %5")
                  .arg(count(kMany), medianAndSpread(manyTimes), count(kFew), medianAndSpread(fewTimes),
                       ratioRunByRun(manyTimes, fewTimes, kLinear)));
}

int fail(const QString &message)
{
    std::fprintf(stderr, "vlm_bench_import: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    dropPlatformNotices();
    Startup::initApplication();
    const Options options = parseOptions(app, QStringLiteral("Times Import Files against cp and vipsthumbnail."),
                                         1000, 3, QStringLiteral("Keep the scans in this folder and reuse them."));
    const int count = options.pages;
    const int runs = options.runs;
    const QString scans = !options.folder.isEmpty() ? options.folder : scratch.filePath(QStringLiteral("scans"));
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (vips.isEmpty())
        return fail(QStringLiteral("vipsthumbnail is not installed (libvips-tools, see scripts/deps)."));
    QDir().mkpath(scans);
    try {
        frmProgress::install();
        timeOneDocument(scratch.path(), runs);
        // While the process is still small.
        measureProgressive(scratch.path(), runs);
        // Only the scans of this run's count, in case the folder holds more.
        const QStringList files =
            ScannedPage::write(scans, count, ScannedPage::Writer::Foreign, QThread::idealThreadCount(), QStringLiteral("scan"));
        const QString source = scratch.filePath(QStringLiteral("source"));
        QDir().mkpath(source);
        // Hard links (copies across file systems): the import refuses a
        // symbolic link that leads out of the folder it imports.
        for (const QString &file : files) {
            const QString name = source + QLatin1Char('/') + QFileInfo(file).fileName();
            if (QFileInfo::exists(name))
                continue;
            if (::link(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()) != 0
                && !QFile::copy(file, name))
                throw AppError(-1, QStringLiteral("Cannot place %1 in %2").arg(file, source));
        }
        qint64 bytes = 0;
        for (const QString &file : files)
            bytes += QFileInfo(file).size();
        printLine(QStringLiteral("files: %1 A4 JPEGs of %2x%3 at %4 dpi, %5 MB in all; %6 cores")
                      .arg(count).arg(ScannedPage::A4.width()).arg(ScannedPage::A4.height()).arg(ScannedPage::Dpi)
                      .arg(bytes / (1024 * 1024)).arg(QThread::idealThreadCount()));
        timeAgainstReference(vips, files, source, count, runs, scratch.path());
        timeBusyDisk(files, runs, scratch.path());
        timeCancel(scratch.path(), runs);
    } catch (const AppError &e) {
        DbConnection::close();
        return fail(e.message());
    }
    DbConnection::close();
    // The next benchmark starts on a disk as this one found it.
    removeAndSettle(scratch.path());
    return 0;
}
