#include "exchange/ImportListing.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

#include <QFile>

#include "exchange/CabinetTree.h"
#include "platform/PathFacts.h"
#include "store/ImportedTree.h"

namespace {

struct RawEntry
{
    QString name;
    bool decodable = true;
    bool directory = false;
};

// The name as text, and whether that text names the same bytes again: a
// byte that is not valid in the system's encoding becomes U+FFFD, and a
// path built from that text names no file.
RawEntry entryOf(const char *raw)
{
    RawEntry entry;
    entry.name = QFile::decodeName(raw);
    entry.decodable = QFile::encodeName(entry.name) == QByteArray(raw);
    return entry;
}

bool isDirectory(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The visible entries of dir; an unreadable directory lists nothing, as
// QDir's listing did.
QVector<RawEntry> readEntries(const QString &dir)
{
    QVector<RawEntry> entries;
    const QByteArray base = PathFacts::withTrailingSlash(QFile::encodeName(dir));
    DIR *d = ::opendir(base.constData());
    if (!d)
        return entries;
    while (const dirent *e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;  // ".", ".." and hidden entries
        RawEntry entry = entryOf(e->d_name);
        entry.directory = isDirectory(base + e->d_name);
        entries.append(entry);
    }
    ::closedir(d);
    std::sort(entries.begin(), entries.end(), [](const RawEntry &a, const RawEntry &b) {
        // Listed after the first, pages that share a number come back in
        // the order they were exported.
        const CabinetTree::NameCopy na = CabinetTree::copyOf(a.name);
        const CabinetTree::NameCopy nb = CabinetTree::copyOf(b.name);
        const int c = na.base.compare(nb.base, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        if (na.copy != nb.copy)
            return na.copy < nb.copy;
        return a.name < b.name;
    });
    return entries;
}

} // namespace

namespace ImportListing {

QString undecodableNameText()
{
    return QStringLiteral("The name is not valid in the system's character encoding; rename it to import it.");
}

QStringList files(const QString &dir)
{
    QStringList names;
    for (const RawEntry &entry : readEntries(dir)) {
        if (!entry.directory)
            names.append(entry.name);
    }
    return names;
}

Directories directories(const QString &dir, const QString &root)
{
    Directories result;
    const QString base = PathFacts::withTrailingSlash(dir);
    for (const RawEntry &entry : readEntries(dir)) {
        if (!entry.directory)
            continue;
        if (!entry.decodable) {
            result.refused.append({base + entry.name, undecodableNameText()});
        } else if (const std::optional<QString> reason = ImportedTree::linkRefusal(QFile::encodeName(base + entry.name), root)) {
            result.refused.append({base + entry.name, *reason});
        } else {
            result.names.append(entry.name);
        }
    }
    return result;
}

std::optional<QString> fileRefusal(const QString &path, const QString &root)
{
    const QByteArray raw = QFile::encodeName(path);
    struct stat st;
    if (::lstat(raw.constData(), &st) != 0)
        return path.contains(QChar::ReplacementCharacter) ? std::optional<QString>(undecodableNameText())
                                                          : std::nullopt;  // the open names the reason
    if (S_ISLNK(st.st_mode)) {
        if (std::optional<QString> reason = ImportedTree::linkRefusal(raw, root))
            return reason;
        if (::stat(raw.constData(), &st) != 0)
            return ImportedTree::leadsNowhereText();
    }
    if (!S_ISREG(st.st_mode))
        return ImportedTree::notRegularText();
    return std::nullopt;
}

} // namespace ImportListing
