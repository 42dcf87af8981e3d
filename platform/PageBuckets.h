#pragma once

#include <QString>
#include <QStringView>

#include <string_view>

// The bucket folders of "Pages" and "Thumbs", the folders the program makes
// there: a page's image and thumbnail lie in the folder named by the first
// seven digits of its id written with at least ten (page 1234 in
// "0000001"), so that no folder holds more than 1000 pages. Every unit that
// names, reads or recognises a bucket folder asks here.
namespace PageBuckets {

// The number a page's bucket folder spells: the id / 1000 for ids of ten
// digits or fewer, the first seven digits of a longer one.
qint64 keyOf(qint64 pageId);

// The bucket folder's name for a key: seven digits, zeros in front.
QString nameOf(qint64 key);

// The name of a page's bucket folder ("0000001" for page 1234).
QString folderOf(qint64 pageId);

// The key a folder name spells when it is a bucket's name (exactly seven
// ASCII digits), or -1.
qint64 keyOfName(QStringView name);

// True for a bucket's name given as the bytes the system names it by.
bool isName(std::string_view name);

} // namespace PageBuckets
