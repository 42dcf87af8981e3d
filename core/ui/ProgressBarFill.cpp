#include "core/ui/ProgressBarFill.h"

#include <algorithm>

#include <QProgressBar>

namespace ProgressBarFill {

namespace {

constexpr qint64 kMostSteps = 10000;

// Sets the bar's value for the next event pass to paint. QProgressBar
// repaints at once, inside setValue, whenever the change shows: a step of a
// short operation (a file of a small import) would then paint the bar on
// every step, in series with the work, instead of once per paced event
// pass as the rest of the window does.
void setValueForNextPass(QProgressBar *bar, int value)
{
    if (bar->value() == value)
        return;
    if (!bar->updatesEnabled()) {
        bar->setValue(value);
        return;
    }
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    // Enabling updates again marks the whole bar for the next pass.
    bar->setUpdatesEnabled(true);
}

} // namespace

void show(QProgressBar *bar, int position, int rangeMin, int rangeMax)
{
    // A range without steps (max below min) would divide by zero or less:
    // it shows an empty bar.
    const qint64 span = qint64(rangeMax) - rangeMin + 1;
    if (span <= 0) {
        bar->setRange(0, 1);
        setValueForNextPass(bar, 0);
        return;
    }
    const qint64 shown = std::clamp<qint64>(position, 0, span);
    // A wide span is counted in at most kMostSteps: no bar shows more, and
    // the bar measures its text and tells accessibility at every change of
    // its value, which costs more than a step of a million-row pass.
    const qint64 maximum = std::min<qint64>(span, kMostSteps);
    bar->setRange(0, int(maximum));
    setValueForNextPass(bar, int(maximum == span ? shown : qRound64(double(shown) / span * maximum)));
}

} // namespace ProgressBarFill
