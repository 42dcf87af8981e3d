#include "bench/BenchTiming.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QThread>
#include <QtGlobal>

#include "platform/AppError.h"

namespace {

qint64 nowNs()
{
    // One monotonic clock for every figure; QElapsedTimer picks it.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.nsecsElapsed();
}

QtMessageHandler g_previousHandler = nullptr;

void skipPlatformNotices(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_previousHandler(type, context, message);
}

} // namespace

namespace BenchTiming {

Stopwatch::Stopwatch() : m_start(nowNs())
{
}

double Stopwatch::elapsedMs() const
{
    return (nowNs() - m_start) / 1e6;
}

double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t mid = samples.size() / 2;
    return samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
}

QString ms(double milliseconds)
{
    const int decimals = milliseconds < 10 ? 2 : milliseconds < 100 ? 1 : 0;
    return QString::number(milliseconds, 'f', decimals) + QStringLiteral(" ms");
}

QString count(double n)
{
    return QLocale(QLocale::English).toString(qint64(n + 0.5));
}

void printLine(const QString &line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

QString verdict(bool met)
{
    return met ? QStringLiteral(" ok") : QStringLiteral(" MISSED");
}

double timeSpread(const QString &program, const QStringList &arguments, const QStringList &files,
                  const QProcessEnvironment &env)
{
    const int processes = qMax(1, QThread::idealThreadCount());
    std::vector<std::unique_ptr<QProcess>> running;
    const Stopwatch watch;
    for (int p = 0; p < processes; ++p) {
        QStringList share;
        for (int i = p; i < files.size(); i += processes)
            share.append(files.at(i));
        if (share.isEmpty())
            continue;
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(program, arguments + share);
        running.push_back(std::move(process));
    }
    for (const std::unique_ptr<QProcess> &process : running) {
        if (!process->waitForFinished(-1) || process->exitStatus() != QProcess::NormalExit
            || process->exitCode() != 0)
            throw AppError(-1, QStringLiteral("%1 failed: %2").arg(program, process->errorString()));
    }
    return watch.elapsedMs();
}

QString medianAndSpread(const std::vector<double> &samples)
{
    if (samples.empty())
        return QStringLiteral("none");
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    return QStringLiteral("%1 (%2–%3)").arg(ms(median(samples))).arg(*low, 0, 'f', 0).arg(*high, 0, 'f', 0);
}

QString ratioRunByRun(const std::vector<double> &ours, const std::vector<double> &anchor, double target)
{
    // Beyond this spread of the anchor's runs the disk, not the program,
    // decides the ratio.
    constexpr double kBusySpread = 2.0;
    const std::vector<double> ratios = pairRatios(ours, anchor);
    if (ratios.empty())
        return QStringLiteral("no ratio: no run was timed");
    const double ratio = median(ratios);
    const QString line = ratioAndSpread(ratios) + QStringLiteral(" (target <= %1x)").arg(target, 0, 'f', 1);
    const auto [anchorLow, anchorHigh] = std::minmax_element(anchor.begin(), anchor.end());
    const double anchorSpread = *anchorLow > 0 ? *anchorHigh / *anchorLow : 0;
    if (*anchorLow <= 0 || anchorSpread > kBusySpread)
        return line + QStringLiteral(": the disk was too busy for a verdict (the anchor's runs spread %1x)")
                          .arg(anchorSpread, 0, 'f', 1);
    return line + verdict(ratio <= target);
}

std::vector<double> pairRatios(const std::vector<double> &numerators, const std::vector<double> &denominators)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < numerators.size() && i < denominators.size(); ++i) {
        if (denominators[i] > 0)
            ratios.push_back(numerators[i] / denominators[i]);
    }
    return ratios;
}

QString ratioAndSpread(const std::vector<double> &ratios)
{
    if (ratios.empty())
        return QStringLiteral("no ratio");
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    return QStringLiteral("%1x (%2–%3x), the median of %4 per-run ratios")
        .arg(median(ratios), 0, 'f', 2).arg(*low, 0, 'f', 2).arg(*high, 0, 'f', 2).arg(ratios.size());
}

void removeAndSettle(const QString &folder)
{
    QDir(folder).removeRecursively();
    ::sync();
}

double statusMb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        throw AppError(-1, QStringLiteral("Cannot reset the peak memory: %1").arg(clear.errorString()));
}

Options parseOptions(const QCoreApplication &app, const QString &description, int defaultPages, int defaultRuns,
                     const QString &folderHelp)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    const QCommandLineOption pagesOption(QStringLiteral("pages"),
                                         QStringLiteral("Pages (default %1).").arg(defaultPages),
                                         QStringLiteral("n"), QString::number(defaultPages));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each (default %1).").arg(defaultRuns),
                                        QStringLiteral("n"), QString::number(defaultRuns));
    const QCommandLineOption folderOption(QStringLiteral("folder"), folderHelp, QStringLiteral("folder"));
    if (defaultPages > 0)
        parser.addOption(pagesOption);
    parser.addOption(runsOption);
    parser.addOption(folderOption);
    parser.process(app);
    Options options;
    options.pages = defaultPages > 0 ? qMax(1, parser.value(pagesOption).toInt()) : 0;
    options.runs = qMax(1, parser.value(runsOption).toInt());
    if (parser.isSet(folderOption))
        options.folder = QDir(parser.value(folderOption)).absolutePath();
    return options;
}

void dropPlatformNotices()
{
    g_previousHandler = qInstallMessageHandler(skipPlatformNotices);
}

} // namespace BenchTiming
