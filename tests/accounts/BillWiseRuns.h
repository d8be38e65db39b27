#pragma once
// The rows of a bill-wise report run (TmpBW), ordered, as "col|col|..." of
// the asked columns, amounts with two decimals.
#include "platform/db/Connection.h"

#include <QStringList>

inline QStringList BillWiseRunRows(db::Connection& work, long run, const QString& cols,
                                   const QString& order = QStringLiteral("DocDate, DocNo"))
{
    QStringList out;
    db::Recordset rs = work.Query(QStringLiteral("SELECT %1 FROM TmpBW WHERE TmpBWId = ? ORDER BY %2").arg(cols, order), {run});
    while (rs.next()) {
        QStringList f;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const db::Value v = rs.Field(i);
            f << (v.kind() == db::Value::Kind::Real ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        out << f.join('|');
    }
    return out;
}
