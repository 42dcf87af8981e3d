#pragma once

#include <QString>

#include "core/RecordId.h"

// What opening a page whose file is not there tells. A file on a disk that
// is not connected is not gone: when the folder it lies in is not there as
// the store judges the folders of page files (FolderPresence: missing, or
// holding none of the files the pages name in it, as the empty mount point
// of a disk that is not connected; a cabinet's storage folder is judged as
// a whole), the message says so and names the folder where it really
// leads, a link followed.
namespace MissingPageFile {

// "Missing file '…'.", and when its folder is not there, that its disk may
// not be connected. documentId: the page's document, whose cabinet may
// keep its own storage folder. Throws AppError.
QString text(const QString &path, RecordId documentId, bool shortcut);

} // namespace MissingPageFile
