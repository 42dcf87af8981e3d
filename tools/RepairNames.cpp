#include "tools/RepairNames.h"

#include <QFile>

#include <string_view>

#include <sys/stat.h>

#include "platform/PageBuckets.h"

namespace RepairNames {

namespace {

// A page's file, an image or a copy; a temporary is none.
RecordId idOfPageFile(const PageBuckets::FileName &read)
{
    return read.kind == PageBuckets::FileKind::Image || read.kind == PageBuckets::FileKind::Copy ? read.id : 0;
}

std::string_view bytesOf(const QByteArray &name)
{
    return std::string_view(name.constData(), std::size_t(name.size()));
}

} // namespace

RecordId idOfName(const QString &name)
{
    return idOfPageFile(PageBuckets::readFileName(bytesOf(QFile::encodeName(name))));
}

RecordId idOfFileName(const QString &name, qint64 key)
{
    return idOfPageFile(PageBuckets::readFileName(bytesOf(QFile::encodeName(name)), key));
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
