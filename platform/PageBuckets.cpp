#include "platform/PageBuckets.h"

namespace {

constexpr int kNameLength = 7;
// The first page id written with more than ten digits.
constexpr qint64 kElevenDigits = 10'000'000'000LL;
constexpr qint64 kEightDigits = 10'000'000LL;

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

namespace PageBuckets {

qint64 keyOf(qint64 pageId)
{
    if (pageId < kElevenDigits)
        return pageId / 1000;
    while (pageId >= kEightDigits)
        pageId /= 10;
    return pageId;
}

QString nameOf(qint64 key)
{
    return QStringLiteral("%1").arg(key, kNameLength, 10, QLatin1Char('0'));
}

QString folderOf(qint64 pageId)
{
    return nameOf(keyOf(pageId));
}

qint64 keyOfName(QStringView name)
{
    if (name.size() != kNameLength)
        return -1;
    qint64 key = 0;
    for (const QChar c : name) {
        if (!isDigit(c.unicode()))
            return -1;
        key = key * 10 + (c.unicode() - u'0');
    }
    return key;
}

bool isName(std::string_view name)
{
    if (name.size() != kNameLength)
        return false;
    for (const char c : name) {
        if (!isDigit(char16_t(c)))
            return false;
    }
    return true;
}

} // namespace PageBuckets
