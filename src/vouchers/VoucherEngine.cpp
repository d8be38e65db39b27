#include "vouchers/VoucherEngine.h"

#include "common/ActGrpType.h"
#include "common/Amounts.h"
#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"

#include <cmath>
#include <limits>
#include <memory>

namespace vchr {

namespace {

// The standard record filter of the working context, as bound values.
const QString kStd = QStringLiteral("NewId = ? AND OldId = ? AND SttsId = ?");
db::Params std3() { return {Ctx().NewId, Ctx().OldId, Ctx().SttsId}; }
QString docIdText(int docId) { return QString::number(docId); }
QString opposite(const QString& eff) { return eff.trimmed() == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1"); }

long long nextKey(db::Connection& cn, const QString& table, const QString& col)
{
    db::Recordset rs = cn.Query(QStringLiteral("SELECT MAX(%1) FROM %2").arg(col, table));
    return rs.eof() || rs.Field(0).isNull() ? 1 : rs.Field(0).toLongLong() + 1;
}

long groupOf(db::Connection& mst, long actId)
{
    db::Recordset rs = mst.Query(QStringLiteral("SELECT ActGrpId FROM ActMst WHERE ActId = ?"), {actId});
    return rs.eof() ? 0 : static_cast<long>(rs.Field(0).toLongLong());
}

// A stored line: its posted account, the personal account of its sub-line
// (0 when none), effect and amount.
struct Stored {
    long actId = 0, persId = 0;
    QString eff;
    double amt = 0;
    long account() const { return persId ? persId : actId; }
};
std::vector<Stored> storedLines(db::Connection& trn, long file1Id)
{
    std::vector<Stored> out;
    db::Recordset rs = trn.Query(
        QStringLiteral("SELECT File2.ActId, File2.ActEffect, File2.Amt, "
                       "(SELECT File3.PersId FROM File3 WHERE File3.File2Id = File2.File2Id) AS PersId "
                       "FROM File2 WHERE File2.File1Id = ? ORDER BY File2.File2Id"),
        {file1Id});
    while (rs.next()) {
        Stored s;
        s.actId = static_cast<long>(rs["ActId"].toLongLong());
        s.persId = static_cast<long>(rs["PersId"].toLongLong());
        s.eff = rs["ActEffect"].toString().trimmed();
        s.amt = rs["Amt"].toDouble();
        out.push_back(s);
    }
    return out;
}

// One bill-wise hand-over of a save.
struct HandOver {
    std::unique_ptr<billwise::BillWiseEngine> engine;
    bool negative = false;   // SaveNegative inside the transaction instead of writing an answer
};

struct PopArgs {
    long actId;
    QString eff;
    double amt;
    QString stts;
};

void pop(billwise::BillWiseEngine& e, const Connections& cn, const Voucher& v, long file1Id, long long docNo,
         const PopArgs& a)
{
    e.PopGrid(cn.mst, cn.trn, Ctx().NewId, Ctx().OldId, a.actId, a.eff, 0, v.docId, v.docPref, static_cast<long>(docNo),
              v.date, QDate::currentDate(), opposite(a.eff), file1Id, a.amt, a.stts);
}

void showError(const Protocol& p, const QString& what, const db::Error& e)
{
    if (e.isBusy()) {
        const QString lead = p.errorPrefix.isEmpty() ? QString() : QStringLiteral("(") + p.errorPrefix + QStringLiteral(") ");
        MsgBox(lead + QStringLiteral("Someone else on network is working on same bill OR same data. "
                                     "Please save this bill after some time."),
               vb::Information, QStringLiteral("Help message - Save bill after some time"));
        return;
    }
    const QString lead = QStringLiteral("(") + (p.errorPrefix.isEmpty() ? what : p.errorPrefix) + QStringLiteral("): ");
    MsgBox(lead + e.message() + QLatin1Char(' ') + QString::number(e.code()) + QStringLiteral(" SQLite\r\n\r\n"
                                                                                             "Please save this bill after some time."),
           vb::Exclamation, QStringLiteral("Informative message"));
}

} // namespace

Connections OpenVoucherConnections()
{
    Connections c;
    c.mst = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
    c.trn = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
    return c;
}

QString DefaultPrefix(db::Connection& trn, int docId)
{
    db::Params p = std3();
    p.push_back(docIdText(docId));
    db::Recordset rs = trn.Query(QStringLiteral("SELECT DocPref FROM File1 WHERE ") + kStd +
                                     QStringLiteral(" AND DocId = ? ORDER BY DocDate DESC, File1Id"),
                                 p);
    return rs.eof() ? QString() : rs.Field(0).toString();
}

long long NextNumber(db::Connection& trn, int docId, const QString& prefix)
{
    // Walks the type's numbers from the largest down and stops at the first
    // of the prefix: no scan of the whole series.
    db::Params p = std3();
    p.push_back(docIdText(docId));
    p.push_back(prefix);
    db::Recordset rs = trn.Query(
        QStringLiteral("SELECT DocNo FROM File1 WHERE ") + kStd +
            QStringLiteral(" AND DocId = ? AND upper(trim(COALESCE(DocPref, ''))) = upper(trim(?)) "
                           "ORDER BY DocNo DESC LIMIT 1"),
        p);
    if (rs.eof() || rs.Field(0).isNull()) return 1;
    return static_cast<long long>(rs.Field(0).toDouble()) + 1;
}

long FindVoucher(db::Connection& trn, int docId, const QString& prefix, long long number)
{
    db::Params p = std3();
    p.push_back(docIdText(docId));
    p.push_back(static_cast<double>(number));
    p.push_back(prefix);
    db::Recordset rs = trn.Query(QStringLiteral("SELECT File1Id FROM File1 WHERE ") + kStd +
                                     QStringLiteral(" AND DocId = ? AND DocNo = ? "
                                                    "AND upper(trim(COALESCE(DocPref, ''))) = upper(trim(?)) ORDER BY File1Id"),
                                 p);
    return rs.eof() ? 0 : static_cast<long>(rs.Field(0).toLongLong());
}

bool ParseVoucherNumber(const QString& text, long long* number, QString* message)
{
    const QString t = text.trimmed();
    *number = 0;
    if (t.isEmpty()) return true;
    // Only digits reach the box; leading zeros count for nothing.
    QString digits = t;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    bool ok = false;
    const qulonglong n = digits.toULongLong(&ok);
    if (!ok || n > static_cast<qulonglong>(std::numeric_limits<std::int32_t>::max())) {
        if (message)
            *message = QStringLiteral("Voucher number can not be more than %1.").arg(std::numeric_limits<std::int32_t>::max());
        return false;
    }
    *number = static_cast<long long>(n);
    return true;
}

bool TakesPartInBillWise(db::Connection& mst, long actId)
{
    db::Params p{actId};
    const QStringList codes = GroupTypeCodes(QString::fromLatin1(kNotBillWiseTypes));
    QString marks;
    for (const QString& c : codes) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        p.push_back(c);
    }
    db::Recordset rs = mst.Query(QStringLiteral("SELECT ActGrpMst.ActGrpId FROM ActMst, ActGrpMst WHERE ActMst.ActGrpId = "
                                                "ActGrpMst.ActGrpId AND ActId = ? AND upper(trim(ActGrpType)) IN (") +
                                     marks + QStringLiteral(")"),
                                 p);
    return rs.eof();
}

Link ReadLink(db::Connection& trn, long file1Id, int kind)
{
    Link l;
    l.kind = kind;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT MdlDefMId, MdlFrTrnId, MdlId FROM MdlsDefM WHERE EngnId = 1 AND "
                                                    "EngnFrTrnId = ? ORDER BY MdlDefMId"),
                                     {file1Id});
        if (rs.eof()) return l;
        l.mdlDefMId = static_cast<long>(rs["MdlDefMId"].toLongLong());
        l.billId = static_cast<long>(rs["MdlFrTrnId"].toLongLong());
        l.mdlId = rs["MdlId"].toInt();
    }
    if (l.billId > 0) {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT DocPref, DocNo FROM SP WHERE SPId = ?"), {l.billId});
        if (!rs.eof()) l.billNo = rs["DocPref"].toString() + rs["DocNo"].toString();
    }
    return l;
}

