#include "imaging/PagePrinter.h"

#include <algorithm>
#include <functional>

#include <QFile>
#include <QImageReader>

#include "core/ImageCheck.h"
#include "core/RecordId.h"
#include "imaging/ImageOps.h"
#include "platform/AppError.h"
#include "store/PagePaths.h"
#include "store/Pages.h"

namespace PagePrinter {

namespace {

QString pageLabel(const Pages::PageRow &page)
{
    return QStringLiteral("%1 (%2)").arg(page.pageNumber).arg(PagePaths::GetFileNamePart(page.filename));
}

AppError pageFailure(const QString &what, const AppError &reason, const QString &after = QString())
{
    return AppError(reason.code, QStringLiteral("%1 could not be printed. %2%3").arg(what, reason.text, after));
}

QSize printedSizeOf(const QSize &pixels, const QImage &withDpi, const PrintSink &sink)
{
    return PrintLayout::printedSize(pixels, PrintLayout::storedDpi(withDpi), sink.resolution(),
                                    PrintLayout::scanDpi(), PrintLayout::readScale());
}

// An image to print and the size in printer pixels it is printed at.
struct Printed
{
    QImage image;
    QSize size;
};

// Reads the file with its format found from its content, as ImageOps::load
// does, after set has set the reader's options; null when it cannot.
QImage readWith(const QString &path, const std::function<void(QImageReader &)> &set)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&file);
    set(reader);
    return reader.read();
}

// The part of a JPEG page that lands on the sheet, decoded at no more
// pixels than the printer prints there (libjpeg scales while it decodes
// and stops below the part); nothing when the file is not one a reduced
// decode takes, or is too large to show whole (load then says why).
std::optional<Printed> readPrintedPart(const QString &path, const PrintSink &sink)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader probe(&file);
    const QSize stored = probe.size();
    if (stored.isEmpty() || !probe.supportsOption(QImageIOHandler::ClipRect)
        || !probe.supportsOption(QImageIOHandler::ScaledSize)
        || ImageCheck::overAllocationLimit(stored, QImage::Format_RGB32))
        return std::nullopt;
    file.close();
    // The decoder gives the image its stored resolution: a corner of it
    // tells the printed size.
    const QImage corner = readWith(path, [&](QImageReader &reader) {
        reader.setClipRect(QRect(0, 0, std::min(16, stored.width()), std::min(16, stored.height())));
    });
    if (corner.isNull())
        return std::nullopt;
    const QSize printed = printedSizeOf(stored, corner, sink);
    if (printed.isEmpty())
        return std::nullopt;
    const PrintLayout::PrintedPart part = PrintLayout::printedPart(stored, printed, sink.printableSize());
    const QImage image = readWith(path, [&](QImageReader &reader) {
        reader.setClipRect(part.clip);
        if (part.pixels != part.clip.size()) {
            reader.setScaledSize(part.pixels);
            reader.setQuality(100);  // smooth resampling after the decoder's own scaling
        }
    });
    if (image.isNull())
        return std::nullopt;
    return Printed{image, part.size};
}

// Loads the file and prints it as one job at its printed size.
std::optional<AppError> printFile(const QString &path, bool reduceColour, PrintSink &sink)
{
    std::optional<Printed> printed = readPrintedPart(path, sink);
    if (!printed) {
        const ImageOps::LoadResult loaded = ImageOps::load(path);
        if (loaded.error)
            return loaded.error;
        printed = Printed{loaded.image, printedSizeOf(loaded.image.size(), loaded.image, sink)};
    }
    // A page printed alone goes out from an 8-bit reduction of its colour,
    // as it always has; a document print keeps the full depth.
    if (reduceColour && printed->image.depth() >= 24)
        printed->image = printed->image.convertToFormat(QImage::Format_Indexed8);
    return sink.printJob(printed->image, printed->size);
}

} // namespace

Outcome PrintPage(RecordId pageId, PrintSink &sink)
{
    Outcome outcome;
    const QString path = PagePaths::GetPageFilePath(pageId);
    if (PagePaths::IsPageShortcut(pageId)) {
        outcome.refusal = QStringLiteral("This page is a shortcut to %1, which is not an image, and cannot be printed.")
                              .arg(PagePaths::GetFileNamePart(path));
        return outcome;
    }
    if (const auto error = printFile(path, true, sink))
        outcome.failure = pageFailure(QStringLiteral("The page"), *error);
    else
        outcome.printed = 1;
    return outcome;
}

Outcome PrintDocumentPages(RecordId documentId, int fromPage, int thruPage, PrintSink &sink)
{
    Outcome outcome;
    const QVector<Pages::PageRow> pages = Pages::readDocumentPageRange(documentId, fromPage, thruPage);
    outcome.nothingFound = pages.isEmpty();
    for (const Pages::PageRow &page : pages) {
        // A shortcut is a file of another kind (a PDF, a letter) that no
        // image printer can draw; it must not stop the pages after it.
        if (page.shortcutYN == QLatin1String("Y")) {
            outcome.shortcuts << pageLabel(page);
            continue;
        }
        const QString path = PagePaths::GetPageFilePath(page.pageId, page.filename);
        if (const auto error = printFile(path, false, sink)) {
            const QString printedBefore = outcome.printed == 1
                ? QStringLiteral("1 page was printed before it")
                : QStringLiteral("%1 pages were printed before it").arg(outcome.printed);
            outcome.failure = pageFailure(QStringLiteral("Page %1").arg(page.pageNumber), *error,
                                          QStringLiteral(" (%1; the pages after it were not printed.)")
                                              .arg(printedBefore));
            return outcome;
        }
        ++outcome.printed;
    }
    return outcome;
}

std::pair<int, int> documentPageRange(RecordId documentId)
{
    return Pages::pageNumberRange(documentId);
}

QString shortcutNote(const Outcome &outcome)
{
    if (outcome.shortcuts.isEmpty())
        return QString();
    return QStringLiteral("These pages are shortcuts to files that are not images and were not printed: %1.")
        .arg(outcome.shortcuts.join(QStringLiteral(", ")));
}

} // namespace PagePrinter
