/*
 * Implements the cash voucher operations: stamping, listing denominations, valuing a row, saving,
 * deleting and reading counted notes. SaveCashVoucher and DeleteCashVoucher each open a
 * transaction on cn.trn and make every check inside it. A refusal is recorded and then thrown as a
 * db::Error, so one catch rolls back and then chooses between the refusal's own message and
 * showFailure's.
 */
#include "vouchers/CashVoucherEngine.h"

#include "common/Amounts.h"
#include "platform/context/WorkContext.h"
#include "platform/db/Stamp.h"
#include "platform/msg/MsgBox.h"
#include "vouchers/VoucherLinks.h"

#include <optional>

namespace vchr {

namespace {

// What the refusals call a cash voucher.
Protocol cashProtocol(int docId)
{
    // Only docId is set; the other members keep Protocol's defaults.
    Protocol p;
    p.docId = docId;
    return p;
}

// A refusal shown after the rollback.
struct Refusal {
    QString text, title;
    // Refused unless a stamp check sets Vanished or Changed.
    SaveStatus status = SaveStatus::Refused;
};

void showFailure(const QString& what, const db::Error& e)
{
    // A busy error gets a retry-later message without the error's text or code.
    if (e.isBusy()) {
        MsgBox(QStringLiteral("Someone else on network is working on same bill OR same data. Please save this bill after some time."),
               vb::Information, QStringLiteral("Help message - Save bill after some time"));
        return;
    }
    MsgBox(QStringLiteral("(") + what + QStringLiteral("): ") + e.message() + QLatin1Char(' ') + QString::number(e.code()) +
               QStringLiteral(" SQLite\r\n\r\nNothing was changed; please try again after some time."),
           vb::Exclamation, QStringLiteral("Informative message"));
}
} // namespace

QString CashVoucherStamp(db::Connection& trn, long file1Id)
{
    const QString voucher = VoucherStamp(trn, file1Id);
    // An empty voucher stamp means the voucher has gone, and the notes are not read.
    if (voucher.isEmpty()) return {};
    return voucher + QLatin1Char('.') +
           db::RowsStamp(trn, QStringLiteral("SELECT * FROM File4 WHERE File1Id = ? ORDER BY File4Id"), {file1Id});
}

QStringList NoteList(db::Connection& mst)
{
    QStringList out;
    // Sorted by numeric value, highest first, so "500", "100", then coins "-1"; equal values keep
    // NoteMstId order.
    db::Recordset rs = mst.Query(QStringLiteral("SELECT Note FROM NoteMst ORDER BY CAST(Note AS REAL) DESC, NoteMstId"));
    while (rs.next()) out << rs.Field(0).toString().trimmed();
    return out;
}

double NoteValue(const QString& note, double nos)
{
    const double face = Val(note);
    // A positive face multiplies: ("500", 3) gives 1500. Coins, or a note Val reads as 0 or less,
    // give nos itself: ("-1", 37.5) gives 37.5.
    return Round2(face > 0 ? face * nos : nos);
}

SaveOutcome SaveCashVoucher(const Connections& cn, const CashVoucher& v)
{
    SaveOutcome out;
    out.file1Id = v.file1Id;
    out.docNo = v.docNo;
    // Only kCashDep counts as a deposit; every other docId is handled as a withdrawal.
    const bool isNew = v.file1Id == 0;
    const bool deposit = v.docId == kCashDep;
    const Protocol p = cashProtocol(v.docId);
    db::Connection& trn = *cn.trn;
    std::optional<Refusal> refusal;
    auto refuse = [&](Refusal r) {
        const QString text = r.text;
        refusal = std::move(r);
        // The text is copied first because r is moved into refusal.
        throw db::Error(0, text);
    };
    try {
        db::Transaction tx(trn);
        long file1Id = v.file1Id;
        long long docNo = v.docNo;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        if (isNew) {
            file1Id = static_cast<long>(db::NextKey(trn, QStringLiteral("File1"), QStringLiteral("File1Id")));
            // When the asked-for number already exists for this document and prefix, the next free
            // number is taken instead.
            if (FindVoucher(trn, v.docId, v.docPref, docNo) > 0) docNo = NextNumber(trn, v.docId, v.docPref);
            trn.Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo) VALUES (?, ?, ?, ?)"),
                        {file1Id, QString::number(v.docId), v.docPref, static_cast<double>(docNo)});
        } else {
            // The voucher, its line and its notes as the window showed them.
            const QString stored = CashVoucherStamp(trn, file1Id);
            // Stamp checks run only for edits; a new voucher has nothing stored to compare.
            if (stored.isEmpty())
                refuse({VoucherGoneText(p, false), QStringLiteral("Informative message"), SaveStatus::Vanished});
            if (stored != v.shownStamp)
                refuse({VoucherChangedText(p, false), QStringLiteral("Informative message"), SaveStatus::Changed});
        }
        const QString gone = AccountsGone(cn, QStringLiteral("voucher"), v.actId, {});
        if (!gone.isEmpty()) refuse({gone, QStringLiteral("Validation Message")});
        // A withdrawal's cheque, looked at inside the save: another user may
        // have issued it since the window was filled.
        if (!deposit) {
            db::Recordset bank = cn.mst->Query(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {v.actId});
            const QString issued =
                ChequeIssuedMessage(trn, v.actId, v.chqNo, file1Id, bank.eof() ? QString() : bank.Field(0).toString());
            if (!issued.isEmpty()) refuse({issued, QStringLiteral("Cheque already issued")});
        }
        // Deposit: bank "1", cash line "2"; withdrawal the reverse, so the cash line always
        // opposes the bank.
        const QString bankEff = deposit ? QStringLiteral("1") : QStringLiteral("2");
        const QString cashEff = deposit ? QStringLiteral("2") : QStringLiteral("1");
        // New and edited vouchers both get their whole header written here, and a deposit's cheque
        // number is blanked.
        trn.Execute(QStringLiteral("UPDATE File1 SET NewId = ?, OldId = ?, SttsId = ?, SManId = 0, DrawnBank = 0, LnId = 0, LinkId = 0, "
                                   "DocDate = ?, DocTime = '00:00', GrpId = ?, ActId = ?, ActEffect = ?, DocAmt = ?, DocRmk = ?, "
                                   "ChqNo = ?, ChqDate = ? WHERE File1Id = ?"),
                    {Ctx().NewId, Ctx().OldId, Ctx().SttsId, v.date.toString(Qt::ISODate), v.grpId, v.actId, bankEff,
                     Round2(v.amount), v.rmk, deposit ? QString() : v.chqNo, today, file1Id});
        // The cash line is replaced, not updated: one fresh row on account 1 of group 2.
        trn.Execute(QStringLiteral("DELETE FROM File2 WHERE File1Id = ?"), {file1Id});
        trn.Execute(QStringLiteral("INSERT INTO File2 (File2Id, File1Id, GrpId, ActId, ActEffect, Amt, DocRmk, ChqNo, ChqDate, DrawnBank) "
                                   "VALUES (?, ?, 2, 1, ?, ?, '', '', ?, 0)"),
                    {db::NextKey(trn, QStringLiteral("File2"), QStringLiteral("File2Id")), file1Id, cashEff, Round2(v.amount), today});
        if (deposit) {
            // Counted notes are rewritten only for a deposit; a withdrawal's File4 rows are not
            // touched.
            trn.Execute(QStringLiteral("DELETE FROM File4 WHERE File1Id = ?"), {file1Id});
            std::vector<Denomination> rows;
            for (const Denomination& d : v.notes)
                if (d.nos > 0) rows.push_back(d);
            // With nothing counted, one coins row of 0 is kept.
            if (rows.empty()) rows.push_back({kCoinsNote, 0});
            // A new key for every row, through the file's key mark.
            for (const Denomination& d : rows)
                trn.Execute(QStringLiteral("INSERT INTO File4 (File4Id, File1Id, Note, Nos) VALUES (?, ?, ?, ?)"),
                            {db::NextKey(trn, QStringLiteral("File4"), QStringLiteral("File4Id")), file1Id, d.note, d.nos});
        }
        tx.Commit();
        // out takes the new key and number only after the commit; on failure it keeps v's values.
        out.status = SaveStatus::Saved;
        out.file1Id = file1Id;
        out.docNo = docNo;
        return out;
    } catch (const db::Error& e) {
        // Rolled back only when the transaction is still open.
        if (trn.InTrans()) trn.RollbackTrans();
        // A refusal exists only when refuse threw; any other db::Error, including one from Commit,
        // goes to showFailure.
        if (refusal) {
            MsgBox(refusal->text, vb::Exclamation, refusal->title);
            out.status = refusal->status;
        } else {
            showFailure(QStringLiteral("Saving"), e);
            out.status = SaveStatus::Failed;
        }
        return out;
    }
}