bool AcceptProposal(billwise::BillWiseEngine& e) { return e.AcceptAnswer(); }

SaveOutcome SaveVoucher(const Connections& cn, const Protocol& p, const Voucher& v, const AsRead& read,
                        const Link& link, const BillWiseAnswerer& answer)
{
    SaveOutcome out;
    out.file1Id = v.file1Id;
    out.docNo = v.docNo;
    const bool isNew = v.file1Id == 0;
    const QString lineEff = opposite(v.actEffect);
    std::vector<HandOver> handOvers;

    // ---- before the transaction: every hand-over prepared and answered.
    try {
        auto prepare = [&](const PopArgs& a) -> bool {
            HandOver h;
            h.engine = std::make_unique<billwise::BillWiseEngine>();
            pop(*h.engine, cn, v, v.file1Id, v.docNo, a);
            if (a.stts == QLatin1String("2") && h.engine->Total() < h.engine->AdjBy()) {
                h.negative = true;
            } else if (!answer || !answer(*h.engine)) {
                return false;
            }
            handOvers.push_back(std::move(h));
            return true;
        };
        const QString stts = isNew ? QStringLiteral("1") : QStringLiteral("2");
        if (p.headerBillWise && TakesPartInBillWise(*cn.mst, v.actId))
            if (!prepare({v.actId, v.actEffect, Round2(v.amount), stts})) {
                out.status = SaveStatus::Refused;
                return out;
            }
        for (const Line& l : v.lines) {
            if (!p.linesBillWise || !TakesPartInBillWise(*cn.mst, l.actId)) continue;
            if (!prepare({l.actId, lineEff, Round2(l.amt), stts})) {
                out.status = SaveStatus::Refused;
                return out;
            }
        }
    } catch (const db::Error& e) {
        showError(p, QStringLiteral("Saving"), e);
        out.status = SaveStatus::Failed;
        return out;
    }

    // ---- the transaction
    db::Connection& trn = *cn.trn;
    QString refusal, refusalTitle = p.refusalTitle;
    bool vanished = false;
    try {
        db::Transaction tx(trn);
        long file1Id = v.file1Id;
        long long docNo = v.docNo;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QString chqDate = v.chqDate.isValid() ? v.chqDate.toString(Qt::ISODate) : today;
        if (isNew) {
            file1Id = static_cast<long>(nextKey(trn, QStringLiteral("File1"), QStringLiteral("File1Id")));
            // The number may have been taken since it was proposed.
            if (FindVoucher(trn, v.docId, v.docPref, docNo) > 0) docNo = NextNumber(trn, v.docId, v.docPref);
            trn.Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo) VALUES (?, ?, ?, ?)"),
                        {file1Id, docIdText(v.docId), v.docPref, static_cast<double>(docNo)});
        } else {
            db::Recordset rs = trn.Query(QStringLiteral("SELECT DocPref, DocNo FROM File1 WHERE File1Id = ?"), {file1Id});
            if (rs.eof()) {
                vanished = true;
                throw db::Error(0, QStringLiteral("the voucher is no longer there"));
            }
        }
        trn.Execute(QStringLiteral("UPDATE File1 SET NewId = ?, OldId = ?, SttsId = ?, SManId = 0, DocDate = ?, DocTime = '00:00', "
                                   "GrpId = ?, ActId = ?, ActEffect = ?, DocAmt = ?, DocRmk = ?, ChqNo = ?, ChqDate = ?, "
                                   "DrawnBank = ?, LnId = 0, LinkId = ? WHERE File1Id = ?"),
                    {Ctx().NewId, Ctx().OldId, Ctx().SttsId, v.date.toString(Qt::ISODate), v.grpId, v.actId, v.actEffect,
                     Round2(v.amount), v.rmk, v.chqNo, chqDate, v.drawnBank, v.linkId, file1Id});

        // Settlements that go: written at once inside the transaction.
        if (!isNew) {
            auto reverse = [&](long actId, const QString& eff, double amt) {
                billwise::BillWiseEngine e;
                pop(e, cn, v, file1Id, docNo, {actId, eff, amt, QStringLiteral("3")});
            };
            const bool sideChanged = p.sideChosen && read.actEffect.trimmed() != v.actEffect.trimmed();
            if (p.headerBillWise && read.actId > 0 && (read.actId != v.actId || sideChanged) &&
                TakesPartInBillWise(*cn.mst, read.actId))
                reverse(read.actId, read.actEffect, Round2(v.amount));
            for (const Stored& s : storedLines(trn, file1Id)) {
                bool inGrid = false;
                for (const Line& l : v.lines) inGrid = inGrid || l.actId == s.account();
                if ((sideChanged || !inGrid) && p.linesBillWise && TakesPartInBillWise(*cn.mst, s.account()))
                    reverse(s.account(), s.eff, Round2(s.amt));
            }
        }
        // The answered ones, re-checked against the tables as they are now.
        for (HandOver& h : handOvers) {
            if (h.negative) {
                h.engine->SaveNegative();
                continue;
            }
            QString why;
            if (h.engine->WriteAnswer(file1Id, static_cast<long>(docNo), &why) != billwise::SaveResult::Saved) {
                refusal = why;
                throw db::Error(0, why);
            }
        }

        if (!isNew) {
            trn.Execute(QStringLiteral("DELETE FROM File2 WHERE File1Id = ?"), {file1Id});
            trn.Execute(QStringLiteral("DELETE FROM File3 WHERE File1Id = ?"), {file1Id});
        }
        long long file2Id = nextKey(trn, QStringLiteral("File2"), QStringLiteral("File2Id"));
        long long file3Id = nextKey(trn, QStringLiteral("File3"), QStringLiteral("File3Id"));
        for (const Line& l : v.lines) {
            const long posted = l.underId > 0 ? l.underId : l.actId;
            trn.Execute(QStringLiteral("INSERT INTO File2 (File2Id, File1Id, GrpId, ActId, ActEffect, Amt, ChqNo, ChqDate, "
                                       "DrawnBank, DocRmk) VALUES (?, ?, ?, ?, ?, ?, '', ?, 0, '')"),
                        {file2Id, file1Id, groupOf(*cn.mst, posted), posted, lineEff, Round2(l.amt), today});
            if (l.underId > 0) {
                trn.Execute(QStringLiteral("INSERT INTO File3 (File3Id, File2Id, File1Id, PersId, ActEffect, Amt, ChqNo, "
                                           "ChqDate, DrawnBank) VALUES (?, ?, ?, ?, ?, ?, '', ?, 0)"),
                            {file3Id, file2Id, file1Id, l.actId, lineEff, Round2(l.amt), today});
                ++file3Id;
            }
            ++file2Id;
        }
        if (p.onSave) {
            Voucher stored = v;
            stored.file1Id = file1Id;
            stored.docNo = docNo;
            const QString why = p.onSave(trn, stored, link);
            if (!why.isEmpty()) {
                refusal = why;
                throw db::Error(0, why);
            }
        }
        tx.Commit();
        out.status = SaveStatus::Saved;
        out.file1Id = file1Id;
        out.docNo = docNo;
        return out;
    } catch (const db::Error& e) {
        // The guard has rolled everything back; only now is a message shown.
        if (trn.InTrans()) trn.RollbackTrans();
        if (vanished) {
            MsgBox(QStringLiteral("This voucher has been deleted by another user meanwhile. Nothing was saved."),
                   vb::Exclamation, QStringLiteral("Informative message"));
            out.status = SaveStatus::Vanished;
        } else if (!refusal.isEmpty()) {
            MsgBox(refusal, vb::Exclamation, refusalTitle);
            out.status = SaveStatus::Refused;
        } else {
            showError(p, QStringLiteral("Saving"), e);
            out.status = SaveStatus::Failed;
        }
        out.file1Id = v.file1Id;
        out.docNo = v.docNo;
        return out;
    }
}

