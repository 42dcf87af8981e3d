#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "core/RecordId.h"

// How link repair reads the names of the files it finds: which page id a
// file is named by and whether it is a page image's own name.
namespace RepairNames {

// The page id a file is named by: a page image's or a tree import's copy's
// name (PageBuckets::readFileName). 0 for any other name: a temporary
// such as "<id>.jpg.AbC123", a hidden file, words.
RecordId idOfName(const QString &name);

// The same for a file of the bucket folder of key (PageBuckets): 0 also
// for another bucket's id.
RecordId idOfFileName(const QString &name, qint64 key);

// "<id>.jpg" among the names idOfName accepts: a page image's own name.
bool isImageName(const QString &name);

// The time of last change of a regular file (not a link, folder or
// special file); nothing for anything else.
std::optional<QDateTime> regularFile(const QString &path);

} // namespace RepairNames
