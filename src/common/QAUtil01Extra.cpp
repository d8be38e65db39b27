/*
 * Text helpers, plus the writes behind party-wise and general rates, products, units and default
 * settings, each write inside a db::Transaction that commits only at its end. Failures travel as
 * three kinds of exception: AlreadyShown when a query helper has shown its own box, Refused when a
 * named master was deleted meanwhile (its box comes after the rollback), and db::Error, shown
 * through a tagged box. The rate routines first read the newest PrtyWRate row and from it choose
 * between adding a new dated row, rewriting that row or writing nothing; SavePrtyWRate and
 * SaveRateChange do the writing. New ids come from GetNextId over the table's maximum.
 */
#include "common/QAUtil01Extra.h"

#include "common/CompanyOptions.h"
#include "common/LibFun01.h"
#include "common/QAUtil01.h"
#include "common/TextLayout.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"

#include <cmath>

namespace {

// The carriage return that puts the message text on its own line in the rate error box.
const QChar CR(13);

// A step whose failure a query helper has shown already: the save rolls
// back without a second box.
struct AlreadyShown {};

// A zero id, or a failed level on the connection, means GetNextId has already shown its box.
// Throwing AlreadyShown leaves the enclosing transaction uncommitted and makes the caller return
// its failure value with no second box.
long long nextId(db::Connection& cn, const QString& sql)
{
    const long long id = GetNextId(cn, sql);
    if (id == 0 || cn.LevelFailed()) throw AlreadyShown{};
    return id;
}

// The same for a plain value: after a failed level the transaction is abandoned silently.
db::Value valueOf(db::Connection& cn, const QString& sql, const db::Params& p)
{
    db::Value v = GetValue(cn, sql, p);
    if (cn.LevelFailed()) throw AlreadyShown{};
    return v;
}

// The utility box with the error's message and code and a fixed source text.
void showUtil(const QString& tag, const db::Error& e)
{
    ShowUtilInfo(tag, e.message(), e.code(), QStringLiteral("SQLite"));
}

// A master a write names, deleted since the window read it: the write rolls
// back and the refusal is shown afterwards.
struct Refused {
    // The sentence shown once the transaction has been abandoned.
    QString text;
};
// An id of 0 or less names no master and is not checked, so a general rate with party 0 checks
// only its product. The look-up runs inside the caller's transaction; a missing row throws
// Refused, which rolls the write back before the box.
void mustBeThere(db::Connection& cn, const char* table, const char* key, long long id, const QString& which)
{
    if (id <= 0) return;
    // Table and key names are pasted into the query, and only the fixed literals of the callers
    // reach them; the id is bound.
    if (!cn.Query(QStringLiteral("Select %1 from %2 where %1 = ?").arg(QLatin1String(key), QLatin1String(table)), {id}).eof()) return;
    throw Refused{QStringLiteral("Can't save. ") + which +
                  QStringLiteral(" is no longer in the masters: it was deleted meanwhile, in another window or by another user. "
                                 "Nothing has been saved.")};
}
// The product and the party (when one) of a rate, looked for inside its
// transaction on the masters.
void rateMastersThere(db::Connection& cn, long long prdId, long long partyId)
{
    mustBeThere(cn, "PrdMst", "PrdId", prdId, QStringLiteral("The product of this rate (product %1)").arg(prdId));
    mustBeThere(cn, "ActMst", "ActId", partyId, QStringLiteral("The party of this rate (account %1)").arg(partyId));
}
void showRefused(const Refused& r) { MsgBox(r.text, vb::Exclamation, QStringLiteral("Validation Message")); }

} // namespace

// ------------------------------------------------------------------ text helpers

int DaysInMonthName(const QString& m, int year)
{
    static const char* const thirtyOne[] = {"January", "March", "May", "July", "August", "October", "December"};
    static const char* const thirty[] = {"April", "June", "September", "November"};
    for (const char* n : thirtyOne)
        if (m == QLatin1String(n)) return 31;
    for (const char* n : thirty)
        if (m == QLatin1String(n)) return 30;
    if (m == QLatin1String("February")) return year % 4 == 0 ? 29 : 28;
    return 0;
}

// Every single quote is removed, not only those at the ends, and the text is trimmed before and
// after: " 'O'Neil' " gives "ONeil". Double quotes stay.
QString RemoveQuotes(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char('\''));
    return t.trimmed();
}

// Every occurrence is replaced from left to right. The search resumes after the matched text, so a
// replacement is never searched again and matches do not overlap: "aaa" with "aa" replaced by "b"
// gives "ba". An empty or absent search text returns the text unchanged.
QString ReplaceChar(const QString& text, const QString& find, const QString& replacement)
{
    if (find.isEmpty() || !text.contains(find)) return text;
    QString out;
    int from = 0;
    for (int at = text.indexOf(find); at >= 0; at = text.indexOf(find, from)) {
        out += text.mid(from, at - from) + replacement;
        from = at + static_cast<int>(find.size());
    }
    return out + text.mid(from);
}

