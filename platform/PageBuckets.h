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

// The names the program gives the files inside a bucket folder, each
// beginning with a page id written as the program writes ids (ASCII
// digits, no zero in front).
enum class FileKind {
    Other,      // any other name: not the program's
    Image,      // "<id>.jpg": a page image, or in "Thumbs" its thumbnail
    Copy,       // "<id>" or "<id>.<extension>", the extension without a dot
                // and maybe empty ("<id>."): the copy a tree import made of
                // a file that is not an image, under its own extension
    Temporary,  // "<id>.jpg." and six ASCII letters or digits: what a write
                // killed before its rename leaves
};

struct FileName
{
    qint64 id = 0;  // 0 for Other
    FileKind kind = FileKind::Other;
};

// Reads a file's name, as its bytes, the one reading of every unit that
// tells the program's files in a bucket folder (link repair, Start Over,
// the start-up sweep) from anything else. Judged on the bytes: "<id>.JPG"
// is a copy's name, never a thumbnail's. With a key, a name of another
// bucket's page is Other.
FileName readFileName(std::string_view name);

// True when name is file's name followed by a dot and six ASCII letters or
// digits: what a replacing write of file killed before its rename leaves
// beside it, in a bucket folder or anywhere else.
bool isTemporaryOf(std::string_view name, std::string_view file);
FileName readFileName(std::string_view name, qint64 key);

} // namespace PageBuckets
