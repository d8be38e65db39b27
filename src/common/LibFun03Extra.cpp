/*
 * Sums, look-ups and small updates over the connections held in the working context (Ctx()) or
 * passed in. Excise and PLA openings are each one sum of a plus document or debit column less the
 * same sum of a minus document or credit column, run as two separate queries through yearSum.
 * Party sums take their document ids from a fixed family list. Net-amount rounding splits the
 * amount, rounds only its fraction through RoundToStep and adds it back. OpnPrd and OpnPrdReset
 * share the file-wide bookmark g_lastPrd, so a search carries on from the product found last until
 * it is reset. Routines with a try block catch db::Error, show a box and give 0, an empty text or
 * false; the others let it reach their caller.
 */
#include "common/LibFun03Extra.h"

#include "common/Amounts.h"
#include "common/LibFun01.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"

#include <QLocale>
#include <cmath>

namespace {

// Dates are bound as yyyy-MM-dd text and compared with the first ten characters of the stored date
// columns; in this form text order is date order, so "2004-03-05" < "2004-03-10" holds as text
// too.
QString isoDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// A number as the original wrote it into a text: no trailing zeros.
QString plainNumber(double v) { return QString::number(v, 'g', 15); }

// One sum of the excise register or the PLA for the open company and year
// before the day; a failing step shows the routine's box and counts as 0.
double yearSum(const QString& sql, const QDate& date, const QString& tag)
{
    try {
        const db::ConnPtr cn = Ctx().cnTrn2;
        // A missing year connection is raised as a db::Error, so it takes the same path as a
        // failing query: the tagged box, then 0.
        if (!cn) throw db::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        // The three values fill, in order, the three placeholders that exciseOpening and
        // plaOpening put in every query: company, year, day.
        return GetValue(*cn, sql, {Ctx().NewId, Ctx().OldId, isoDate(date)}).toDouble();
    } catch (const db::Error& e) {
        ShowLibraryInfo(tag, e);
        return 0;
    }
}

// The opening is the column's sum over document 225 less its sum over document 226, both dated
// strictly before the day, so rows of the day itself are left out. Each half is its own yearSum
// call: if one fails, its box appears and it counts 0 while the other still counts. Example: ExAmt
// summing 1000 on 225 and 300 on 226 gives 700.
double exciseOpening(const char* column, const QDate& date, const char* tag)
{
    // %1 takes the column name and %2 the document id as text; only the fixed column names of the
    // three wrappers reach %1.
    const QString base = QStringLiteral("Select sum(%1) from Ex1 where NewId = ? and OldId = ? and ExDocId = %2 and substr(ExDocDate,1,10) < ?");
    const QString col = QString::fromLatin1(column);
    return yearSum(base.arg(col, QStringLiteral("225")), date, QString::fromLatin1(tag))
         - yearSum(base.arg(col, QStringLiteral("226")), date, QString::fromLatin1(tag));
}

// Debits less credits in two queries, each strictly before the day: DrAmtEX summing 500 and
// CrAmtEX summing 200 give 300.
double plaOpening(const char* dr, const char* cr, const QDate& date, const char* tag)
{
    const QString base = QStringLiteral("Select sum(%1) from PLA where NewId = ? and OldId = ? and substr(PLADate,1,10) < ?");
    return yearSum(base.arg(QString::fromLatin1(dr)), date, QString::fromLatin1(tag))
         - yearSum(base.arg(QString::fromLatin1(cr)), date, QString::fromLatin1(tag));
}

// Families 1 to 5 map to fixed lists of document ids that go into the IN clause as they stand; any
// other family gives nullptr, which partySum treats as an error.
const char* familyList(int family)
{
    switch (family) {
    case 1: return "2, 5, 7, 14, 87, 93, 108, 110, 112, 114, 116, 118, 120, 122, 124, 135, 141, 142, 146, 148, 162, 163, 165, 186, 210, 224, 228";
    case 2: return "1, 6, 8, 13, 86, 92, 107, 109, 111, 113, 115, 117, 119, 121, 123, 134, 150, 151, 170, 225";
    case 3: return "11, 80, 90, 96, 142";
    case 4: return "12, 81, 91, 97";
    case 5: return "5";
    default: return nullptr;
    }
}

// Sums the expression over the lines of one product for one party (Act1Id) in the family's
// documents of the given company and year, with both the from and the to day included. A query
// error is not caught here, so it reaches the caller of GetPartyPrdQty or GetPartyPrdValue.
double partySum(const char* expr, long long partyId, long long prdId, int newId, int oldId, const QDate& from, const QDate& to,
                db::Connection& cn, int family, const char* tag)
{
    const char* list = familyList(family);
    if (!list) {
        // For an unknown family no query runs: the box shows the error that an empty DocId list
        // would give, and the sum is 0.
        ShowLibraryInfo2(QString::fromLatin1(tag), db::Error(3075, QStringLiteral("Syntax error in query expression 'DocId In ()'.")));
        return 0;
    }
    const QString sql = QStringLiteral("select sum(%1) from Sp, SpDet where Sp.SpId = SpDet.SpId and Act1Id = ? and PrdId = ? "
                                       "and NewId = ? and OldId = ? and substr(DocDate,1,10) >= ? and substr(DocDate,1,10) <= ? "
                                       "and DocId In (%2)")
                            .arg(QString::fromLatin1(expr), QString::fromLatin1(list));
    return GetValue(cn, sql, {partyId, prdId, newId, oldId, isoDate(from), isoDate(to)}).toDouble();
}

} // namespace