// The code is the initials of the space-separated words, cut to the length through FitAlign when
// longer or padded with '0' when shorter. After them comes each digit d of the rounded amount,
// replaced by the d-th character of the code text. Example: "Blue Star Traders", length 4, amount
// 152.5, code "ABCDEFGHIJ": the initials become "BST0", 152.5 rounds to 152, and the digits give
// "BFC", so the result is "BST0BFC". A minus sign is coded as digit 0, and a digit past the end of
// the code text shows a box and is left out.
QString GetPurCode(const QString& name, double amount, int length, const QString& code)
{
    const double rounded = std::nearbyint(amount);   // a half goes to the even neighbour
    QString initials;
    for (const QString& piece : name.split(QLatin1Char(' ')))
        if (!piece.isEmpty()) initials += piece.at(0);
    if (initials.size() > length) {
        QString cut = initials;
        initials = FitAlign(length, cut, AlignLeft);
    }
    while (initials.size() < length) initials += QLatin1Char('0');

    QString coded;
    const QString digits = QString::number(rounded, 'f', 0);
    for (const QChar ch : digits) {
        const int d = ch.isDigit() ? ch.digitValue() : 0;
        if (d < code.size()) {
            coded += code.at(d);
        } else {
            MsgBox(QStringLiteral("(GetPurCode) 5 Invalid procedure call or argument"), vb::Information,
                   QStringLiteral("Information Message"));
        }
    }
    return initials + coded;
}

// ------------------------------------------------------------------ rate history

namespace {

// The newest rate row as read; found false means there is no row of that kind, and the other
// fields stay 0.
struct RateRow {
    bool found = false;
    long long id = 0;
    QDate date;
    double salRate = 0, markRate = 0, discRate = 0, taxType = 0, taxRate = 0;
};

// A party below 1 means the general rate (RateType '1', any party); otherwise it is the party's
// own rate (RateType '2'). Only the first row by descending RateDate is read, whatever its date.
RateRow newestRow(db::Connection& cn, int newId, long long prdId, long long partyId)
{
    RateRow r;
    db::Recordset rs = partyId < 1
        ? cn.Query(QStringLiteral("Select * from PrtyWRate where NewId = ? and PrdId = ? and RateType = '1' order by RateDate DESC"),
                   {newId, prdId})
        : cn.Query(QStringLiteral("Select * from PrtyWRate where NewId = ? and PrdId = ? and ActId = ? and RateType = '2' "
                                  "order by RateDate DESC"),
                   {newId, prdId, partyId});
    if (rs.eof()) return r;
    r.found = true;
    r.id = rs["PrtyWRateId"].toLongLong();
    r.date = rs["RateDate"].toDate();
    r.salRate = rs["SalRate"].toDouble();
    r.markRate = rs["MarkRate"].toDouble();
    r.discRate = rs["DiscRate"].toDouble();
    r.taxType = rs["TaxType"].toDouble();
    r.taxRate = rs["TaxRate"].toDouble();
    return r;
}

// The box puts the tag, the error code and a fixed source text on one line and the message on the
// next.
void showUpError(const QString& tag, const db::Error& e)
{
    if (e.code() == 3704) return;   // an operation on a closed object passes in silence
    MsgBox(tag + QString::number(e.code()) + QLatin1Char(' ') + QStringLiteral("SQLite") + CR + e.message(), vb::Information,
           QStringLiteral("Informative message"));
}

// Decides the write from the newest row. No row gives mode 1, a new row. A row whose date is not
// the rate date and whose sale rate differs, or whose mark rate (selector 1) or discount rate
// (other selectors) differs, also gives mode 1. A row of the rate date gives mode 2: that row is
// rewritten whether anything changed or not. An unchanged row of another date gives nothing.
// Example, with the newest SalRate 100 dated 1 April: 110 on 5 April adds a row, 110 on 1 April
// rewrites it, and 100 on 5 April writes nothing.
void upPrtyWRate(bool withTax, db::Connection& cn, long long prdId, const QDate& rateDate, long long partyId, double salRate,
                 int newId, int rateSelector, int wsMethod, double markDiscRate, double wsRate, double purRate, int taxType,
                 double taxRate, double mrp, double wsQty)
{
    try {
        const RateRow r = newestRow(cn, newId, prdId, partyId);
        int mode = 0;
        if (!r.found) {
            mode = 1;
        } else {
            const double oldRate = rateSelector == 1 ? r.markRate : r.discRate;
            bool changed = r.salRate != salRate || oldRate != markDiscRate;
            // Only the tax variant, and only for a party rate, also counts a different tax type or
            // tax rate as a change.
            if (withTax && partyId >= 1) changed = changed || r.taxType != taxType || r.taxRate != taxRate;
            if (changed && r.date != rateDate) mode = 1;
            else if (r.date == rateDate) mode = 2;
        }
        // The newest row's id matters only in mode 2; in mode 1 SavePrtyWRate takes a new id. It
        // shows its own failures, so the catch below sees only errors of the read.
        if (mode != 0)
            SavePrtyWRate(cn, r.id, newId, prdId, partyId, salRate, mode, rateDate, rateSelector, markDiscRate, wsMethod, wsRate,
                          purRate, taxType, taxRate, mrp, wsQty);
    } catch (const db::Error& e) {
        showUpError(QStringLiteral("(QAUtil01.UpPrtyWRate) "), e);
    }
}

} // namespace

