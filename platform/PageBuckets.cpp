#include "platform/PageBuckets.h"

namespace {

constexpr int kNameLength = 7;
// The first page id written with more than ten digits.
constexpr qint64 kElevenDigits = 10'000'000'000LL;
constexpr qint64 kEightDigits = 10'000'000LL;

// The key the characters spell when they are exactly seven ASCII digits,
// or -1: one reading for a name as text and as the system's bytes.
template<typename Char>
qint64 keyOfChars(const Char *chars, std::size_t size)
{
    if (size != kNameLength)
        return -1;
    qint64 key = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = char16_t(chars[i]);
        if (c < u'0' || c > u'9')
            return -1;
        key = key * 10 + (c - u'0');
    }
    return key;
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
    return keyOfChars(name.utf16(), std::size_t(name.size()));
}

bool isName(std::string_view name)
{
    return keyOfChars(name.data(), name.size()) >= 0;
}

} // namespace PageBuckets
