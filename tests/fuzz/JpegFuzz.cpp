// The JPEG readers that take anyone's files, fed whatever libFuzzer makes
// of the seeds: JpegEnd's walk of the segments and scans, and JpegDc's
// header check, its working size and its decode. Built with AddressSanitizer
// and UndefinedBehaviorSanitizer, so a read outside the given bytes or any
// undefined step stops the run where it happens.

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QImage>

#include "imaging/JpegDc.h"
#include "imaging/JpegEnd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Copied, so the bytes end exactly where the input does: a read past
    // them is a read past a heap block, which AddressSanitizer reports.
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    JpegEnd::endsEarly(bytes);
    const bool accepted = JpegDc::accepts(bytes);
    const qint64 working = JpegDc::workingBytes(bytes);
    const QImage image = JpegDc::decode(bytes);
    // A file it takes has a cost, and a picture it makes one it said it
    // would take.
    if (accepted != (working > 0) || (!image.isNull() && !accepted))
        __builtin_trap();
    return 0;
}