// The three excise openings differ only in the column summed (ExAmt, ETAmt, HEAmt) and in the tag
// that names the opening in a failure box.
double ExOpBalExcise(const QDate& date) { return exciseOpening("ExAmt", date, "(Op Bal Excise) "); }
double ExOpBalECess(const QDate& date) { return exciseOpening("ETAmt", date, "(Op Bal ECess) "); }
double ExOpBalHECess(const QDate& date) { return exciseOpening("HEAmt", date, "(Op Bal HECess) "); }

// Kinds outside 1 to 3 give 0 without a query or a box.
double GetExciseOpening(long kind, const QDate& date)
{
    switch (kind) {
    case 1: return ExOpBalExcise(date);
    case 2: return ExOpBalECess(date);
    case 3: return ExOpBalHECess(date);
    default: return 0;
    }
}

// The PLA openings pair a debit column with a credit column for each duty.
double PlaOpBalEx(const QDate& date) { return plaOpening("DrAmtEX", "CrAmtEX", date, "(Op Bal PLA Ex) "); }
double PlaOpBalECess(const QDate& date) { return plaOpening("DrAmtET", "CrAmtET", date, "(Op Bal PLA ECess) "); }
double PlaOpBalHECess(const QDate& date) { return plaOpening("DrAmtHE", "CrAmtHE", date, "(Op Bal PLA HECess) "); }

double GetPlaOpening(long kind, const QDate& date)
{
    switch (kind) {
    case 1: return PlaOpBalEx(date);
    case 2: return PlaOpBalECess(date);
    case 3: return PlaOpBalHECess(date);
    default: return 0;
    }
}

double GetPartyPrdQty(long long partyId, long long prdId, int newId, int oldId, const QDate& from, const QDate& to,
                      db::Connection& cn, int family)
{
    return partySum("Qty", partyId, prdId, newId, oldId, from, to, cn, family, "Get Qty ");
}

// The value sums quantity times rate line by line: lines of 2 × 50 and 3 × 40 give 220.
double GetPartyPrdValue(long long partyId, long long prdId, int newId, int oldId, const QDate& from, const QDate& to,
                        db::Connection& cn, int family)
{
    return partySum("Qty * Rate", partyId, prdId, newId, oldId, from, to, cn, family, "Get Product Value ");
}

