#include "vouchers/CashVoucherEngine.h"

#include "common/Amounts.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "vouchers/VoucherLinks.h"

namespace vchr {

namespace {
void showFailure(const QString& what, const db::Error& e)
{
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

QStringList NoteList(db::Connection& mst)
{
    QStringList out;
    db::Recordset rs = mst.Query(QStringLiteral("SELECT Note FROM NoteMst ORDER BY CAST(Note AS REAL) DESC, NoteMstId"));
    while (rs.next()) out << rs.Field(0).toString().trimmed();
    return out;
}

double NoteValue(const QString& note, double nos)
{
    const double face = Val(note);
    return Round2(face > 0 ? face * nos : nos);
}

SaveOutcome SaveCashVoucher(const Connections& cn, const CashVoucher& v)
{
    SaveOutcome out;
    out.file1Id = v.file1Id;
    out.docNo = v.docNo;
    const bool isNew = v.file1Id == 0;
    const bool deposit = v.docId == kCashDep;
    db::Connection& trn = *cn.trn;
    bool vanished = false;
    QString refusal;
    try {
        db::Transaction tx(trn);
        long file1Id = v.file1Id;
        long long docNo = v.docNo;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        if (isNew) {
            file1Id = static_cast<long>(db::NextKey(trn, QStringLiteral("File1"), QStringLiteral("File1Id")));
            if (FindVoucher(trn, v.docId, v.docPref, docNo) > 0) docNo = NextNumber(trn, v.docId, v.docPref);
            trn.Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo) VALUES (?, ?, ?, ?)"),
                        {file1Id, QString::number(v.docId), v.docPref, static_cast<double>(docNo)});
        } else {
            db::Recordset rs = trn.Query(QStringLiteral("SELECT File1Id FROM File1 WHERE File1Id = ?"), {file1Id});
            if (rs.eof()) {
                vanished = true;
                throw db::Error(0, QStringLiteral("the voucher is no longer there"));
            }
        }
        // A withdrawal's cheque, looked at inside the save: another user may
        // have issued it since the window was filled.
        if (!deposit) {
            db::Recordset bank = cn.mst->Query(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {v.actId});
            refusal = ChequeIssuedMessage(trn, v.actId, v.chqNo, file1Id, bank.eof() ? QString() : bank.Field(0).toString());
            if (!refusal.isEmpty()) throw db::Error(0, refusal);
        }
        const QString bankEff = deposit ? QStringLiteral("1") : QStringLiteral("2");
        const QString cashEff = deposit ? QStringLiteral("2") : QStringLiteral("1");
        trn.Execute(QStringLiteral("UPDATE File1 SET NewId = ?, OldId = ?, SttsId = ?, SManId = 0, DrawnBank = 0, LnId = 0, LinkId = 0, "
                                   "DocDate = ?, DocTime = '00:00', GrpId = ?, ActId = ?, ActEffect = ?, DocAmt = ?, DocRmk = ?, "
                                   "ChqNo = ?, ChqDate = ? WHERE File1Id = ?"),
                    {Ctx().NewId, Ctx().OldId, Ctx().SttsId, v.date.toString(Qt::ISODate), v.grpId, v.actId, bankEff,
                     Round2(v.amount), v.rmk, deposit ? QString() : v.chqNo, today, file1Id});
        trn.Execute(QStringLiteral("DELETE FROM File2 WHERE File1Id = ?"), {file1Id});
        trn.Execute(QStringLiteral("INSERT INTO File2 (File2Id, File1Id, GrpId, ActId, ActEffect, Amt, DocRmk, ChqNo, ChqDate, DrawnBank) "
                                   "VALUES (?, ?, 2, 1, ?, ?, '', '', ?, 0)"),
                    {db::NextKey(trn, QStringLiteral("File2"), QStringLiteral("File2Id")), file1Id, cashEff, Round2(v.amount), today});
        if (deposit) {
            trn.Execute(QStringLiteral("DELETE FROM File4 WHERE File1Id = ?"), {file1Id});
            std::vector<Denomination> rows;
            for (const Denomination& d : v.notes)
                if (d.nos > 0) rows.push_back(d);
            if (rows.empty()) rows.push_back({kCoinsNote, 0});
            long long file4Id = db::NextKey(trn, QStringLiteral("File4"), QStringLiteral("File4Id"));
            for (const Denomination& d : rows)
                trn.Execute(QStringLiteral("INSERT INTO File4 (File4Id, File1Id, Note, Nos) VALUES (?, ?, ?, ?)"),
                            {file4Id++, file1Id, d.note, d.nos});
        }
        tx.Commit();
        out.status = SaveStatus::Saved;
        out.file1Id = file1Id;
        out.docNo = docNo;
        return out;
    } catch (const db::Error& e) {
        if (trn.InTrans()) trn.RollbackTrans();
        if (vanished) {
            MsgBox(QStringLiteral("This voucher has been deleted by another user meanwhile. Nothing was saved."), vb::Exclamation,
                   QStringLiteral("Informative message"));
            out.status = SaveStatus::Vanished;
        } else if (!refusal.isEmpty()) {
            MsgBox(refusal, vb::Exclamation, QStringLiteral("Cheque already issued"));
            out.status = SaveStatus::Refused;
        } else {
            showFailure(QStringLiteral("Saving"), e);
            out.status = SaveStatus::Failed;
        }
        return out;
    }
}

bool DeleteCashVoucher(const Connections& cn, long file1Id)
{
    db::Connection& trn = *cn.trn;
    try {
        db::Transaction tx(trn);
        for (const char* table : {"File4", "File2", "File1"})
            trn.Execute(QStringLiteral("DELETE FROM %1 WHERE File1Id = ?").arg(QLatin1String(table)), {file1Id});
        tx.Commit();
        return true;
    } catch (const db::Error& e) {
        if (trn.InTrans()) trn.RollbackTrans();
        showFailure(QStringLiteral("Deleting"), e);
        return false;
    }
}

std::vector<Denomination> ReadNotes(db::Connection& trn, long file1Id)
{
    std::vector<Denomination> out;
    db::Recordset rs = trn.Query(QStringLiteral("SELECT Note, Nos FROM File4 WHERE File1Id = ? ORDER BY File4Id"), {file1Id});
    while (rs.next()) out.push_back({rs["Note"].toString().trimmed(), rs["Nos"].toDouble()});
    return out;
}

} // namespace vchr
