// The excise invoice window (161) against another instance on the same
// year file: an edit of an invoice the other instance changed since it was
// shown is refused.
#include "sales/Sales161Window.h"
#include "platform/db/Schema.h"
#include "sales/TradeTables.h"

using namespace sales;

// The window saves a bill, enters edit and changes a line; meanwhile a second save through the
// trade tables rewrites the same document, so the window's later save must be refused.
TEST_F(Sales161Window, AStaleEditOfAnExciseInvoiceIsRefused)
{
    begin();
    typeBill();
    press("CmdSave");
    ASSERT_TRUE(frm->Saved()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    // The SPId of the bill just saved; the other instance's edit below targets this same document.
    const long sp = frm->lngTrnId;
    {
        auto g = guard();
        press("CmdEdit");
    }
    reactivate();
    cell(1, kQty, QStringLiteral("6"));

    const WorkContext& c = Ctx();
    const TradeConnections b{db::OpenDatabase(c.strMstDb, db::DbKind::Masters), db::OpenDatabase(c.strTrnDb, db::DbKind::Year),
                             db::OpenDatabase(c.strCompSetDb, db::DbKind::CompSet)};
    SaleDoc edit = Bill(kRavi, {{kSoap, 5, 100}, {kOil, 2, 200}}, QStringLiteral("E"), 1);
    edit.DocId = 161;
    edit.SPId = sp;
    // The other instance reads the stamp of the document as it is now, so its own save is current
    // and lands.
    edit.asRead = trade::DocStamp(*b.trn, sp);
    ASSERT_EQ(SaveSale(b, edit, ExciseInvoiceRules(), {}).status, SaleSaveStatus::Saved);

    // Only the box of the refused save should be recorded.
    boxes.Clear();
    press("CmdSave");
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This bill has been changed since it was shown "
                                                        "(in another window or by another user). "
                                                        "Nothing was saved: please open it again.")});
    EXPECT_FALSE(frm->Saved());
    // The rows are still those the other instance wrote (5 and 2); the window's 6 was never
    // stored.
    EXPECT_EQ(Count("SPDet", QStringLiteral("SPId = ?"), {sp}), 2);
    EXPECT_EQ(Count("SPDet", QStringLiteral("SPId = ? AND Qty IN (5, 2)"), {sp}), 2);
}
