// A ledger line opens its voucher's window; a bill's line opens nothing.
#include "common/LibProc02.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "vouchers/VoucherFixture.h"
#include "vouchers/frmJVWP.h"

#include <QLineEdit>
#include <QTest>

namespace {

class DrillDown : public VoucherTest {
protected:
    void TearDown() override
    {
        if (QWidget* open = kit::FindOpen(QStringLiteral("frmJVWP"))) delete open;
        VoucherTest::TearDown();
    }
    QString shownNumber()
    {
        auto* w = kit::FindOpen(QStringLiteral("frmJVWP"));
        return w ? kit::Find<QLineEdit>(w, QStringLiteral("txtDocNo"), 1)->text() : QStringLiteral("<none>");
    }
};

TEST_F(DrillDown, LedgerLineOpensItsVoucherAndAnOpenWindowKeepsItsOwn)
{
    const long first = save(journal(kRent, "1", {{kCash, 10}}, QStringLiteral("JV/"), 1)).file1Id;
    const long second = save(journal(kRent, "1", {{kCash, 20}}, QStringLiteral("JV/"), 2)).file1Id;
    OpenSrcDoc(first, 69, *cn.trn);
    EXPECT_EQ(Ctx().lngOpenTrnId, 0);
    ASSERT_NE(kit::FindOpen(QStringLiteral("frmJVWP")), nullptr);
    EXPECT_EQ(shownNumber(), QStringLiteral("1"));
    EXPECT_EQ(qobject_cast<frmJVWP*>(kit::FindOpen(QStringLiteral("frmJVWP")))->lngFile1Id, first);

    // Already open: brought to the front, still showing its voucher.
    OpenSrcDoc(second, 139, *cn.trn);
    EXPECT_EQ(shownNumber(), QStringLiteral("1"));
    EXPECT_EQ(Ctx().lngOpenTrnId, 0);
}

TEST_F(DrillDown, BillLinesAndUnknownDocumentsOpenNothing)
{
    // The voucher a sales bill wrote, tied to the bill.
    cn.trn->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, ActId, ActEffect, DocAmt) "
                                   "VALUES (5, '165', 'S/', 1, 1, 1, '1', 41, '1', 100)"));
    cn.trn->Execute(QStringLiteral("INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlFrTrnId, EngnId, EngnFrTrnId) VALUES (1, 19, 77, 1, 5)"));
    struct Case { long trnId; int docId; };
    for (const Case& c : {Case{5, 165}, Case{6, 170}, Case{99, 69}, Case{7, 8}}) {
        Ctx().lngOpenTrnId = 123;
        OpenSrcDoc(c.trnId, c.docId, *cn.trn);
        EXPECT_EQ(Ctx().lngOpenTrnId, 0) << c.docId;
        EXPECT_EQ(kit::FindOpen(QStringLiteral("frmJVWP")), nullptr) << c.docId;
    }
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(VoucherFormName(136), QStringLiteral("frmRecVchrWP"));
    EXPECT_EQ(VoucherFormName(137), QStringLiteral("frmJVDbtWP"));
    EXPECT_EQ(VoucherFormName(165), QString());
}

} // namespace
