/*
 * Reads every row a query returns and feeds each field, in order, into one SHA-1 digest, given
 * back as hex text.
 */
#include "platform/db/Stamp.h"

#include <QCryptographicHash>

namespace db {

QString RowsStamp(Connection& cn, const QString& sql, const Params& params)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    bool any = false;
    Recordset rs = cn.Query(sql, params);
    while (rs.next()) {
        any = true;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const Value v = rs.Field(i);
            // The kind goes in too, so that Null, "" and 0 stamp apart.
            h.addData(v.isNull() ? QByteArrayView("\x01N") : QByteArrayView("\x01V"));
            h.addData(v.toString().toUtf8());
        }
        // A mark after each row keeps one row (a, b) from stamping the same as two rows (a) and
        // (b).
        h.addData(QByteArrayView("\x02"));
    }
    // A query with no row gives the empty string, never the digest of no input.
    return any ? QString::fromLatin1(h.result().toHex()) : QString();
}

} // namespace db