void DeleteVoucherRows(const Connections& cn, const Protocol& p, long file1Id, const AsRead& read, double totalShown,
                       const Link& link)
{
    db::Connection& trn = *cn.trn;
    Voucher v;
    v.docId = p.docId;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT DocPref, DocNo, DocDate FROM File1 WHERE File1Id = ?"), {file1Id});
        if (rs.eof()) throw db::Error(kVoucherGone, QStringLiteral("the voucher is no longer there"));
        v.docPref = rs["DocPref"].toString();
        v.docNo = static_cast<long long>(rs["DocNo"].toDouble());
        v.date = rs["DocDate"].toDate();
    }
    auto reverse = [&](long actId, const QString& eff, double amt) {
        billwise::BillWiseEngine e;
        pop(e, cn, v, file1Id, v.docNo, {actId, eff, amt, QStringLiteral("3")});
    };
    if (p.headerBillWise && read.actId > 0 && TakesPartInBillWise(*cn.mst, read.actId))
        reverse(read.actId, read.actEffect, Round2(totalShown));
    for (const Stored& s : storedLines(trn, file1Id))
        if (p.linesBillWise && TakesPartInBillWise(*cn.mst, s.account())) reverse(s.account(), s.eff, Round2(s.amt));
    trn.Execute(QStringLiteral("DELETE FROM File3 WHERE File1Id = ?"), {file1Id});
    trn.Execute(QStringLiteral("DELETE FROM File2 WHERE File1Id = ?"), {file1Id});
    trn.Execute(QStringLiteral("DELETE FROM File1 WHERE File1Id = ?"), {file1Id});
    if (link.mdlDefMId > 0) trn.Execute(QStringLiteral("DELETE FROM MdlsDefM WHERE MdlDefMId = ?"), {link.mdlDefMId});
    if (p.onDelete) p.onDelete(trn, link);
}