// Only the first row of the result is read, and the rows come newest date first, so it is the
// latest document 93 to the party on or before the day; the query does not decide which of several
// rows of that same date comes first. The product's name is read from the masters connection, and
// the company and year come from the working context.
QString GetLastSaleText(long long prdId, long long partyId, db::Connection& cn, const QDate& date)
{
    db::Recordset rs = cn.Query(
        QStringLiteral("Select SPDet.Qty, SPDet.Rate, SP.DocPref, SP.DocNo, SP.DocDate from SP, SPDet where Sp.SpId = SpDet.SpId "
                       "and SP.CNTId = ? and SPDet.PrdId = ? and SP.DocId = 93 and NewId = ? and OldId = ? "
                       "and substr(SP.DocDate,1,10) <= ? order by Sp.DocDate Desc"),
        {partyId, prdId, Ctx().NewId, Ctx().OldId, isoDate(date)});
    // With no sale the fixed text comes back and the product's name is not looked up.
    if (rs.eof()) return QStringLiteral("Not found last sales of this product to this party.");
    const QString name = GetValue(Ctx().cnMst, QStringLiteral("Select PrdName from PrdMst where PrdId = ?"), {prdId}).toString();
    // The document prefix is trimmed and joined to the number with no space between them, and the
    // date uses the C locale, so the month is an English abbreviation, as in "05-Mar-2004".
    return QStringLiteral("Last sales of ") + name + QStringLiteral(" Qty: ") + plainNumber(rs["Qty"].toDouble())
         + QStringLiteral(", Rate: ") + plainNumber(rs["Rate"].toDouble()) + QStringLiteral(", Doc.No.")
         + rs["DocPref"].toString().trimmed() + rs["DocNo"].toString() + QStringLiteral(", Date: ")
         + QLocale::c().toString(rs["DocDate"].toDate(), QStringLiteral("dd-MMM-yyyy"));
}

// n counts the whole steps in the amount and r is what is left past them; style 1 sends any
// remainder up to the next step, style 2 only a remainder of at least half a step. Example with
// step 0.25 and amount 0.30: n 1, r 0.05, so style 1 gives 0.50 and style 2 gives 0.25. Below one
// step (n 0), style 1 gives a step unless the amount is 0, and style 2 gives a step from half a
// step up. The step must not be 0.
double RoundToStep(double step, double amount, int& style)
{
    // The default style is written back through the reference, so the caller's variable holds 1
    // after the call.
    if (style == 0) style = 1;
    const double n = std::floor(amount / step);
    if (n == 0) {
        if (style == 1) return amount == 0 ? 0 : step;
        if (style == 2) return amount < step / 2 ? 0 : step;
        return 0;
    }
    // The remainder passes through Round2 before the comparisons; in style 1 only a remainder of
    // exactly 0 keeps the result at step * n.
    const double r = Round2(amount - step * n);
    if (style == 1) return r == 0 ? step * n : step * (n + 1);
    if (style == 2) return r < step / 2 ? step * n : step * (n + 1);
    return 0;
}

// The amount is split into its floor and a fraction between 0 and 1 (passed through RoundTo with
// 5); only the fraction is rounded, to a step picked by a digit, and the floor is added back.
// Example: 123.37 with option 2 uses step 0.1; the fraction 0.37 holds 3 steps with 0.07 over,
// style 1 lifts it to 0.4, and the result is 123.40. For a negative amount the floor is the next
// lower whole number: -12.30 splits into -13 and 0.70.
double RoundNetAmt(db::Connection& cnSys, int newId, double amount, long option)
{
    const double whole = std::floor(amount);
    const double fraction = RoundTo(amount - whole, 5);
    QString opt;
    int style = 0;
    if (option == -1) {
        const QString res = GetValue(cnSys, QStringLiteral("Select NewRes1 from NewMst where NewId = ?"), {newId}).toString();
        // Option -1 reads the company's option string from NewMst: its fourth character is the
        // rounding digit and its fifth the style. A string too short to have a fourth character
        // leaves the amount as it is.
        opt = res.mid(3, 1);
        if (opt.isEmpty()) return amount;
        style = static_cast<int>(Val(res.mid(4, 1)));
    } else {
        // A given option is turned into text so that both paths check the same one-character
        // digit; 10 becomes "10", which is not a single digit and leads to the box, as does any
        // negative option other than -1.
        opt = QString::number(option);
    }
    // The digit less one indexes this table: digit 1 picks 0.05 and digit 6 picks 1.
    static const double steps[] = {0.05, 0.1, 0.2, 0.25, 0.5, 1};
    // "0" means no rounding and shows no box.
    if (opt == QLatin1String("0")) return amount;
    const int k = opt.size() == 1 ? opt.at(0).digitValue() : -1;
    if (k < 1 || k > 6) {
        MsgBox(QStringLiteral("Rounding value is not given properly"), vb::OKOnly);
        return amount;
    }
    return Round2(whole + RoundToStep(steps[k - 1], fraction, style));
}

