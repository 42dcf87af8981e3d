#pragma once

#include <QDate>
#include <QString>

// The fields of a document row that the navigation window shows: the text
// of its tree node (NavQueries::documentNodeText) and its level-list item.
// Whatever makes or changes a document (its dialogs, a scan, an import, a
// rename) hands the window this row whole, never its fields one by one, so
// that a field shown there is added here, filled by the document dialogs,
// read by the tree's two reads of documents and put into words by the one
// text function, and passed along unchanged everywhere between.
struct DocumentRow
{
    QString name;
    QDate dateOnDocument;  // invalid for no date
};
