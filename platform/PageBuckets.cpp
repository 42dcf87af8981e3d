#include "platform/PageBuckets.h"

#include <algorithm>
#include <limits>
#include <utility>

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

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAsciiLetterOrDigit(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The id a name begins with, and the count of its digits; 0 for none, a
// zero in front, or one too large for an id.
std::pair<qint64, std::size_t> leadingId(std::string_view name)
{
    std::size_t digits = 0;
    qint64 id = 0;
    for (; digits < name.size() && isAsciiDigit(name[digits]); ++digits) {
        const int digit = name[digits] - '0';
        if (id > (std::numeric_limits<qint64>::max() - digit) / 10)
            return {0, 0};
        id = id * 10 + digit;
    }
    return {digits > 0 && name.front() != '0' ? id : 0, digits};
}

bool isTemporarySuffix(std::string_view rest)
{
    return PageBuckets::isTemporaryOf(rest, ".jpg");
}

} // namespace

namespace PageBuckets {

bool isTemporaryOf(std::string_view name, std::string_view file)
{
    constexpr std::size_t letters = 6;
    if (file.empty() || name.size() != file.size() + 1 + letters || name.substr(0, file.size()) != file
        || name[file.size()] != '.')
        return false;
    const std::string_view suffix = name.substr(file.size() + 1);
    return std::all_of(suffix.cbegin(), suffix.cend(), isAsciiLetterOrDigit);
}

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

FileName readFileName(std::string_view name)
{
    const auto [id, digits] = leadingId(name);
    if (id == 0)
        return {};
    const std::string_view rest = name.substr(digits);
    if (rest == ".jpg")
        return {id, FileKind::Image};
    if (isTemporarySuffix(rest))
        return {id, FileKind::Temporary};
    if (rest.empty() || (rest.front() == '.' && rest.find('.', 1) == std::string_view::npos))
        return {id, FileKind::Copy};
    return {};
}

FileName readFileName(std::string_view name, qint64 key)
{
    const FileName read = readFileName(name);
    return read.kind != FileKind::Other && keyOf(read.id) == key ? read : FileName{};
}

} // namespace PageBuckets