// The stored size is narrowed through short before it widens to int.
int GetPaperSize(int newId)
{
    return static_cast<short>(GetValue(Ctx().cnCompSet, QStringLiteral("Select Pprsize from PrintSet where NewId = ?"), {newId}).toLongLong());
}

// The list is split on commas and empty pieces are skipped. Each piece loses one pair of matching
// quotes, is trimmed and uppercased, and is compared with upper(trim(DocType)). Example: "'sale',
// \"PURC\"" binds SALE and PURC to IN (?,?). The ids come back joined by commas without spaces,
// such as "7,10".
QString GetDocIdsOfKinds(const QString& kinds)
{
    // The codes travel as parameters: each quoted code of the list is one.
    db::Params codes;
    QStringList marks;
    for (QString code : kinds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        code = code.trimmed();
        // A quote is stripped only when the piece begins and ends with the same quote character,
        // so "'SALE" keeps its quote and then matches nothing.
        if (code.size() >= 2 && (code.startsWith(QLatin1Char('\'')) || code.startsWith(QLatin1Char('"'))) && code.endsWith(code.at(0)))
            code = code.mid(1, code.size() - 2);
        codes.push_back(code.trimmed().toUpper());
        marks << QStringLiteral("?");
    }
    // A list with no codes gives "" without touching the settings connection.
    if (codes.empty()) return {};
    const db::ConnPtr cn = Ctx().cnDatSet;
    QStringList ids;
    try {
        // A missing settings connection goes through the same error box as a failing query and
        // gives "".
        if (!cn) throw db::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        db::Recordset rs = cn->Query(QStringLiteral("Select DocId from DocIdDef where upper(trim(DocType)) IN (") + marks.join(QLatin1Char(','))
                                         + QStringLiteral(")"),
                                     codes);
        while (!rs.eof()) {
            ids << rs["DocId"].toString();
            rs.MoveNext();
        }
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetValue, e);
        return {};
    }
    return ids.join(QLatin1Char(','));
}

// Only the first matching row is read. The document type is compared trimmed on both sides, and
// the mode is trimmed too, so " 1" works as "1".
QString GetFormSetValue(int newId, const QString& erpDocType, int docId, const QString& mode)
{
    const db::ConnPtr cn = Ctx().cnCompSet;
    try {
        if (!cn) throw db::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        db::Recordset rs = cn->Query(QStringLiteral("Select * from FormSet where NewId = ? And trim(ERPDocType) = ? And DocId = ?"),
                                     {newId, erpDocType.trimmed(), docId});
        if (rs.eof()) return {};
        const QString m = mode.trimmed();
        if (m == QLatin1String("1")) return rs["AutoDocNo"].toString();
        if (m == QLatin1String("2") || m == QLatin1String("3")) return rs["DiscType"].toString();
        return {};
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetValue, e);
        return {};
    }
}

// The search always starts from the first row, whatever the current row was. A condition that no
// row meets gives "" without reading the column, and an error shows the library box and gives "".
QString GetData(RowSet& rows, const QString& condition, const QString& column)
{
    try {
        if (!rows.IsEmpty()) rows.MoveFirst();
        if (!rows.Find(condition)) return {};
        return rows.Field(column).toString();
    } catch (const db::Error& e) {
        ShowLibraryErrorBox(QStringLiteral("Kelvaro internal error(GetData)"), QStringLiteral("Kelvaro library detected following error."), e);
        return {};
    }
}

