#include "navigation/NavQueries.h"

#include "core/RecordId.h"
#include "platform/DbConnection.h"
#include "store/Dates.h"
#include "store/NodeKeys.h"
#include "store/Passwords.h"
#include "store/Schema.h"

#include <QHash>

namespace {

using namespace Schema::Column;

QVector<NavQueries::Row> rows(const QString &sql, const QVariantList &binds)
{
    const Recordset rs = DbConnection::OpenRecordset(sql, binds);
    QVector<NavQueries::Row> out;
    out.reserve(rs.recordCount());
    for (int i = 0; i < rs.recordCount(); ++i) {
        NavQueries::Row r;
        r.id = rs.value(i, 0).toLongLong();
        r.parentId = rs.value(i, 1).toLongLong();
        r.name = NullToEmpty(rs.value(i, 2));
        out.append(r);
    }
    return out;
}

// The documents a statement selects: their id, their folder's, then the
// columns of DocumentRow in its order.
QVector<NavQueries::DocumentNode> documents(const QString &sql, RecordId parentId)
{
    const Recordset rs = DbConnection::OpenRecordset(sql, {parentId});
    QVector<NavQueries::DocumentNode> out;
    out.reserve(rs.recordCount());
    for (int i = 0; i < rs.recordCount(); ++i) {
        NavQueries::DocumentNode d;
        d.id = rs.value(i, 0).toLongLong();
        d.folderId = rs.value(i, 1).toLongLong();
        d.row.name = NullToEmpty(rs.value(i, 2));
        d.row.dateOnDocument = dateFromValue(rs.value(i, 3));
        out.append(d);
    }
    return out;
}

} // namespace

namespace NavQueries {

QVector<Row> cabinets()
{
    const Recordset rs = DbConnection::OpenRecordset(
        QStringLiteral("SELECT CabinetId, %1, [%2] FROM Cabinet ORDER BY %1").arg(Name, Password));
    QVector<Row> out;
    out.reserve(rs.recordCount());
    for (int i = 0; i < rs.recordCount(); ++i) {
        Row r;
        r.id = rs.value(i, 0).toLongLong();
        r.name = NullToEmpty(rs.value(i, 1));
        r.locked = !Passwords::UnscramblePassword(NullToEmpty(rs.value(i, 2))).isEmpty();
        out.append(r);
    }
    return out;
}

QVector<Row> drawersOfCabinet(RecordId cabinetId)
{
    return rows(QStringLiteral("SELECT DrawerId, CabinetId, %1 FROM Drawer WHERE CabinetId = ? ORDER BY %1").arg(Name),
                {cabinetId});
}

QVector<Row> foldersOfDrawer(RecordId drawerId)
{
    return rows(QStringLiteral("SELECT FolderId, DrawerId, %1 FROM Folder WHERE DrawerId = ?").arg(Name), {drawerId});
}

QVector<DocumentNode> documentsOfFolder(RecordId folderId)
{
    return documents(QStringLiteral("SELECT DocumentId, FolderId, %1, %2 FROM Document WHERE FolderId = ?")
                         .arg(Name, DateOnDocument),
                     folderId);
}

QVector<Row> foldersOfCabinet(RecordId cabinetId)
{
    return rows(QStringLiteral("SELECT Folder.FolderId, Folder.DrawerId, Folder.%1 FROM Drawer"
                               " INNER JOIN Folder ON Folder.DrawerId = Drawer.DrawerId"
                               " WHERE Drawer.CabinetId = ?")
                    .arg(Name),
                {cabinetId});
}

QVector<DocumentNode> documentsOfDrawer(RecordId drawerId)
{
    return documents(QStringLiteral("SELECT Document.DocumentId, Document.FolderId, Document.%1, Document.%2"
                                    " FROM Folder INNER JOIN Document ON Document.FolderId = Folder.FolderId"
                                    " WHERE Folder.DrawerId = ?")
                         .arg(Name, DateOnDocument),
                     drawerId);
}

QString documentNodeText(const DocumentRow &document)
{
    if (!document.dateOnDocument.isValid())
        return document.name;
    return document.name + QStringLiteral(" (") + Dates::formatDate(document.dateOnDocument) + QLatin1Char(')');
}

bool recordExists(const QString &key)
{
    const std::optional<NodeKeys::NodeKey> record = NodeKeys::parseKey(key);
    if (!record || !record->level || *record->level == RecordLevel::Page)
        return false;
    const RecordLevel level = *record->level;
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                            .arg(Schema::tableName(level), Schema::idColumn(level));
    return DbConnection::queryValue(sql, {record->id}).isValid();
}

} // namespace NavQueries