bool DeleteVoucher(const Connections& cn, const Protocol& p, long file1Id, const AsRead& read, double totalShown,
                   const Link& link)
{
    db::Connection& trn = *cn.trn;
    const int level = trn.TransLevel();
    try {
        db::Transaction tx(trn);
        DeleteVoucherRows(cn, p, file1Id, read, totalShown, link);
        tx.Commit();
        return true;
    } catch (const db::Error& e) {
        while (trn.TransLevel() > level) trn.RollbackTrans();
        if (e.code() == kVoucherGone)
            MsgBox(QStringLiteral("This voucher has been deleted by another user meanwhile."), vb::Exclamation,
                   QStringLiteral("Informative message"));
        else
            showError(p, QStringLiteral("Deleting"), e);
        return false;
    }
}

double BillBase(db::Connection& trn, long billId)
{
    double s = 0;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT SUM(COALESCE(Rate, 0) * COALESCE(Qty, 0) - COALESCE(Disc1Val, 0)) "
                                                    "FROM SPDet WHERE SPId = ?"),
                                     {billId});
        if (!rs.eof()) s = rs.Field(0).toDouble();
    }
    db::Recordset rs = trn.Query(QStringLiteral("SELECT ? - COALESCE(DiscVal, 0) + COALESCE(STaxVal, 0) + COALESCE(AddOthVal, 0) "
                                                "FROM SP WHERE SPId = ?"),
                                 {s, billId});
    const double base = rs.eof() ? 0.0 : Round2(rs.Field(0).toDouble());
    return base == std::floor(base) ? base : std::floor(base) + 1;
}

