/*
 * Writes and reads the rows of trade documents. Every table and column name passes through checked
 * before it goes into SQL text, and every value goes as a bound parameter. WriteHeldRow looks for
 * the row a window holds, either by its key or by the caller's where text with its own parameters,
 * then updates that row's non-identifying columns or inserts a fresh row under a key from nextKey.
 * AddRow always inserts. NextDocNo, FindDocument and DocumentNumber read SP by company, year,
 * document id, prefix and number, and compare the prefix trimmed and in capitals. DocStamp joins
 * the stamps of a document's SP, SPDet and SP1 rows.
 */
#include "sales/TradeTables.h"

#include "common/LibFun01.h"
#include "platform/db/Stamp.h"


namespace trade {

namespace {

// Table and column names come from the code, never from what a user typed;
// a name that is no plain identifier is refused all the same.
// A plain ASCII identifier: a letter or '_', then letters, digits and '_'
// (checked by hand: a save checks some thousand names).
const QString& checked(const QString& name)
{
    // Only ASCII letters and '_' count as letters, so a name with an accented letter or a space is
    // refused.
    const auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    // isEmpty is tested first, so front() is never called on an empty name; an empty name fails
    // here.
    bool plain = !name.isEmpty() && letter(name.front().unicode());
    // The loop stops at the first bad character because plain is part of its condition. For
    // example, "Rate2" passes, "2Rate" already fails at the first character, and "Doc No" fails at
    // the space.
    for (qsizetype i = 1; plain && i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        plain = letter(c) || (c >= u'0' && c <= u'9');
    }
    // A bad name throws the same db::Error as a failed statement, so a caller saving inside a
    // transaction rolls back in both cases.
    if (!plain) throw db::Error(0, QStringLiteral("Not a column or table name: ") + name);
    // It returns the same reference, so a call can wrap a name inline inside arg() or a
    // concatenation.
    return name;
}

long long nextKey(db::Connection& cn, const QString& table, const QString& key)
{
    // The id comes from GetNextId, given the MAX query over the key and the table's name.
    const long long id = GetNextId(cn, QStringLiteral("SELECT MAX(%1) FROM %2").arg(checked(key), checked(table)), table);
    // A key of 0 or less would read as "no row" in WriteHeldRow, where only found > 0 counts, so
    // no row is inserted under it.
    if (id <= 0) throw db::Error(0, QStringLiteral("No new key for ") + table);
    return id;
}

// The key column comes first, then a's columns, then b's, each with one placeholder. For example,
// key SPDetId, a = {PrdId} and b = {Qty, Rate} give "INSERT INTO SPDet (SPDetId, PrdId, Qty, Rate)
// VALUES (?, ?, ?, ?)" with id, PrdId, Qty, Rate bound in that order.
void insertRow(db::Connection& cn, const QString& table, const QString& key, long long id, const Columns& a, const Columns& b)
{
    // The statement's text made in one buffer: a save adds some hundred rows.
    const size_t n = 1 + a.size() + b.size();
    QString sql;
    sql.reserve(32 + table.size() + static_cast<qsizetype>(n) * 20);
    sql += QLatin1String("INSERT INTO ") + checked(table) + QLatin1String(" (") + checked(key);
    db::Params values;
    values.reserve(n);
    values.push_back(id);
    // Names and values are appended in the same loop, so the n-th name always meets the n-th
    // value.
    for (const Columns* cols : {&a, &b})
        for (const auto& [name, v] : *cols) {
            sql += QLatin1String(", ") + checked(name);
            values.push_back(v);
        }
    sql += QLatin1String(") VALUES (?");
    // The loop starts at 1 because the "?" written just above is the key's.
    for (size_t i = 1; i < n; ++i) sql += QLatin1String(", ?");
    sql += QLatin1Char(')');
    cn.Execute(sql, values);
}

} // namespace

// The recordset lives in its own block, so it is closed before the UPDATE or INSERT runs on the
// same connection. Only the first row found is used.
bool WriteHeldRow(db::Connection& cn, const HeldRow& row, long long& heldId, const Columns& identifying, const Columns& rest)
{
    const QString& table = checked(row.table);
    const QString& key = checked(row.key);
    long long found = 0;
    {
        db::Recordset rs = row.where.isEmpty()
                               ? cn.Query(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(key, table), {heldId})
                               : cn.Query(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(key, table, row.where), row.whereParams);
        if (!rs.eof()) found = rs.Field(0).toLongLong();
    }
    // Without a where text, a held id of 0 or less never counts as found, so a new document always
    // inserts. With a where text, the held id plays no part in the search and is overwritten with
    // the found key.
    if (found > 0 && (!row.where.isEmpty() || heldId > 0)) {
        heldId = found;
        // heldId already carries the found key, and false reports that no row was added even
        // though nothing was written.
        if (rest.empty()) return false;
        QStringList sets;
        db::Params values;
        for (const auto& [name, v] : rest) {
            sets << checked(name) + QStringLiteral(" = ?");
            values.push_back(v);
        }
        // The key is bound last, to match the final "?" of the WHERE clause.
        values.push_back(found);
        // Only the rest columns are written; the identifying columns keep what the row already
        // holds.
        cn.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QStringLiteral(", ")), key), values);
        return false;
    }
    // The insert path writes the identifying columns and the rest together, and only then hands
    // the new key back through heldId.
    const long long id = nextKey(cn, table, key);
    insertRow(cn, table, key, id, identifying, rest);
    heldId = id;
    return true;
}

