#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

// The exported cabinet tree, written by CabinetExport and read back by
// CabinetImport:
//
//   <destination>/<C>/             C = RemoveInvalidFileChars(cabinet name)
//     VLM.txt                      the marker, first file written, on disk 1 only
//     .VLM files.txt               the record of the files written on this
//                                  disk (ExportRecord); hidden, so no import
//                                  takes it
//     Cabinet.txt                  when the cabinet's description is not Null
//     <D>/Drawer.txt               a directory per drawer, folder, document,
//       <F>/Folder.txt             created even when empty
//         <G>/Document.txt         G = cleaned name without its extension
//           Page <n>.jpg           a JPEG page; any other page keeps its file name
//
// Text files are UTF-8 without byte-order mark, every line (the last too)
// ended by CR LF; dates and amounts are written in fixed forms that no
// locale changes. Names are unique within their directory without regard
// to case, as FAT media compare them: a second "Page 7.jpg" becomes
// "Page 7 (2).jpg", which still reads back as page 7.
namespace CabinetTree {

inline const QString MarkerFileName = QStringLiteral("VLM.txt");
inline const QString CabinetFileName = QStringLiteral("Cabinet.txt");
inline const QString DrawerFileName = QStringLiteral("Drawer.txt");
inline const QString FolderFileName = QStringLiteral("Folder.txt");
inline const QString DocumentFileName = QStringLiteral("Document.txt");
inline const QString RecordFileName = QStringLiteral(".VLM files.txt");

// The name cut at its last "."; unchanged without one.
QString RemoveExtension(const QString &name);
// A directory name: without \ / : * ? " < > |, the full stop, control
// characters and trailing blanks; "_" when nothing is left.
QString RemoveInvalidFileChars(const QString &name);
// A file name: the same, but its full stops kept.
QString cleanFileName(const QString &name);
// True when the path ends in "jpg" or "jpeg", in any case.
bool isJpegPath(const QString &path);
// The file name of a page in its document directory: "Page <n>.jpg" for a
// JPEG source ("Page .jpg" for a Null number), else the source's own name.
QString treeFileName(const QString &sourcePath, const QVariant &pageNumber);
// True when the name starts with "page " in any case, as a page's file
// name does.
bool isPageName(const QString &name);
// The page number such a name gives: "Page 3.jpg" and "Page 3 (2).jpg"
// give 3 (the number after "page ", halves rounded to even, 0 when none);
// nothing for any other name, and for a number no page can carry (above
// 2147483647). A file a user named so gives its number too.
std::optional<int> pageNumberOfName(const QString &name);
// The name itself, or with " (2)", " (3)" ... before its extension (when
// keepExtension) until no name of taken matches without regard to case;
// the result is added to taken (kept case-folded).
QString uniqueName(const QString &name, QSet<QString> &taken, bool keepExtension);
// The name a uniqueName result was made from, and which one it is:
// "Page 7 (2).jpg" is copy 2 of "Page 7.jpg"; a name without the suffix
// is copy 1 of itself.
struct NameCopy
{
    QString base;
    int copy = 1;
};
NameCopy copyOf(const QString &name);

// Every line break (CR LF, LF or a lone CR) becomes "|".
QString EncodeLineBreaks(const QString &text);
// Every "|" becomes the program's line break, "\n".
QString DecodeLineBreaks(const QString &text);

// A stored document date as written: "yyyy-MM-dd", "" for none.
QString formatDate(const QVariant &stored);
// An amount in the C locale, shortest form that reads back the same
// ("12.5", "1250000"); "" for Null.
QString formatAmount(const QVariant &stored);
// A date as read: "yyyy-MM-dd", "M/d/yyyy" or "MM/dd/yyyy", each with an
// optional time ("HH:mm" or "HH:mm:ss"); nothing for anything else.
std::optional<QDate> parseDate(const QString &text);

// The files' bytes.
QByteArray markerText(const QDateTime &exported);
QByteArray descriptionText(const QString &description);
QByteArray documentInfoText(const QVariant &date, const QVariant &description, const QVariant &amount);

// The value of a cabinet, drawer or folder file: the last non-blank line
// after "[Description]" (decoded), "" when there is none.
QString readDescription(const QString &text);

// The values of a "document.txt": each line trimmed; a blank line ends a
// slot; "[DateOnDocument]", "[Description]", "[Amount]" (any case) open
// theirs and the next non-blank line fills it.
struct DocumentInfo
{
    QString dateText;
    QString description;   // decoded
    QString amountText;
};
DocumentInfo readDocumentInfo(const QString &text);

// The name of the entry of dir whose trimmed name equals name without
// regard to case; "" when there is none.
QString findFile(const QString &dir, const QString &name);

} // namespace CabinetTree