// Both masters are checked first, inside the transaction. Mode 1 inserts a row holding only its
// new id and the company, then one update fills every column; any other mode updates currentRowId.
// The update must touch exactly one row: none means the row is gone, which is raised as error
// 3021, so nothing is committed and the utility box shows it.
bool SavePrtyWRate(db::Connection& cn, long long currentRowId, int newId, long long prdId, long long partyId, double salRate,
                   int mode, const QDate& rateDate, int rateSelector, double markDiscRate, int wsMethod, double wsRate,
                   double purRate, int taxType, double taxRate, double mrp, double wsQty)
{
    try {
        db::Transaction tx(cn);
        rateMastersThere(cn, prdId, partyId);
        long long id = currentRowId;
        if (mode == 1) {
            id = nextId(cn, QStringLiteral("Select Max(PrtyWRateId) from PrtyWRate"));
            cn.Execute(QStringLiteral("Insert into PrtyWRate (PrtyWRateId, NewId) values (?, ?)"), {id, newId});
        }
        // The one rate value goes to MarkRate with selector 1 and to DiscRate otherwise; the other
        // column is written as 0.
        const double mark = rateSelector == 1 ? markDiscRate : 0;
        const double disc = rateSelector == 1 ? 0 : markDiscRate;
        // RateType is written as "1" for a general rate and "2" for a party rate, matching the
        // look-ups, and WSMethod is stored as its number followed by a space.
        const int n = cn.Execute(
            QStringLiteral("Update PrtyWRate set PrdId = ?, RateType = ?, RateDate = ?, ActId = ?, SalRate = ?, WSMethod = ?, "
                           "WSRate = ?, MarkRate = ?, DiscRate = ?, PurRate = ?, WSQty = ?, TaxType = ?, TaxRate = ?, MRP = ? "
                           "where PrtyWRateId = ?"),
            {prdId, QString::number(partyId < 1 ? 1 : 2), rateDate, partyId, salRate, QString::number(wsMethod) + QLatin1Char(' '),
             wsRate, mark, disc, purRate, wsQty, taxType, taxRate, mrp, id});
        if (n != 1) throw db::Error(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
        tx.Commit();
        return true;
    } catch (const AlreadyShown&) {
        return false;
    } catch (const Refused& r) {
        showRefused(r);
        return false;
    } catch (const db::Error& e) {
        showUtil(QStringLiteral("(Util-01/16) "), e);
        return false;
    }
}

// The plain variant compares only the sale rate and the mark or discount rate.
void UpPrtyWRate(db::Connection& cn, long long prdId, const QDate& rateDate, long long partyId, double salRate, int newId,
                 int rateSelector, int wsMethod, double markDiscRate, double wsRate, double purRate, int taxType,
                 double taxRate, double mrp, double wsQty)
{
    upPrtyWRate(false, cn, prdId, rateDate, partyId, salRate, newId, rateSelector, wsMethod, markDiscRate, wsRate, purRate,
                taxType, taxRate, mrp, wsQty);
}

// The tax variant also compares tax type and tax rate, for party rates only.
void UpPrtyWRateTax(db::Connection& cn, long long prdId, const QDate& rateDate, long long partyId, double salRate, int newId,
                    int rateSelector, int wsMethod, double markDiscRate, double wsRate, double purRate, int taxType,
                    double taxRate, double mrp, double wsQty)
{
    upPrtyWRate(true, cn, prdId, rateDate, partyId, salRate, newId, rateSelector, wsMethod, markDiscRate, wsRate, purRate,
                taxType, taxRate, mrp, wsQty);
}

namespace {
// Kinds 1 to 6 name the PrtyWRate column to write; any other kind gives nullptr, which both
// callers treat as nothing to do.
const char* rateColumn(int kind)
{
    switch (kind) {
    case 1: return "SalRate";
    case 2: return "PurRate";
    case 3: return "MRP";
    case 4: return "TaxType";
    case 5: return "TaxRate";
    case 6: return "DiscRate";
    default: return nullptr;
    }
}
} // namespace

// Writes one rate column. With newestRowId 0 a new row is always added. Otherwise the given row is
// read, and a new row is added only when both its value in the column and its date differ from the
// new ones; in every other case that row is updated in place. Example, with a stored SalRate of
// 100 dated 1 April: 110 on 5 April adds a row, 110 on 1 April updates the row, and 100 on 5 April
// updates it too and moves its date to 5 April.
bool SaveRateChange(const GridCells& grid, int row, db::Connection& cn, long long newestRowId, int newId, long long prdId,
                    long long partyId, double newValue, int rateKind, int, const QDate& rateDate)
{
    const char* col = rateColumn(rateKind);
    if (!col) return false;
    const QString column = QString::fromLatin1(col);
    // cell reads a cell of this grid row as a number through db::Val; with no grid every cell
    // counts 0.
    const auto cell = [&](int c) { return grid ? db::Val(grid(row, c)) : 0.0; };
    try {
        db::Transaction tx(cn);
        rateMastersThere(cn, prdId, partyId);
        long long id = newestRowId;
        bool add = newestRowId == 0;
        if (!add) {
            db::Recordset rs = cn.Query(QStringLiteral("Select * from PrtyWRate where PrtyWRateId = ?"), {newestRowId});
            // A newest-row id that no longer exists is raised as error 3021, so nothing is
            // written.
            if (rs.eof()) throw db::Error(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
            add = rs[column].toDouble() != newValue && rs["RateDate"].toDate() != rateDate;
        }
        if (add) {
            id = nextId(cn, QStringLiteral("Select Max(PrtyWRateId) from PrtyWRate"));
            cn.Execute(QStringLiteral("Insert into PrtyWRate (PrtyWRateId, NewId) values (?, ?)"), {id, newId});
        }
        cn.Execute(QStringLiteral("Update PrtyWRate set PrdId = ?, RateType = ?, RateDate = ?, ActId = ?, ") + column
                       + QStringLiteral(" = ? where PrtyWRateId = ?"),
                   {prdId, QString::number(partyId < 1 ? 1 : 2), rateDate, partyId, newValue, id});
        // A sale-rate change also copies MRP, tax type and tax rate from grid columns 12, 30 and
        // 21. A purchase-rate change copies sale rate, tax type and tax rate from columns 29, 34
        // and 23. The other kinds write their one column only.
        if (rateKind == 1)
            cn.Execute(QStringLiteral("Update PrtyWRate set MRP = ?, TaxType = ?, TaxRate = ? where PrtyWRateId = ?"),
                       {cell(12), cell(30), cell(21), id});
        else if (rateKind == 2)
            cn.Execute(QStringLiteral("Update PrtyWRate set SalRate = ?, TaxType = ?, TaxRate = ? where PrtyWRateId = ?"),
                       {cell(29), cell(34), cell(23), id});
        tx.Commit();
        return true;
    } catch (const AlreadyShown&) {
        return false;
    } catch (const Refused& r) {
        showRefused(r);
        return false;
    } catch (const db::Error& e) {
        showUtil(QStringLiteral("(Util-01/08) "), e);
        return false;
    }
}

// MRP (3), discount (6) and unknown kinds are not recorded here. The party side runs first (party
// above 0 and partySwitch 1), then the general side (generalSwitch 1). For each, the newest row on
// or before the rate date is compared with the new value, kind 1 against SalRate and kinds 2, 4
// and 5 against PurRate. SaveRateChange runs when there is no such row, when the row has the rate
// date, or when the compared value differs. Example: a purchase row of 3 April at 50 and a change
// to 50 on 6 April write nothing.
void UpRatePrd(const GridCells& grid, int row, db::Connection& cn, long long prdId, const QDate& rateDate, long long partyId,
               int rateKind, double newValue, int newId, int generalSwitch, int partySwitch)
{
    if (rateKind == 3 || rateKind == 6 || !rateColumn(rateKind)) return;
    const QString compared = rateKind == 1 ? QStringLiteral("SalRate") : QStringLiteral("PurRate");
    const auto side = [&](long long party) {
        db::Recordset rs = party > 0
            ? cn.Query(QStringLiteral("Select * from PrtyWRate where NewId = ? and ymd(RateDate) <= ? and PrdId = ? and ActId = ? "
                                      "and RateType = '2' order by RateDate DESC"),
                       {newId, rateDate.toString(QStringLiteral("yyyyMMdd")), prdId, party})
            : cn.Query(QStringLiteral("Select * from PrtyWRate where NewId = ? and ymd(RateDate) <= ? and PrdId = ? "
                                      "and RateType = '1' order by RateDate DESC"),
                       {newId, rateDate.toString(QStringLiteral("yyyyMMdd")), prdId});
        long long newest = 0;
        bool call = true;
        if (!rs.eof()) {
            newest = rs["PrtyWRateId"].toLongLong();
            const bool sameDate = rs["RateDate"].toDate() == rateDate;
            call = sameDate || rs[compared].toDouble() != newValue;
        }
        // The read is closed before SaveRateChange opens its transaction on the same connection.
        rs.Close();
        if (call) SaveRateChange(grid, row, cn, newest, newId, prdId, party, newValue, rateKind, 0, rateDate);
    };
    try {
        if (partyId > 0 && partySwitch == 1) side(partyId);
        if (generalSwitch == 1) side(0);
    } catch (const db::Error& e) {
        // Read errors show a box unless they are of the closed-object kind; SaveRateChange shows
        // its own errors.
        showUpError(QStringLiteral("(QAUtil01.UpRatePrd) "), e);
    }
}

// Selector 1 returns the tax type and selector 2 the tax rate; any other selector gives 0 without
// a query. The newest row on or before the day with a tax type above 0 is looked for first for the
// product (DefType 1), then for its group (DefType 2), then for the group's main group (DefType
// 3). The first level that has one wins, and none gives 0. Example: with no product row but a
// group row of 1 April at TaxRate 12.5, selector 2 gives 12.5 on any later day.
double GetTaxDef(long long prdId, const QDate& date, int newId, db::Connection& cn, int selector)
{
    if (selector != 1 && selector != 2) return 0;
    const QString day = date.toString(QStringLiteral("yyyyMMdd"));
    // The same PrdId column is matched against the product, group or main-group id, and only
    // DefType tells them apart.
    const auto lookUp = [&](long long id, const char* defType, double& out) {
        db::Recordset rs = cn.Query(QStringLiteral("Select * from PrtyWRate where NewId = ? and PrdId = ? and trim(DefType) = ? "
                                                   "and ymd(RateDate) <= ? and val(TaxType) > 0 order by RateDate DESC"),
                                    {newId, id, QString::fromLatin1(defType), day});
        if (rs.eof()) return false;
        out = selector == 1 ? rs["TaxType"].toDouble() : rs["TaxRate"].toDouble();
        return true;
    };
    try {
        double out = 0;
        if (lookUp(prdId, "1", out)) return out;
        const long long grp = GetValue(cn, QStringLiteral("Select PrdGrpId from PrdMst where PrdId = ?"), {prdId}).toLongLong();
        if (lookUp(grp, "2", out)) return out;
        const long long mainGrp = GetValue(cn, QStringLiteral("Select PrdGrpMnId from PrdGrpMst where PrdGrpId = ?"), {grp}).toLongLong();
        if (lookUp(mainGrp, "3", out)) return out;
    } catch (const db::Error& e) {
        showUtil(QStringLiteral("(Util-01/10) "), e);
    }
    return 0;
}

// ------------------------------------------------------------------ products and units

long long AddProduct(const QString& name, int newId, double, db::Connection& cn)
{
    // Reuses the first-part name row whose trimmed, uppercased name matches, or adds one. Then it
    // always adds a new PrdMst row with the next id, unit 1, type '3' and the group from the first
    // row the group query returns. Two calls with one name therefore give two products that share
    // one name part. Returns the new id, or 0 after a failure, with nothing committed.
    try {
        db::Transaction tx(cn);
        long long partId = 0;
        {
            db::Recordset rs = cn.Query(QStringLiteral("Select PrdId1 from PrdMst1 where upper(trim(PrdName1)) = ?"),
                                        {name.trimmed().toUpper()});
            if (!rs.eof()) partId = rs["PrdId1"].toLongLong();
        }
        if (partId == 0) {
            partId = nextId(cn, QStringLiteral("Select Max(PrdId1) from PrdMst1"));
            cn.Execute(QStringLiteral("Insert into PrdMst1 (PrdId1, NewId, PrdName1) values (?, ?, ?)"), {partId, newId, name});
        }
        const long long prdId = nextId(cn, QStringLiteral("Select Max(PrdId) from PrdMst"));
        const db::Value grp = valueOf(cn, QStringLiteral("Select PrdGrpId from PrdGrpMst where NewId = ?"), {newId});
        cn.Execute(QStringLiteral("Insert into PrdMst (PrdId, NewId, PrdName, PrdSpec, PrdCode, PrdType, PrdGrpId, PrdUnit1Id, "
                                  "PrdMinLevel, PrdMaxLevel, PrdReord, PrdTerifCls, PrdIdMark, PrdChaptHead, PrdNoCtrl, PrdExt1, "
                                  "PrdExt2, PrdId1, PrdId2, PrdId3, PrdId4, PrdId5, UserId) "
                                  "values (?, ?, ?, '', '', '3', ?, 1, 0, 0, 0, '', '', '', '0', '', '', ?, 0, 0, 0, 0, 0)"),
                   {prdId, newId, name, grp.toLongLong(), partId});
        tx.Commit();
        return prdId;
    } catch (const AlreadyShown&) {
        return 0;
    } catch (const db::Error& e) {
        showUtil(QStringLiteral("(Util-01/05) "), e);
        return 0;
    }
}

namespace {
// One chooser serves the whole program; it is empty until SetProductGroupChooser sets it.
ProductGroupChooser& groupChooser()
{
    static ProductGroupChooser chooser;
    return chooser;
}
} // namespace

void SetProductGroupChooser(ProductGroupChooser chooser) { groupChooser() = std::move(chooser); }

long long AddProductByParts(const QString& name, int newId, double, db::Connection& cn, const std::function<long long()>& chooseGroup)
{
    // PrdNoCtrl comes from the second character of the option string of the company in the working
    // context, not of newId; a string too short to have one gives "0".
    QString noCtrl = GetValue(Ctx().cnSysDb, QStringLiteral("Select NewRes1 from NewMst where NewId = ?"), {Ctx().NewId})
                         .toString()
                         .mid(1, 1);
    if (noCtrl.isEmpty()) noCtrl = QStringLiteral("0");
    // The group is chosen before anything is locked for writing.
    long long group = 0;
    // A chooseGroup argument wins over the registered chooser. With neither, the group stays 0,
    // which mustBeThere does not check and which is then written as the product's group.
    if (chooseGroup) group = chooseGroup();
    else if (groupChooser()) group = groupChooser()(cn, newId);
    const QString search = name.trimmed().toUpper();
    try {
        db::Transaction tx(cn);
        // The group chosen before the lock may have been deleted since.
        mustBeThere(cn, "PrdGrpMst", "PrdGrpId", group, QStringLiteral("The group of this product (group %1)").arg(group));
        long long ids[5] = {0, 0, 0, 0, 0};
        for (int k = 0; k < 5; ++k) {
            // The name is cut into 40-character parts, up to five, and part k+1 is used only when
            // the name is longer than 40*k. A 95-character name uses three parts (characters 0-39,
            // 40-79 and 80-94), and ids 4 and 5 stay 0.
            if (k > 0 && name.size() < 40 * k + 1) break;
            const QString n = QString::number(k + 1);
            const QString part = search.mid(40 * k, 40);
            {
                // Each part is looked for in its own table, PrdMst1 to PrdMst5, by its uppercased
                // text; a new part row keeps the name's own case.
                db::Recordset rs = cn.Query(QStringLiteral("Select PrdId%1 from PrdMst%1 where upper(trim(PrdName%1)) = ?").arg(n), {part});
                if (!rs.eof()) ids[k] = rs.Field(0).toLongLong();
            }
            if (ids[k] == 0) {
                ids[k] = nextId(cn, QStringLiteral("Select Max(PrdId%1) from PrdMst%1").arg(n));
                cn.Execute(QStringLiteral("Insert into PrdMst%1 (PrdId%1, NewId, PrdName%1) values (?, ?, ?)").arg(n),
                           {ids[k], newId, name.mid(40 * k, 40)});
            }
        }
        const long long prdId = nextId(cn, QStringLiteral("Select Max(PrdId) from PrdMst"));
        // PrdName keeps the first 200 characters, the five parts together.
        cn.Execute(QStringLiteral("Insert into PrdMst (PrdId, NewId, PrdName, PrdSpec, PrdCode, PrdType, PrdGrpId, PrdUnit1Id, "
                                  "PrdMinLevel, PrdMaxLevel, PrdReord, PrdTerifCls, PrdIdMark, PrdChaptHead, PrdNoCtrl, PrdExt1, "
                                  "PrdExt2, PrdId1, PrdId2, PrdId3, PrdId4, PrdId5) "
                                  "values (?, ?, ?, '', '', '3', ?, 1, 0, 0, 0, '', '', '', ?, '', '', ?, ?, ?, ?, ?)"),
                   {prdId, newId, name.left(200), group, noCtrl, ids[0], ids[1], ids[2], ids[3], ids[4]});
        tx.Commit();
        return prdId;
    } catch (const AlreadyShown&) {
        return 0;
    } catch (const Refused& r) {
        showRefused(r);
        return 0;
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("Adding product in master: ") + e.message() + QLatin1Char(' ') + QString::number(e.code())
                   + QLatin1Char(' ') + QStringLiteral("SQLite"),
               vb::Exclamation, QStringLiteral("Informtive message"));
        return 0;
    }
}

// The next UnitId is narrowed through short, and the new unit gets today as both EDT and MDT.
// Returns the id, or 0 with nothing committed.
int AddUnit(db::Connection& cn, const QString& unitName, double, double)
{
    try {
        db::Transaction tx(cn);
        const int id = static_cast<short>(nextId(cn, QStringLiteral("Select Max(UnitId) from UnitMst")));
        const QDate today = QDate::currentDate();
        cn.Execute(QStringLiteral("Insert into UnitMst (UnitId, UnitName, UnitSName, Unit2Id, UnitConv, MOut, WID, EDT, MDT, "
                                  "LocIdD, LocIdS, LocId, UnitIdOL) values (?, ?, '', 0, 0, '0', 0, ?, ?, 0, 0, 0, 0)"),
                   {id, unitName, today, today});
        tx.Commit();
        return id;
    } catch (const AlreadyShown&) {
        return 0;
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Adding unit in master) ") + e.message() + QLatin1Char(' ') + QString::number(e.code())
                   + QLatin1Char(' ') + QStringLiteral("SQLite"),
               vb::Information, QStringLiteral("Informaiton message"));
        return 0;
    }
}

