// Two instances on one year file, written the way the faults were met: a
// window still showing a bill another instance deleted or changed, and a
// base deleted while an invoice is made from it. The other instance works
// through its own connections.
#include "sales/SaleFixture.h"
#include "sales/Sales165Window.h"
#include "platform/db/Schema.h"
#include "sales/SaleRead.h"
#include "sales/TradeTables.h"

using namespace sales;

namespace {

// The other instance's connections to the same files.
TradeConnections otherInstance()
{
    const WorkContext& c = Ctx();
    return {db::OpenDatabase(c.strMstDb, db::DbKind::Masters), db::OpenDatabase(c.strTrnDb, db::DbKind::Year),
            db::OpenDatabase(c.strCompSetDb, db::DbKind::CompSet)};
}

class TwoInstances : public Sales165Window, public SaleData {
protected:
    void SetUp() override
    {
        Sales165Window::SetUp();
        ClearEditDeletePassword();
    }
    std::unique_ptr<ModalHandler> settle()
    {
        return SaveAndCloseBillWise();
    }
    void press(const char* name)
    {
        {
            auto g = guard();
            auto s = settle();
            QTest::mouseClick(w<QPushButton>(name), Qt::LeftButton);
        }
        reactivate();
    }
    void show(const char* prefix, const char* no)
    {
        box("TxtDocPrefix")->setText(QString::fromLatin1(prefix));
        type(box("txtDocNo"), QString::fromLatin1(no));
    }
    long saved(const TradeConnections& cn, const SaleDoc& d)
    {
        const SaleSaveOutcome o = SaveSale(cn, d, Rules(), vchr::AcceptProposal);
        EXPECT_EQ(o.status, SaleSaveStatus::Saved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
        return o.spId;
    }
    // What a bill holds: its party, the amount of its voucher and its lines.
    QString held(long spId)
    {
        const SaleRows r = ReadSaleRows(trn(), spId, 165);
        return QString::number(Num(QStringLiteral("SELECT Act1Id FROM SP WHERE SPId = ?"), {spId})) + QLatin1Char('|') +
               QString::number(Num(QStringLiteral("SELECT DocAmt FROM File1 WHERE File1Id = ?"), {r.file1Id})) + QLatin1Char('|') +
               lines(spId);
    }
    QString lines(long spId)
    {
        QStringList out;
        db::Recordset rs = trn().Query(QStringLiteral("SELECT PrdId, Qty FROM SPDet WHERE SPId = ? ORDER BY SrNo"), {spId});
        while (rs.next()) out << QString::number(rs.Field(0).toLongLong()) + QLatin1Char('x') + QString::number(rs.Field(1).toDouble());
        return out.join(QLatin1Char(','));
    }
};

} // namespace

// Window A shows bill 1; B deletes it and saves another party's bill under
// the same number. B's bill takes a new key, and A's Delete and Edit say
// the bill is gone and leave B's bill as it is.
TEST_F(TwoInstances, AStaleWindowNeverReachesTheBillSavedAfterTheOneItShows)
{
    const long first = saved(SharedTradeConnections(), Bill(kRavi, {{kSoap, 2, 300}}));
    open();
    show("A", "1");
    ASSERT_EQ(frm->lngTrnId, first);

    const TradeConnections b = otherInstance();
    ASSERT_TRUE(DeleteSale(b, first, Rules()));
    const long other = saved(b, Bill(kMohan, {{kOil, 1, 100}}));
    EXPECT_GT(other, first);
    ASSERT_EQ(held(other), QStringLiteral("42|100|2x1"));

    boxes.Answer(vb::Yes);
    press("CmdDelete");
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Can't delete. Somebody else has deleted this record."));
    press("CmdEdit");
    cell(1, kQty, QStringLiteral("3"));
    boxes.Clear();
    press("CmdSave");
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Can't save. Somebody else has deleted this record.")});
    EXPECT_EQ(Count("SP"), 1);
    EXPECT_EQ(held(other), QStringLiteral("42|100|2x1"));
    EXPECT_EQ(Count("AgA1", QStringLiteral("DocId = 165 AND ActId = ?"), {kRavi}), 0);
}

// A shows bill "soap 2"; B edits it to "soap 5, oil 2". A's edit of what it
// showed is refused and B's bill stays; shown again, A's edit goes through.
// A's Delete of a bill changed since it was shown is refused alike.
TEST_F(TwoInstances, AStaleEditOrDeleteIsRefused)
{
    const long sp = saved(SharedTradeConnections(), Bill(kRavi, {{kSoap, 2, 50}}));
    open();
    show("A", "1");
    press("CmdEdit");
    cell(1, kQty, QStringLiteral("3"));

    const TradeConnections b = otherInstance();
    SaleDoc edit = Bill(kRavi, {{kSoap, 5, 50}, {kOil, 2, 200}});
    edit.SPId = sp;
    edit.asRead = trade::DocStamp(*b.trn, sp);
    saved(b, edit);

    boxes.Clear();
    press("CmdSave");
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This bill has been changed since it was shown "
                                                        "(in another window or by another user). "
                                                        "Nothing was saved: please open it again.")});
    EXPECT_FALSE(frm->Saved());
    EXPECT_EQ(held(sp), QStringLiteral("41|650|1x5,2x2"));

    frm->CmdCancel_Click();
    show("A", "1");
    edit.asRead = trade::DocStamp(*b.trn, sp);
    saved(b, edit);   // saved once more meanwhile, the same figures
    boxes.Answer(vb::Yes);
    press("CmdDelete");
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("This bill has been changed since it was shown "
                                                 "(in another window or by another user). "
                                                 "It was not deleted: please open it again."));
    EXPECT_EQ(Count("SP"), 1);

    frm->CmdCancel_Click();
    show("A", "1");
    press("CmdEdit");
    cell(1, kQty, QStringLiteral("3"));
    boxes.Clear();
    press("CmdSave");
    EXPECT_TRUE(frm->Saved()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines(sp), QStringLiteral("1x3,2x2"));
}

// A is making an invoice from a base (another bill) that B deletes; B then
// saves another party's bill, whose base row takes a new key. A's save is
// refused and the other party's base is not consumed.
TEST_F(TwoInstances, AnInvoiceFromABaseDeletedMeanwhileNeverConsumesAnotherParty)
{
    LinkDef(1, 165, 165);
    const long base = saved(SharedTradeConnections(), Bill(kRavi, {{kSoap, 4, 50}}));
    const long lnk = static_cast<long>(Num(QStringLiteral("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ?"), {base}));
    ASSERT_GT(lnk, 0);
    SaleDoc fromBase = Bill(kRavi, {{kSoap, 4, 50}}, QStringLiteral("A"), 2);
    fromBase.hdr.SttsId = QStringLiteral("2");
    fromBase.AgQDefId = 1;
    fromBase.lines[0].LnkNew1Id = lnk;

    const TradeConnections b = otherInstance();
    ASSERT_TRUE(DeleteSale(b, base, Rules()));
    const long other = saved(b, Bill(kMohan, {{kSoap, 3, 50}}, QStringLiteral("A"), 1));
    const long otherLnk = static_cast<long>(Num(QStringLiteral("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ?"), {other}));
    EXPECT_GT(otherLnk, lnk);

    boxes.Clear();
    EXPECT_EQ(Save(fromBase).status, SaleSaveStatus::Failed);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Can't Save. Some problem occured while saving."));
    EXPECT_EQ(Count("SP"), 1);
    EXPECT_EQ(Count("LnkTrn2"), 0);
}
