/*
 * Reads and writes print settings. Form and format lists come from the shipped lists connection.
 * The format chosen per company and document is kept in PrnFrmt, and page margins are kept in
 * Frmt1. Each save gets the stamp of the rows the caller showed, checks it with shown::Check
 * inside its transaction, and returns the new stamp for the next save. A save updates the existing
 * row and inserts one with a new id only when the update changed nothing.
 */
#include "shell/PrintFormats.h"

#include "common/LibFun01.h"
#include "platform/db/LockMessage.h"

namespace prnfrmt {

QStringList FormNames(db::Connection& datSet)
{
    QStringList out;
    db::Recordset rs = datSet.Query(QStringLiteral("select FormUsrName from FormList order by FormUsrName"));
    while (rs.next()) out << rs["FormUsrName"].toString();
    return out;
}

std::optional<Form> FindForm(db::Connection& datSet, const QString& name)
{
    // Case and outer spaces are ignored on both sides, so " sales bill" finds "Sales Bill"; only
    // the first matching row is used.
    db::Recordset rs = datSet.Query(QStringLiteral("Select DocId, FormListId from FormList where upper(trim(FormUsrName)) = upper(trim(?))"), {name});
    if (rs.eof()) return std::nullopt;
    return Form{rs["DocId"].toLongLong(), rs["FormListId"].toLongLong()};
}

std::vector<Format> Formats(db::Connection& datSet, long long docId, const QString& winText)
{
    std::vector<Format> out;
    db::Recordset rs = datSet.Query(
        QStringLiteral("Select FrmtListId, FrmtName, FrmtUsrName, FrmtDesc from FrmtList where DocId = ? and WinText = ? order by FrmtListId"),
        {docId, winText});
    while (rs.next())
        out.push_back({rs["FrmtListId"].toLongLong(), rs["FrmtName"].toString(), rs["FrmtUsrName"].toString(), rs["FrmtDesc"].toString()});
    return out;
}

std::optional<Format> FindFormat(db::Connection& datSet, long long frmtListId)
{
    db::Recordset rs = datSet.Query(QStringLiteral("Select FrmtListId, FrmtName, FrmtUsrName, FrmtDesc from FrmtList where FrmtListId = ?"), {frmtListId});
    if (rs.eof()) return std::nullopt;
    return Format{rs["FrmtListId"].toLongLong(), rs["FrmtName"].toString(), rs["FrmtUsrName"].toString(), rs["FrmtDesc"].toString()};
}

long long StoredFormatId(db::Connection& compSet, int newId, long long docId, int kind)
{
    // OldId holds the kind, 1 for graphics and 2 for text as SavePrintFormat writes them; with
    // several rows, the lowest PrnFrmtId wins, and no row gives 0.
    db::Recordset rs = compSet.Query(QStringLiteral("Select FrmtListId from PrnFrmt where NewId = ? and OldId = ? and DocId = ? order by PrnFrmtId"),
                                     {newId, kind, docId});
    return rs.eof() ? 0 : rs[0].toLongLong();
}

QString StoredHeading(db::Connection& compSet, long long docId, long long frmtListId)
{
    db::Recordset rs = compSet.Query(QStringLiteral("Select RptHdng from PrnFrmt where DocId = ? and FrmtListId = ? order by PrnFrmtId"), {docId, frmtListId});
    return rs.eof() ? QString() : rs[0].toString();
}

// These queries set the rows whose stamp the saves check and return, so the stamp the caller shows
// must come from the same query.
shown::Rows FormatRows(long long docId) { return {QStringLiteral("select * from PrnFrmt where DocId = ? order by PrnFrmtId"), {docId}}; }
shown::Rows MarginRows(long long docId) { return {QStringLiteral("select * from Frmt1 where DocId = ? order by FrmtId"), {docId}}; }

QString SavePrintFormat(db::Connection& compSet, db::Connection& datSet, int newId, const Form& form, long long graphicsId,
                     long long textId, const QString& heading, const db::Shown& shownStamp, db::Connection* sys)
{
    // The write locks in the one order: the system database, then the
    // shipped lists and the settings file (by their names).
    std::optional<db::Transaction> company;
    if (sys) {
        company.emplace(*sys);
        shown::CompanyThere(*sys, newId);
    }
    db::Transaction lists(datSet);
    db::Transaction tx(compSet);
    // The stamp is checked only after every transaction is open, so the check and the writes see
    // the same rows.
    shown::Check(compSet, FormatRows(form.DocId), shownStamp, QStringLiteral("print format"));
    // The form must still exist under the same DocId, or the save is refused with the
    // deleted-meanwhile text.
    if (datSet.Query(QStringLiteral("select FormListId from FormList where FormListId = ? and DocId = ?"), {form.FormListId, form.DocId}).eof())
        throw shown::Refused(db::DeletedMeanwhileText());
    // An id of zero or below means no format of that kind; a positive id whose format has gone
    // refuses the save.
    const std::optional<Format> graphics = graphicsId > 0 ? FindFormat(datSet, graphicsId) : std::nullopt;
    const std::optional<Format> text = textId > 0 ? FindFormat(datSet, textId) : std::nullopt;
    if ((graphicsId > 0 && !graphics) || (textId > 0 && !text)) throw shown::Refused(db::DeletedMeanwhileText());
    // Writes one row keyed by DocId, newId and kind; coalesce keeps the stored heading when hdng
    // is null, as the text row passes.
    auto write = [&](int kind, const Format& f, const db::Value& hdng) {
        if (compSet.Execute(QStringLiteral("update PrnFrmt set FrmtName = ?, FrmtListId = ?, FormListId = ?, RptHdng = coalesce(?, RptHdng) "
                                           "where DocId = ? and NewId = ? and OldId = ?"),
                            {f.FrmtName, f.FrmtListId, form.FormListId, hdng, form.DocId, newId, kind})
            == 0) {
            const long long id = GetNextId(compSet, QStringLiteral("Select Max(PrnFrmtId) from PrnFrmt"));
            // A non-positive id stops the save with an error before any insert.
            if (id <= 0) throw db::Error(0, QStringLiteral("No new print format id could be read."));
            compSet.Execute(QStringLiteral("insert into PrnFrmt (PrnFrmtId, NewId, OldId, DocId, FrmtName, FrmtListId, FormListId, RptHdng) "
                                           "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                            {id, newId, kind, form.DocId, f.FrmtName, f.FrmtListId, form.FormListId, hdng});
        }
    };
    // The heading is cut to 30 characters, so a 42-character heading keeps only its first 30.
    if (graphics) write(1, *graphics, heading.left(30));
    // With no text format chosen, the stored text row (OldId 2) is deleted; with no graphics
    // format, its row is left as it was.
    if (text) write(2, *text, db::Value());
    else compSet.Execute(QStringLiteral("delete from PrnFrmt where DocId = ? and NewId = ? and OldId = 2"), {form.DocId, newId});
    // The stamp is read before the commit, so it matches exactly what this save wrote.
    const QString saved = shown::Stamp(compSet, FormatRows(form.DocId));
    // Commits run in the reverse of the order the transactions were opened.
    tx.Commit();
    lists.Commit();
    if (company) company->Commit();
    return saved;
}

std::optional<Margin> ReadMargin(db::Connection& frmt, long long docId)
{
    db::Recordset rs = frmt.Query(QStringLiteral("Select FrmtName, TopMargin, BotMargin from Frmt1 where DocId = ? order by FrmtId"), {docId});
    if (rs.eof()) return std::nullopt;
    // Only the first row by FrmtId is read; no row gives no margin.
    return Margin{rs["FrmtName"].toString(), rs["TopMargin"].toLongLong(), rs["BotMargin"].toLongLong()};
}

QString SaveMargin(db::Connection& frmt, long long docId, const Margin& m, const db::Shown& shownStamp)
{
    db::Transaction tx(frmt);
    shown::Check(frmt, MarginRows(docId), shownStamp, QStringLiteral("print format"));
    // The update touches every Frmt1 row of the document; a new row is inserted only when none
    // matched.
    if (frmt.Execute(QStringLiteral("update Frmt1 set FrmtName = ?, TopMargin = ?, BotMargin = ? where DocId = ?"),
                     {m.FrmtName, m.TopMargin, m.BotMargin, docId})
        == 0) {
        const long long id = GetNextId(frmt, QStringLiteral("Select max(FrmtId) from Frmt1"));
        if (id <= 0) throw db::Error(0, QStringLiteral("No new format id could be read."));
        frmt.Execute(QStringLiteral("insert into Frmt1 (FrmtId, DocId, FrmtName, TopMargin, BotMargin) values (?, ?, ?, ?, ?)"),
                     {id, docId, m.FrmtName, m.TopMargin, m.BotMargin});
    }
    const QString saved = shown::Stamp(frmt, MarginRows(docId));
    tx.Commit();
    return saved;
}

} // namespace prnfrmt