// Mode 1 gives the BOM header's OpQty, and mode 2 the IPQty of one input product in it for the
// company of the working context. No row gives 0, and any other mode gives an empty value.
db::Value GetBomQty(db::Connection& cn, long long bom1Id, long long ipPrdId, int mode)
{
    if (mode == 1) {
        db::Recordset rs = cn.Query(QStringLiteral("Select OpQty from BOM1 where BOM1.BOM1Id = ?"), {bom1Id});
        return rs.eof() ? db::Value(0) : rs["OpQty"];
    }
    if (mode == 2) {
        db::Recordset rs = cn.Query(QStringLiteral("Select BOM2.IPQty from BOM1, BOM2 where BOM1.BOM1Id = BOM2.BOM1Id "
                                                   "and BOM1.BOM1Id = ? and IPPrdId = ? and BOM1.NewId = ?"),
                                    {bom1Id, ipPrdId, Ctx().NewId});
        return rs.eof() ? db::Value(0) : rs["IPQty"];
    }
    return {};
}

// The third character of PrdExt1 as a digit: "AB7" gives 7. A shorter text, a non-digit there or a
// query error gives 0, with no box.
int GetPrdExt1Digit(long long prdId, db::Connection& cn)
{
    try {
        const QString ext = cn.Query(QStringLiteral("Select PrdExt1 from PrdMst where PrdId = ?"), {prdId}).Field(0).toString();
        if (ext.size() < 3 || !ext.at(2).isDigit()) return 0;
        return ext.at(2).digitValue();
    } catch (const db::Error&) {
        return 0;
    }
}

