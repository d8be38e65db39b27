/*
 * Reads and writes the company settings kept in three databases: the option string in the system
 * database, the captions, printer and heading rows in the settings database, and the product-code
 * range rows in the masters. Each save step updates first and inserts a row only when the update
 * touched none, so a company gets its row on its first save. StampShown records what the window
 * read. SaveAll compares those stamps inside the three write transactions before any step writes,
 * then runs the three save steps and commits.
 */
#include "shell/CompanySettings.h"

#include "common/LibFun01.h"

namespace settings {

// Positions count from 1; pos 0, a negative pos or one past the end gives an empty string:
// OptionAt("102", 3) is "2" and OptionAt("102", 4) is "".
QString OptionAt(const QString& res1, int pos) { return pos >= 1 && pos <= res1.size() ? res1.mid(pos - 1, 1) : QString(); }

QString SetOption(const QString& res1, int pos, QChar value)
{
    QString s = res1;
    // Padding with '0' keeps every later position where it is: SetOption("10", 5, '1') first makes
    // "10000" and then returns "10001".
    if (s.size() < pos) s = s.leftJustified(pos, QLatin1Char('0'));
    s[pos - 1] = value;
    return s;
}

QString ApplyOptions(const QString& res1, const OptionValues& v)
{
    // digit turns 0 to 9 into the characters '0' to '9'.
    auto digit = [](int d) { return QChar(QLatin1Char(static_cast<char>('0' + d))); };
    QString s = res1;
    // Positions 1 and 7 are inverted: an editable product code or allowed duplicate products store
    // '0', the opposite stores '1'.
    s = SetOption(s, 1, v.prdCodeEditable ? QLatin1Char('0') : QLatin1Char('1'));
    s = SetOption(s, 2, digit(v.enableNoCtrl ? 1 : 0));
    s = SetOption(s, 3, digit(v.autoPurRate ? 1 : 0));
    // Without rounding, both rounding positions store '0' whatever roundCode and roundStyle hold;
    // with rounding, roundCode 3 and roundStyle 2 store '3' at position 4 and '2' at position 5.
    s = SetOption(s, 4, digit(v.round ? v.roundCode : 0));
    s = SetOption(s, 5, digit(v.round ? v.roundStyle : 0));
    // Positions 6, 10, 11 and 14 are reset to '0' on every save.
    s = SetOption(s, 6, QLatin1Char('0'));
    s = SetOption(s, 7, v.dupPrdAllowed ? QLatin1Char('0') : QLatin1Char('1'));
    // Each pair ties a position to a radio group's chosen character. std::nullopt skips SetOption,
    // so that position keeps its stored character, or the '0' padding if the string was shorter
    // and a later position gets written.
    const std::pair<int, const std::optional<QChar>*> groups[] = {{8, &v.negStock},  {9, &v.negCash},      {12, &v.prdCodeSystem},
                                                                   {15, &v.ordExcess}, {16, &v.prdNoSystem}, {18, &v.rateSystem}};
    for (const auto& [pos, value] : groups)
        if (value->has_value()) s = SetOption(s, pos, **value);
    s = SetOption(s, 10, QLatin1Char('0'));
    s = SetOption(s, 11, QLatin1Char('0'));
    s = SetOption(s, 14, QLatin1Char('0'));
    s = SetOption(s, 13, digit(v.prdRange ? 1 : 0));
    s = SetOption(s, 17, digit(v.storeQty ? 1 : 0));
    return s;
}

QString ReadOptionString(db::Connection& sys, int newId)
{
    db::Recordset rs = sys.Query(QStringLiteral("Select NewRes1 from NewMst where NewId = ?"), {newId});
    // A missing company row is raised as db::Error with code 0, so callers handle it like any
    // other database failure and SaveOptionString stops before it writes.
    if (rs.eof()) throw db::Error(0, QStringLiteral("The company %1 no longer exists.").arg(newId));
    return rs["NewRes1"].toString();
}

Captions ReadCaptions(db::Connection& compSet, int newId)
{
    Captions c;
    // Only the first PrdNoCap row by PrdNoCapId is read; with no row both captions stay empty.
    db::Recordset rs = compSet.Query(QStringLiteral("Select Cap1, Cap2 from PrdNoCap where NewId = ? order by PrdNoCapId"), {newId});
    if (rs.eof()) return c;
    // Exactly one trailing blank is dropped, the one SaveCompanySettings appends: a stored "Qty  "
    // reads back as "Qty ".
    auto typed = [](QString s) {
        if (s.endsWith(QLatin1Char(' '))) s.chop(1);
        return s;
    };
    c.cap1 = typed(rs["Cap1"].toString());
    c.cap2 = typed(rs["Cap2"].toString());
    return c;
}

PrintSetting ReadPrintSetting(db::Connection& compSet, int newId)
{
    PrintSetting p;
    db::Recordset rs = compSet.Query(QStringLiteral("Select PrintName, LocFldr from PrintSet where NewId = ? order by PrintSetId"), {newId});
    // found stays false when the company has no PrintSet row, so callers can tell "no setting"
    // from an empty printer name.
    if (rs.eof()) return p;
    p.found = true;
    p.printName = rs["PrintName"].toString();
    p.locFldr = rs["LocFldr"].toString();
    return p;
}

QStringList ReadHeadLines(db::Connection& compSet, int newId, int docId)
{
    // Starts as five empty strings so the result always has five entries; the first RptHead row's
    // columns are then read by position 0 to 4.
    QStringList lines(5);
    db::Recordset rs = compSet.Query(QStringLiteral("Select Line1, Line2, Line3, Line4, Line5 from RptHead where NewId = ? And DocId = ? order by RptHeadId"),
                                     {newId, docId});
    if (!rs.eof())
        for (int i = 0; i < 5; ++i) lines[i] = rs[i].toString();
    return lines;
}

void SaveOptionString(db::Connection& sys, int newId, const OptionValues& v)
{
    db::Transaction tx(sys);
    // The string is re-read inside the transaction, so positions the window does not manage keep
    // what is stored at write time.
    const QString res1 = ReadOptionString(sys, newId);
    sys.Execute(QStringLiteral("update NewMst set NewRes1 = ? where NewId = ?"), {ApplyOptions(res1, v), newId});
    tx.Commit();
}

void SaveCompanySettings(db::Connection& compSet, int newId, const Captions& caps, const QString& printer, const QString& folder,
                         int docId, const QStringList& lines)
{
    db::Transaction tx(compSet);
    // Captions: stored as typed followed by one blank.
    const db::Params capValues{caps.cap1 + QLatin1Char(' '), caps.cap2 + QLatin1Char(' '), newId};
    // Zero updated rows means the company has no caption row yet. The update touches every
    // PrdNoCap row of the company; the insert adds one row with the id GetNextId derives from the
    // Max query.
    if (compSet.Execute(QStringLiteral("update PrdNoCap set Cap1 = ?, Cap2 = ? where NewId = ?"), capValues) == 0) {
        const long long id = GetNextId(compSet, QStringLiteral("Select Max(PrdNoCapId) from PrdNoCap"));
        compSet.Execute(QStringLiteral("insert into PrdNoCap (PrdNoCapId, NewId, Cap1, Cap2) values (?, ?, ?, ?)"),
                        {id, newId, capValues[0], capValues[1]});
    }
    // PrintExt1 is cleared on every save, in the update and the insert alike.
    if (compSet.Execute(QStringLiteral("update PrintSet set PrintName = ?, LocFldr = ?, PrintExt1 = '' where NewId = ?"), {printer, folder, newId}) == 0) {
        const long long id = GetNextId(compSet, QStringLiteral("Select max(PrintSetId) from PrintSet"));
        compSet.Execute(QStringLiteral("insert into PrintSet (PrintSetId, NewId, PrintName, LocFldr, PrintExt1) values (?, ?, ?, ?, '')"),
                        {id, newId, printer, folder});
    }
    if (docId > 0) {
        db::Params p;
        // lines.value(i) gives "" for a missing entry, so a list of fewer than five lines still
        // writes all five columns, each cut to 100 characters.
        for (int i = 0; i < 5; ++i) p.push_back(lines.value(i).left(100));
        p.push_back(newId);
        p.push_back(docId);
        if (compSet.Execute(QStringLiteral("update RptHead set Line1 = ?, Line2 = ?, Line3 = ?, Line4 = ?, Line5 = ? where NewId = ? And DocId = ?"), p) == 0) {
            const long long id = GetNextId(compSet, QStringLiteral("Select Max(RptHeadId) from RptHead"));
            // The insert reuses the update's parameters with the new id put in front, which
            // matches its column order: RptHeadId, the five lines, NewId, DocId.
            p.insert(p.begin(), id);
            compSet.Execute(QStringLiteral("insert into RptHead (RptHeadId, Line1, Line2, Line3, Line4, Line5, NewId, DocId) values (?, ?, ?, ?, ?, ?, ?, ?)"), p);
        }
    }
    tx.Commit();
}

void SaveProductCodeFields(db::Connection& mst, int newId)
{
    db::Transaction tx(mst);
    // Rows 6 and 7 get fixed names, the company's id and PrdFldValId '0' on each save. The one
    // Params list serves both the update and the insert because both name the columns in the same
    // order.
    const std::pair<int, const char*> rows[] = {{6, "Start product code"}, {7, "End product code"}};
    for (const auto& [id, name] : rows) {
        const db::Params p{newId, QString::fromLatin1(name), id};
        if (mst.Execute(QStringLiteral("update PrdFld set NewId = ?, PrdFldName = ?, PrdFldValId = '0' where PrdFldId = ?"), p) == 0)
            mst.Execute(QStringLiteral("insert into PrdFld (NewId, PrdFldName, PrdFldValId, PrdFldId) values (?, ?, '0', ?)"), p);
    }
    tx.Commit();
}

// Each builds the query text and parameters handed to shown::Stamp and shown::Check, so the same
// rows are read when stamping and when checking.
shown::Rows CaptionRows(int newId) { return {QStringLiteral("select * from PrdNoCap where NewId = ? order by PrdNoCapId"), {newId}}; }
shown::Rows PrintSetRows(int newId) { return {QStringLiteral("select * from PrintSet where NewId = ? order by PrintSetId"), {newId}}; }
shown::Rows HeadRows(int newId, int docId)
{
    return {QStringLiteral("select * from RptHead where NewId = ? and DocId = ? order by RptHeadId"), {newId, docId}};
}
shown::Rows ProductCodeFieldRows() { return {QStringLiteral("select * from PrdFld where PrdFldId in (6, 7) order by PrdFldId"), {}}; }

// Stamps are taken for the options, captions, print setting and product-code rows; headDocId and
// heading are left at their defaults for the caller to fill.
ShownSettings StampShown(db::Connection& sys, db::Connection& compSet, db::Connection& mst, int newId)
{
    ShownSettings s;
    s.options = shown::Stamp(sys, shown::CompanyOptionRow(newId));
    s.captions = shown::Stamp(compSet, CaptionRows(newId));
    s.printSet = shown::Stamp(compSet, PrintSetRows(newId));
    s.prdFld = shown::Stamp(mst, ProductCodeFieldRows());
    return s;
}

void SaveAll(db::Connection& sys, db::Connection& compSet, db::Connection& mst, int newId, const AllSettings& a,
             const ShownSettings& shown, int* step)
{
    int local = 0;
    // at refers to *step when the caller passes one, else to a local, so the steps below can
    // always assign it.
    int& at = step ? *step : local;
    at = 0;
    // The write locks in the one order every writer and the backup keep:
    // the masters, the system database, then the settings file.
    db::Transaction mstTx(mst);
    db::Transaction sysTx(sys);
    db::Transaction setTx(compSet);
    // Every check runs before the first write, so a refusal (company gone or rows changed) leaves
    // at at 0 with nothing written.
    shown::CompanyThere(sys, newId);
    const QString what = QStringLiteral("setting");
    shown::Check(sys, shown::CompanyOptionRow(newId), shown.options, what);
    shown::Check(compSet, CaptionRows(newId), shown.captions, what);
    shown::Check(compSet, PrintSetRows(newId), shown.printSet, what);
    // Heading lines of another document than the one shown are written
    // unseen; the window always shows the lines it saves.
    if (a.docId > 0)
        shown::Check(compSet, HeadRows(newId, a.docId), shown.headDocId == a.docId ? shown.heading : db::Shown(), what);
    shown::Check(mst, ProductCodeFieldRows(), shown.prdFld, what);
    SaveOptionString(sys, newId, a.options);
    // at is advanced only after a step returns, so when a step throws it still names that step.
    at = 1;
    SaveCompanySettings(compSet, newId, a.caps, a.printer, a.folder, a.docId, a.lines);
    at = 2;
    SaveProductCodeFields(mst, newId);
    at = 3;
    // The commits follow the same order in which the transactions were opened.
    mstTx.Commit();
    sysTx.Commit();
    setTx.Commit();
}

} // namespace settings
