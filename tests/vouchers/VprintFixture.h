/*
 * Extends the voucher fixture with the sample company, a second bank account and seven vouchers
 * written straight into File1 and File2. The vouchers have fixed ids 1 to 7 and DocIds 62, 63 and
 * 67 to 71. Cash denominations are attached to the first voucher. Print output is watched through
 * PrintWatch.
 */
#pragma once
// The default company with a named address (its name holds an apostrophe)
// and one saved voucher of every voucher type; the print spooler and the
// report outputs are watched.
#include "support/PrintWatch.h"
#include "vouchers/VoucherFixture.h"

#include <QFile>
#include <QStringList>

struct VprintTest : VoucherTest, PrintWatch {
    // Inserted in SetUp as the drawn bank of the receipt voucher.
    static constexpr long kHdfc = 44;
    // File1Id of each fixture voucher.
    static constexpr long kCD = 1, kCW = 2, kRV = 3, kPV = 4, kJV = 5, kDN = 6, kCN = 7;

    void SetUp() override
    {
        VoucherTest::SetUp();
        // The sample company is set before the rows below are inserted.
        SetSampleCompany();

        cn.mst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) VALUES (44, 1, 1, 'HDFC Bank', 3, 'HDFC')"));
        addVoucher(kCD, 62, "CD/", 4, kBank, "1", 5725, "Cash paid in", {{kCash, "2", 5725}});
        // Denominations entered out of order: the print sorts them by face value.
        cn.trn->Execute(QStringLiteral("INSERT INTO File4 (File4Id, File1Id, Note, Nos) VALUES (1, 1, '100', 2), (2, 1, '1000', 3), "
                                       "(3, 1, '-1', 25), (4, 1, '500', 5)"));
        addVoucher(kCW, 63, "CW/", 9, kBank, "2", 1500, "For petty cash", {{kCash, "1", 1500}}, "123456", "2026-05-08");
        addVoucher(kRV, 67, "RV/", 12, kBank, "1", 15000.5, "Against bills 14 and 15", {{kRavi, "2", 10000.5}, {kMohan, "2", 5000}},
                   "004512", "2026-05-06", kHdfc);
        addVoucher(kPV, 68, "PV/", 3, kBank, "2", 7500, "Rent and salary\r\nfor April", {{kRent, "1", 5000}, {kSalary, "1", 2500}},
                   "778899", "2026-05-07");
        addVoucher(kJV, 69, "JV/", 7, kRent, "1", 12345.67, "Rent for April\r\npaid in cash and by bank", {{kCash, "2", 10000}, {kBank, "2", 2345.67}});
        addVoucher(kDN, 70, "DN/", 2, kRavi, "1", 1180, "Short billing of bill 14", {{2, "2", 1000}, {15, "2", 180}});
        addVoucher(kCN, 71, "CN/", 1, kMohan, "2", 590, "Goods returned", {{5, "1", 500}, {15, "1", 90}});
    }

    struct L { long act; const char* eff; double amt; };
    void addVoucher(long id, int docId, const char* pref, int no, long act, const char* eff, double amt, const char* rmk,
                    std::vector<L> lines, const char* chqNo = "", const char* chqDate = nullptr, long drawnBank = 0)
    {
        cn.trn->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, GrpId, ActId, "
                                       "ActEffect, DocAmt, DocRmk, ChqNo, ChqDate, DrawnBank) VALUES (?, ?, ?, ?, 1, 1, '1', ?, "
                                       "(SELECT 0), ?, ?, ?, ?, ?, ?, ?)"),
                        {id, QString::number(docId), pref, no, QStringLiteral("2026-05-%1").arg(id + 1, 2, 10, QLatin1Char('0')), act, eff, amt,
                         QString::fromUtf8(rmk), chqNo, chqDate ? db::Value(chqDate) : db::Value(), drawnBank});
        for (const L& l : lines)
            cn.trn->Execute(QStringLiteral("INSERT INTO File2 (File2Id, File1Id, GrpId, ActId, ActEffect, Amt) VALUES "
                                           "((SELECT COALESCE(MAX(File2Id), 0) + 1 FROM File2), ?, 0, ?, ?, ?)"),
                            {id, l.act, l.eff, l.amt});
    }

    // Hands a voucher to the print dialog as a voucher window does.
    static void handOver(int docId, long file1Id)
    {
        // Sets the shared context fields that the print dialog reads, in place of opening a
        // voucher window.
        Ctx().intRptDocId = docId;
        Ctx().lngPrnTrnId = file1Id;
    }
};