// ------------------------------------------------------------------ default settings

namespace {

// The keys and names of one FormDef row to seed.
struct MenuDef { int menuListId; const char* menuName; int formListId; const char* formName; };
const MenuDef kMenus[] = {
    {2, "mnuSales1", 22, "frmSalBilNew"},
    {6, "mnuDC1", 1, "frmDC"},
    {8, "mnuPurch1", 24, "FrmPurNew"},
};

// The 24 EntFrmDef switch columns, in the order of each EntDef's sw values.
const char* const kSwitchCols[] = {"DueDate", "DocAct", "DcNo", "GRNNo", "PONo", "BillNo", "DispDocNo", "DispThrough",
                                   "Destination", "TermsDelevary", "DiscVal", "STaxVal", "SurVal", "TOTVal", "AddOthVal",
                                   "LessOthVal", "IssDate", "RemvDate", "DocRmk", "VehNo", "LRNo", "FreightVal", "TPTName", "SMan"};
struct EntDef { int docId; int sw[24]; };
// For each document id, the 24 switch values in kSwitchCols order.
const EntDef kEntDefs[] = {
    {10, {1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0}},
    {7, {1, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0}},
    {8, {1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0}},
};

struct PrnDef { int docId; const char* frmtName; int frmtListId; int formListId; };
// The default print format file, list ids and form list id for each document id.
const PrnDef kPrnDefs[] = {
    {7, "RptSALStdVatPrd.rpt", 95, 2},  {10, "RptDCBill.rpt", 1, 1},       {11, "RptSlsRetBill.rpt", 3, 3},
    {77, "RptQuatationSR.rpt", 4, 4},   {8, "RptQuatationSR.rpt", 136, 24}, {170, "RptPurBill.rpt", 37, 7},
    {67, "RptRctVchrWP.rpt", 71, 8},    {68, "RptPayVchrWP.rpt", 72, 9},   {62, "RptCashDep.rpt", 76, 10},
    {63, "RptCashWi.rpt", 100, 11},     {70, "RptDrNoteWP.rpt", 74, 13},   {71, "RptCrNoteWP.rpt", 75, 14},
    {69, "RptJVWP.rpt", 73, 12},        {5, "RptSLStdVatPrd8X6.rpt", 101, 23},
};

void showSeedError(const db::Error& e)
{
    MsgBox(e.message() + QLatin1Char(' ') + QString::number(e.code()) + QLatin1Char(' ') + QStringLiteral("SQLite"), vb::Exclamation,
           QStringLiteral("Informative message"));
}

} // namespace

