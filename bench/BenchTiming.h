#pragma once

#include <vector>

#include <QString>
#include <QStringList>

class QCoreApplication;
class QProcessEnvironment;

// Small helpers the benchmark's figures share: a stopwatch in
// milliseconds, medians, and the formatting of one result line.
namespace BenchTiming {

// Milliseconds since start, with sub-millisecond precision.
class Stopwatch
{
public:
    Stopwatch();
    double elapsedMs() const;

private:
    qint64 m_start;
};

// The median of the samples (the mean of the middle two for an even count);
// 0 for none.
double median(std::vector<double> samples);

// "3.20" style: two decimals below 10, one below 100, none above.
QString ms(double milliseconds);
// A count with thousands separators, "1,000,000".
QString count(double n);

// Writes one line to standard output at once.
void printLine(const QString &line);
// " ok" or " MISSED" for the end of a figure's line.
QString verdict(bool met);

// "3230 ms (3127–3376)": the median of the samples and their spread.
QString medianAndSpread(const std::vector<double> &samples);

// A ratio taken run by run, each run's figure over its own anchor's (run
// beside it, so a slow spell of the disk falls on both): "1.23x (1.10–1.40x),
// the median of 5 per-run ratios (target <= 1.5x) ok". When the anchor's
// own runs spread over twice, the disk's mood would decide the verdict:
// the line then says the disk was too busy for one instead.
QString ratioRunByRun(const std::vector<double> &ours, const std::vector<double> &anchor, double target);

// The ratios of the pairs, numerators[i] / denominators[i], for the pairs
// whose denominator is above 0.
std::vector<double> pairRatios(const std::vector<double> &numerators, const std::vector<double> &denominators);
// "2.60x (2.40–2.90x), the median of 5 per-run ratios"; the median alone
// is what a verdict judges.
QString ratioAndSpread(const std::vector<double> &ratios);

// Removes a scratch folder and waits until the disk has taken the removal
// (a sync), so that what comes next, a figure or the next benchmark, does
// not run beside it.
void removeAndSettle(const QString &folder);

// A "Vm...:" field of /proc/self/status ("VmHWM", "VmRSS") in MB; 0 when
// it cannot be read.
double statusMb(const QByteArray &field);
// Starts the peak resident size (VmHWM) afresh at the present size;
// throws AppError when it cannot.
void resetPeak();

// Runs one process per core at once, each as program with its arguments
// followed by an equal share of the files; milliseconds until the last
// ends. Throws AppError when one fails.
double timeSpread(const QString &program, const QStringList &arguments, const QStringList &files,
                  const QProcessEnvironment &env);

// The options the image benchmarks share: --pages (when defaultPages is
// above 0), --runs, and --folder, a folder for the files they write
// (empty when not given). Counts below 1 become 1.
struct Options
{
    int pages = 0;
    int runs = 1;
    QString folder;
};
Options parseOptions(const QCoreApplication &app, const QString &description, int defaultPages, int defaultRuns,
                     const QString &folderHelp);

// Keeps the offscreen platform's notices about window features it lacks
// ("This plugin does not support ...") out of the figures' output.
void dropPlatformNotices();

} // namespace BenchTiming
