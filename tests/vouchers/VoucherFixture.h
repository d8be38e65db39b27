#pragma once
// The default company with a few accounts for vouchers: two parties settled
// bill by bill, a bank account and the shipped expense heads.
#include "common/LibFun01.h"
#include "platform/db/Schema.h"
#include "support/Fixture.h"
#include "vouchers/VoucherEngine.h"

struct VoucherTest : CompanyTest {
    vchr::Connections cn;
    static constexpr long kRavi = 41, kMohan = 42, kBank = 43, kRent = 18, kCash = 1, kSalary = 17;

    void SetUp() override
    {
        CompanyTest::SetUp();
        Ctx().cnMst->Execute(QStringLiteral(
            "INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) VALUES "
            "(41, 1, 1, 'Ravi Traders', 4, 'RAVI'), (42, 1, 1, 'Mohan & Co', 5, 'MOHAN'), (43, 1, 1, 'State Bank', 3, 'SBI')"));
        cn = vchr::OpenVoucherConnections();
    }
    void TearDown() override
    {
        cn = {};
        CompanyTest::TearDown();
    }

    QDate day(int d) const { return Ctx().OldFrDt.addDays(d); }

    // A journal voucher: header account and side, lines of (account, amount).
    vchr::Voucher journal(long header, const char* eff, std::vector<std::pair<long, double>> lines,
                          const QString& pref = QStringLiteral("JV/"), long long no = 0, int dayNo = 10)
    {
        vchr::Voucher v;
        v.docId = vchr::kJournal;
        v.docPref = pref;
        v.docNo = no ? no : vchr::NextNumber(*cn.trn, vchr::kJournal, pref);
        v.date = day(dayNo);
        v.actId = header;
        v.grpId = GetValue(*cn.mst, QStringLiteral("SELECT ActGrpId FROM ActMst WHERE ActId = ?"), {header}).toLongLong();
        v.actEffect = QString::fromLatin1(eff);
        for (auto& [a, amt] : lines) {
            v.lines.push_back({a, 0, amt});
            v.amount += amt;
        }
        return v;
    }
    vchr::Protocol journalProtocol() const
    {
        vchr::Protocol p;
        p.docId = vchr::kJournal;
        p.headerBillWise = true;
        p.onSave = vchr::JournalLinkOnSave;
        p.onDelete = vchr::JournalLinkOnDelete;
        return p;
    }
    vchr::SaveOutcome save(const vchr::Voucher& v, const vchr::AsRead& read = {}, const vchr::Link& link = {})
    {
        return vchr::SaveVoucher(cn, journalProtocol(), v, read, link, vchr::AcceptProposal);
    }
    double num(const QString& sql, const db::Params& p = {})
    {
        db::Recordset rs = cn.trn->Query(sql, p);
        return rs.eof() ? 0.0 : rs.Field(0).toDouble();
    }
    QString text(const QString& sql, const db::Params& p = {})
    {
        db::Recordset rs = cn.trn->Query(sql, p);
        return rs.eof() ? QString() : rs.Field(0).toString();
    }
    // No partial voucher: every header has lines summing to its amount, no
    // line or sub-line without its header, no settlement of a missing voucher.
    void expectSound()
    {
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 f WHERE NOT EXISTS (SELECT 1 FROM File2 WHERE File1Id = f.File1Id)")), 0);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File2 WHERE File1Id NOT IN (SELECT File1Id FROM File1)")), 0);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File3 WHERE File1Id NOT IN (SELECT File1Id FROM File1)")), 0);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 f WHERE abs(f.DocAmt - (SELECT SUM(Amt) FROM File2 WHERE "
                                     "File1Id = f.File1Id)) > 0.001")), 0);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AgA1 WHERE DocId BETWEEN 62 AND 71 AND File1Id NOT IN "
                                     "(SELECT File1Id FROM File1)")), 0);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AgA2 WHERE File1Id NOT IN (SELECT File1Id FROM File1)")), 0);
    }
};

#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