// Two separate transactions: the company's option string in NewMst is committed first on its own,
// then the FormDef, EntFrmDef and PrnFrmt rows in one transaction on the settings connection, so a
// failure in the second leaves the first in place. Each row is found by its keys, or added as a
// bare row with the next id, and then fully written by one update, so a second run rewrites the
// same rows. Gives true only after both, with the done box.
bool SeedDefaultSettings(int newId, int oldId, db::Connection& cnSys, db::Connection& cnSet)
{
    try {
        db::Transaction tx(cnSys);
        cnSys.Execute(QStringLiteral("Update NewMst set NewRes1 = ? where NewId = ?"), {QString::fromLatin1(kDefaultOptionString), newId});
        tx.Commit();
    } catch (const db::Error& e) {
        showSeedError(e);
        return false;
    }
    try {
        db::Transaction tx(cnSet);
        for (const MenuDef& m : kMenus) {
            long long id = 0;
            {
                // A FormDef row counts as existing only when all six key values match.
                db::Recordset rs = cnSet.Query(QStringLiteral("Select FormDefId from FormDef where NewId = ? and OldId = ? and MenuListId = ? "
                                                              "and MenuName = ? and FormListId = ? and FormName = ?"),
                                               {newId, oldId, m.menuListId, m.menuName, m.formListId, m.formName});
                if (!rs.eof()) id = rs.Field(0).toLongLong();
            }
            if (id == 0) {
                id = nextId(cnSet, QStringLiteral("Select Max(FormDefId) from FormDef"));
                cnSet.Execute(QStringLiteral("Insert into FormDef (FormDefId, NewId, OldId) values (?, ?, ?)"), {id, newId, oldId});
            }
            cnSet.Execute(QStringLiteral("Update FormDef set MenuListId = ?, MenuName = ?, FormListId = ?, FormName = ?, Ext1 = ?, Ext2 = 0, "
                                         "CapQty1 = '', CapQty2 = '', CapQty3 = '', CapQty4 = '', CapQty5 = '', CapUnit = '', "
                                         "CapRate = '', CapAmt = '', CapDisc1Rate = '', CapDisc1Val = '', CapDisc2Rate = '', "
                                         "CapDisc2Val = '', CapEXRate = '', CapEXVal = '', CapECRate = '', CapECVal = '', "
                                         "CapTaxType = '', CapTaxRate = '', CapTaxVal = '', CapCol1 = '', CapCol2 = '', CapCol3 = '', "
                                         "CapRmk1 = ' ', CapRmk2 = ' ' where FormDefId = ?"),
                          {m.menuListId, m.menuName, m.formListId, m.formName, QStringLiteral("112221222221000020020"), id});
        }
        for (const EntDef& d : kEntDefs) {
            long long id = 0;
            {
                // An EntFrmDef row is matched by company and document; a new one is inserted with
                // its id alone and gets NewId and DocId from the update.
                db::Recordset rs = cnSet.Query(QStringLiteral("Select EntFrmDefId from EntFrmDef where NewId = ? and DocId = ?"), {newId, d.docId});
                if (!rs.eof()) id = rs.Field(0).toLongLong();
            }
            if (id == 0) {
                id = nextId(cnSet, QStringLiteral("Select Max(EntFrmDefId) from EntFrmDef"));
                cnSet.Execute(QStringLiteral("Insert into EntFrmDef (EntFrmDefId) values (?)"), {id});
            }
            // The assignments run in this order: NewId, DocId, then the 24 switches; the row id is
            // bound last, for the where clause.
            QStringList sets{QStringLiteral("NewId = ?"), QStringLiteral("DocId = ?")};
            db::Params p{newId, d.docId};
            for (int i = 0; i < 24; ++i) {
                sets << QString::fromLatin1(kSwitchCols[i]) + QStringLiteral(" = ?");
                p.push_back(d.sw[i]);
            }
            p.push_back(id);
            cnSet.Execute(QStringLiteral("Update EntFrmDef set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where EntFrmDefId = ?"), p);
        }
        for (const PrnDef& f : kPrnDefs) {
            long long id = 0;
            {
                // Print formats are always looked for and written with OldId 1, whatever oldId is
                // given.
                db::Recordset rs = cnSet.Query(QStringLiteral("Select PrnFrmtId from PrnFrmt where NewId = ? and OldId = 1 and DocId = ?"),
                                               {newId, f.docId});
                if (!rs.eof()) id = rs.Field(0).toLongLong();
            }
            if (id == 0) {
                id = nextId(cnSet, QStringLiteral("Select Max(PrnFrmtId) from PrnFrmt"));
                cnSet.Execute(QStringLiteral("Insert into PrnFrmt (PrnFrmtId) values (?)"), {id});
            }
            cnSet.Execute(QStringLiteral("Update PrnFrmt set NewId = ?, OldId = 1, DocId = ?, FrmtName = ?, FrmtListId = ?, FormListId = ?, "
                                         "RptHdng = '' where PrnFrmtId = ?"),
                          {newId, f.docId, f.frmtName, f.frmtListId, f.formListId, id});
        }
        tx.Commit();
    } catch (const AlreadyShown&) {
        return false;
    } catch (const db::Error& e) {
        showSeedError(e);
        return false;
    }
    MsgBox(QStringLiteral("Default setting has been performed."), vb::Information, QStringLiteral("Informtive message"));
    return true;
}