namespace {
// One bookmark serves the whole file and is shared by every row set passed to OpnPrd; -1 means
// none is remembered. OpnPrdReset must be called when a different list is handed over, or the old
// list's bookmark is applied to the new one.
int g_lastPrd = -1;   // bookmark of the product OpnPrd found last
}

void OpnPrdReset() { g_lastPrd = -1; }

// The search starts from the remembered product. When nothing is found from there, or the search
// fails, it starts again from the first row, so names before the bookmark are still reached. A
// found product's bookmark is kept for the next call. An empty prefix only moves to the first row
// and keeps the bookmark.
void OpnPrd(const QString& prefix, RowSet& rows)
{
    const auto report = [](const db::Error& e) {
        ShowLibraryErrorBox(QStringLiteral("Kelvaro internal error(OpnPrd)"),
                            QStringLiteral("(Open products) Kelvaro library detected following error."), e);
    };
    if (!rows.IsEmpty() && g_lastPrd >= 0) rows.SetBookmark(g_lastPrd);
    if (prefix.isEmpty()) {
        if (!rows.IsEmpty()) rows.MoveFirst();
        return;
    }
    // The prefix is uppercased and its single quotes are doubled so it stays inside the text
    // literal, and * matches the rest of the name: "o'ne" gives PrdName Like 'O''NE*'.
    const QString condition = QStringLiteral("PrdName Like '") + prefix.toUpper().replace(QLatin1Char('\''), QStringLiteral("''"))
                            + QStringLiteral("*'");
    try {
        if (rows.Find(condition)) {
            g_lastPrd = rows.Bookmark();
            return;
        }
    } catch (const db::Error& e) {
        report(e);
    }
    if (!rows.IsEmpty()) rows.MoveFirst();
    try {
        if (rows.Find(condition)) g_lastPrd = rows.Bookmark();
    } catch (const db::Error& e) {
        report(e);
    }
}

// All of the company's product ids are read, and their recordset closed, before any update runs.
// Then each product's rate rows are zeroed, the rows left with both rates 0 are deleted, and the
// transaction commits only after all of it. A db::Error anywhere leaves the transaction
// uncommitted and gives the box and false.
bool ClearPrtyRates(db::Connection& cnMst, int newId, int mode, const std::function<void(int, int)>& progress)
{
    try {
        db::Transaction tx(cnMst);
        std::vector<long long> products;
        {
            db::Recordset rs = cnMst.Query(QStringLiteral("Select PrdId from PrdMst where NewId = ?"), {newId});
            while (!rs.eof()) {
                products.push_back(rs["PrdId"].toLongLong());
                rs.MoveNext();
            }
        }
        const int total = static_cast<int>(products.size());
        // With no products, progress is never called; otherwise it gets (0, total) first and
        // (done, total) after each product.
        if (total > 0 && progress) progress(0, total);
        QString set;
        // A mode outside 1 to 3 leaves the assignment empty, so no product is updated, though
        // progress still counts through the products and the deletion still runs.
        if (mode == 1) set = QStringLiteral("PurRate = 0");
        else if (mode == 2) set = QStringLiteral("SalRate = 0");
        else if (mode == 3) set = QStringLiteral("PurRate = 0, SalRate = 0");
        int done = 0;
        for (long long prd : products) {
            if (!set.isEmpty())
                cnMst.Execute(QStringLiteral("Update PrtyWRate set ") + set + QStringLiteral(" where NewId = ? And PrdId = ?"), {newId, prd});
            if (progress) progress(++done, total);
        }
        // The deletion runs for every mode and also removes rows that already had 0 in both rates
        // before the call.
        cnMst.Execute(QStringLiteral("Delete from PrtyWRate where NewId = ? And PurRate = 0 And SalRate = 0"), {newId});
        tx.Commit();
        return true;
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("The party-wise rates could not be cleared; they are left as they were.") + QChar(13) + QChar(13)
                   + e.message() + QLatin1Char(' ') + QString::number(e.code()),
               vb::Exclamation, QStringLiteral("Information message"));
        return false;
    }
}

bool ReturnTrue() { return true; }
