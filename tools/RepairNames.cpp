#include "tools/RepairNames.h"

#include <QFile>

#include <limits>

#include <sys/stat.h>

#include "platform/PageBuckets.h"

namespace RepairNames {

RecordId idOfName(const QString &name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const qsizetype digits = dot < 0 ? name.size() : dot;
    if (digits == 0 || name.at(0) == QLatin1Char('0'))
        return 0;
    if (dot >= 0 && (dot == name.size() - 1 || name.indexOf(QLatin1Char('.'), dot + 1) >= 0))
        return 0;
    RecordId id = 0;
    for (qsizetype i = 0; i < digits; ++i) {
        const QChar c = name.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        const int digit = c.unicode() - '0';
        if (id > (std::numeric_limits<RecordId>::max() - digit) / 10)
            return 0;
        id = id * 10 + digit;
    }
    return id;
}

RecordId idOfFileName(const QString &name, qint64 key)
{
    const RecordId id = idOfName(name);
    return id != 0 && PageBuckets::keyOf(id) == key ? id : 0;
}

bool isImageName(const QString &name)
{
    return name.endsWith(QLatin1String(".jpg"));
}

std::optional<QDateTime> regularFile(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
}

} // namespace RepairNames