QString JournalLinkOnSave(db::Connection& trn, const Voucher& v, const Link& link)
{
    if (link.billId <= 0) return {};
    if (link.kind == 3) {
        const double base = BillBase(trn, link.billId);
        if (base <= 0)
            return QStringLiteral("The amount of Sales Bill '") + link.billNo +
                   QStringLiteral("' before surcharge is zero, so its surcharge rate can not be worked out. "
                                  "The voucher is not saved.");
        trn.Execute(QStringLiteral("UPDATE SP SET SurRate = ? WHERE SPId = ?"),
                    {Round2(100.0 * Round2(v.amount) / base), link.billId});
    } else if (link.kind == 4) {
        trn.Execute(QStringLiteral("UPDATE SP SET SurVal = ? WHERE SPId = ?"), {Round2(v.amount), link.billId});
    }
    return {};
}

void JournalLinkOnDelete(db::Connection& trn, const Link& link)
{
    if (link.billId <= 0) return;
    if (link.kind == 3) trn.Execute(QStringLiteral("UPDATE SP SET SurRate = 0 WHERE SPId = ?"), {link.billId});
    else if (link.kind == 4) trn.Execute(QStringLiteral("UPDATE SP SET SurVal = 0 WHERE SPId = ?"), {link.billId});
    else if (link.kind == 5) trn.Execute(QStringLiteral("UPDATE SP SET LinkId = 0 WHERE SPId = ?"), {link.billId});
}

} // namespace vchr
