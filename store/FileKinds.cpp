#include "store/FileKinds.h"

namespace {

bool endsWithImageName(const QString &lower)
{
    return lower.endsWith(QLatin1String("jpg")) || lower.endsWith(QLatin1String("jpeg"))
        || lower.endsWith(QLatin1String("bmp"));
}

} // namespace

namespace FileKinds {

bool IsImageFile(const QString &name)
{
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".bmp"))
        || lower.endsWith(QLatin1String(".jpeg")))
        return true;
    return IsNonImageFile(name);
}

bool IsNonImageFile(const QString &name)
{
    return !endsWithImageName(name.toLower());
}

bool IsJpegName(const QString &name)
{
    return name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
}

QString GetFileType(const QString &name)
{
    if (IsJpegName(name))
        return QStringLiteral("jpg");
    return name.toLower().right(3);
}

} // namespace FileKinds