bool DeleteCashVoucher(const Connections& cn, long file1Id, const QString& shownStamp)
{
    db::Connection& trn = *cn.trn;
    // Deletion texts use kCashDep's protocol whatever the voucher's type.
    const Protocol p = cashProtocol(kCashDep);
    QString refusal;
    try {
        db::Transaction tx(trn);
        // Only the voucher the window showed goes, with its line and notes.
        const QString stored = CashVoucherStamp(trn, file1Id);
        if (stored.isEmpty()) refusal = VoucherGoneText(p, true);
        else if (stored != shownStamp) refusal = VoucherChangedText(p, true);
        if (!refusal.isEmpty()) throw db::Error(0, refusal);
        // Notes and line go before the header row.
        for (const char* table : {"File4", "File2", "File1"})
            trn.Execute(QStringLiteral("DELETE FROM %1 WHERE File1Id = ?").arg(QLatin1String(table)), {file1Id});
        tx.Commit();
        return true;
    } catch (const db::Error& e) {
        if (trn.InTrans()) trn.RollbackTrans();
        if (!refusal.isEmpty()) MsgBox(refusal, vb::Exclamation, QStringLiteral("Informative message"));
        else showFailure(QStringLiteral("Deleting"), e);
        return false;
    }
}

std::vector<Denomination> ReadNotes(db::Connection& trn, long file1Id)
{
    std::vector<Denomination> out;
    // Returned in File4Id order, the order the save inserted them, with notes trimmed.
    db::Recordset rs = trn.Query(QStringLiteral("SELECT Note, Nos FROM File4 WHERE File1Id = ? ORDER BY File4Id"), {file1Id});
    while (rs.next()) out.push_back({rs["Note"].toString().trimmed(), rs["Nos"].toDouble()});
    return out;
}

} // namespace vchr