long long AddRow(db::Connection& cn, const QString& table, const QString& key, const Columns& cols)
{
    const long long id = nextKey(cn, table, key);
    insertRow(cn, table, key, id, cols, {});
    return id;
}

// The returned number follows the DocNo read, and the prefix is matched trimmed and in capitals.
// For example, " inv " and "INV" share one series.
long long NextDocNo(db::Connection& cnTrn, int newId, int oldId, int docId, const QString& prefix)
{
    // The series' largest number read from the end of its index entries
    // (ixSPSeries), one entry whatever the length of the series.
    return GetNextId(cnTrn,
                     QStringLiteral("SELECT DocNo FROM SP WHERE NewId = ? AND OldId = ? AND DocId = ? AND "
                                    "upper(trim(DocPref)) = upper(trim(?)) ORDER BY DocNo DESC LIMIT 1"),
                     QStringLiteral("SP"), {newId, oldId, docId, prefix});
}

long long FindDocument(db::Connection& cnTrn, int newId, int oldId, int docId, const QString& prefix, long long docNo)
{
    // Ordering by SPId fixes which row's id is read when several documents share the same id,
    // prefix and number.
    return GetValue(cnTrn,
                    QStringLiteral("SELECT SPId FROM SP WHERE NewId = ? AND OldId = ? AND DocId = ? AND upper(trim(DocPref)) = upper(trim(?)) "
                                   "AND DocNo = ? ORDER BY SPId"),
                    {newId, oldId, docId, prefix, docNo})
        .toLongLong();
}

// A read error is shown, not thrown. The caller then gets "" and 0, exactly as for a document that
// has gone.
DocNumber DocumentNumber(db::Connection& cnTrn, long long spId)
{
    DocNumber n;
    try {
        db::Recordset rs = cnTrn.Query(QStringLiteral("SELECT DocPref, DocNo FROM SP WHERE SPId = ?"), {spId});
        if (rs.eof()) return n;
        n.docPref = rs.Field(0).toString();
        n.docNo = rs.Field(1).toLongLong();
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetValue, e);
    }
    return n;
}

bool SavedUnderPrefix(db::Connection& cnTrn, long long spId, const QString& prefix)
{
    // An id of 0 or less is answered without a query, so a window showing no invoice never matches
    // a prefix.
    if (spId <= 0) return false;
    const DocNumber n = DocumentNumber(cnTrn, spId);
    // docNo > 0 separates a document that has gone, or failed to read, from one saved under an
    // empty prefix. For example, saved " inv " and typed "INV" give true.
    return n.docNo > 0 && n.docPref.trimmed().compare(prefix.trimmed(), Qt::CaseInsensitive) == 0;
}

QString DocStamp(db::Connection& cnTrn, long long spId)
{
    // An empty stamp for the SP row means the document has gone, and then no line stamps are read.
    const QString head = db::RowsStamp(cnTrn, QStringLiteral("SELECT * FROM SP WHERE SPId = ?"), {spId});
    if (head.isEmpty()) return {};
    // The lines are ordered by their keys, so the same stored contents always give the same stamp.
    // The three parts are joined by '.'.
    return head + QLatin1Char('.') + db::RowsStamp(cnTrn, QStringLiteral("SELECT * FROM SPDet WHERE SPId = ? ORDER BY SPDetId"), {spId}) +
           QLatin1Char('.') + db::RowsStamp(cnTrn, QStringLiteral("SELECT * FROM SP1 WHERE SPId = ? ORDER BY SP1Id"), {spId});
}

} // namespace trade
