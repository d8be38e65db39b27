#pragma once
// The default company with three parties of the sundry debtors group and a
// creditor: 41 "Asha Traders" (code ASHA), 42 "Bala Stores" (BALA), 43
// "Chitra & Co" (CHIT) and 44 "Deepak Mills" (DEEP, sundry creditors); the
// cash account 1 is not settled bill-wise.
#include "accounts/BillWiseEngine.h"
#include "accounts/OpenBalEngine.h"
#include "common/Amounts.h"
#include "platform/db/Schema.h"
#include "support/Fixture.h"

struct OpenBalTest : CompanyTest {
    db::ConnPtr mst, trn, datSet;
    QDate d0;

    void SetUp() override
    {
        CompanyTest::SetUp();
        mst = Ctx().cnMst;
        trn = Ctx().cnTrn2;
        datSet = Ctx().cnDatSet;
        d0 = Ctx().OldFrDt;
        mst->Execute("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) VALUES "
                     "(41, 1, 1, 'Asha Traders', 4, 'ASHA'), (42, 1, 1, 'Bala Stores', 4, 'BALA'), "
                     "(43, 1, 1, 'Chitra & Co', 4, 'CHIT'), (44, 1, 1, 'Deepak Mills', 5, 'DEEP')");
        mst->Execute("INSERT INTO ActDet (ActId, MAdd1, MAdd2, MAdd3, MCity, MPhoneO) VALUES "
                     "(41, '12 Market Road', 'Near Temple', 'Ward 4', 'Pune', '020-111')");
        // Two print formats of the sales invoice, one of the purchase invoice and of the receipt.
        datSet->Execute("DELETE FROM FrmtList");
        datSet->Execute("INSERT INTO FrmtList (FrmtListId, DocId, FrmtName, DocName) VALUES "
                        "(1, 165, 'A', 'Sales Invoice'), (2, 165, 'B', 'Sales Invoice'), "
                        "(3, 170, 'A', 'Purchase Invoice'), (4, 67, 'A', 'Receipt')");
    }

    openbal::OpenBalEngine engine()
    {
        return openbal::OpenBalEngine(mst, trn, Ctx().cnCompSet, 1, 1, d0, QStringLiteral("1"));
    }
    static openbal::OpRow row(long act, double amt, const char* drCr, const QString& remark = {})
    {
        openbal::OpRow r;
        r.actId = act;
        r.amount = amt;
        r.drCr = QString::fromLatin1(drCr);
        r.remark = remark;
        return r;
    }
    static openbal::OpeningBill bill(int docId, const QString& pref, long no, double amt, int eff, const QDate& date)
    {
        openbal::OpeningBill b;
        b.docId = docId;
        b.docPref = pref;
        b.docNo = no;
        b.amount = amt;
        b.actEffect = eff;
        b.docDate = date;
        b.dueDate = date.addDays(30);
        return b;
    }
    // A receipt from a party handed to the bill-wise engine as a user saves
    // it: oldest bills first, in its own transaction.
    void receipt(long act, long no, double amt, const QDate& date)
    {
        trn->BeginTrans();
        billwise::BillWiseEngine e;
        e.PopGrid(mst, trn, 1, 1, act, "2", 0, 67, "R/", no, date, date, "1", 900 + no, amt, billwise::HandOver::New);
        ASSERT_EQ(e.SaveAdjustments(), billwise::SaveResult::Saved);
        trn->CommitTrans();
    }
    // Every bill-wise row as text, to compare whole tables.
    QStringList dump(const QString& table, const QString& where = QStringLiteral("1 = 1"))
    {
        QStringList out;
        db::Recordset rs = trn->Query(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY 1").arg(table, where));
        while (rs.next()) {
            QStringList f;
            for (int i = 0; i < rs.FieldCount(); ++i) f << rs.Field(i).toString();
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }
    double num(const QString& sql, const db::Params& p = {})
    {
        db::Recordset rs = trn->Query(sql, p);
        return rs.eof() ? 0.0 : Round2(rs.Field(0).toDouble());
    }
    double opAmt(long act) { return num("SELECT SUM(OpAmt) FROM OpBal WHERE ActId = ?", {act}); }
};
