// Editing and deleting a shown purchase bill as a person does: the
// edit/delete password, a bill made from links, the link definitions that
// keep a consumed bill, the confirmation, and the deletion of the bill
// with all it produced while the browse list stays open.
#include "purchase/PurchaseFixture.h"
#include "purchase/PurchaseSave.h"
#include "platform/db/Schema.h"
#include "sales/SaleFixture.h"
#include "sales/TradeTables.h"
#include "shell/UserAdmin.h"

#include <QDateEdit>
#include <QPushButton>

using namespace purchase;
using namespace sales;

namespace {

template <class W>
class EditDelete : public PurchaseWindow<W>, public SaleData {
protected:
    using Base = PurchaseWindow<W>;
    using Base::boxes;
    using Base::frm;
    using Base::w;

    void SetUp() override
    {
        Base::SetUp();
        // No edit/delete password: the guard is passed with OK.
        ClearEditDeletePassword();
    }
    static TDSBlock tds(const char* amount)
    {
        TDSBlock t;
        t.f[0] = QStringLiteral("2");
        t.f[1] = QString::fromLatin1(amount);
        return t;
    }
    // Bill P/no of Mohan saved through the engine in the window's layout.
    long saved(long long no, const std::vector<SaleLineSpec>& lines, const TDSBlock& t = {}, const char* upStk = "1")
    {
        SaleDoc d = Bill(Base::kMohan, lines, QStringLiteral("P"), no);
        d.hdr.UpStk = QString::fromLatin1(upStk);
        const bool full = std::is_same_v<W, frmPur170EX>;
        const SaleSaveOutcome o = SavePurchase(SharedTradeConnections(), d, full ? Layout::Full : Layout::Second, t);
        EXPECT_EQ(o.status, SaleSaveStatus::Saved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
        return o.spId;
    }
    // The window opened on a saved bill.
    void show(long sp)
    {
        W::Frm_lngTrnId = sp;
        this->open();
        ASSERT_EQ(frm->lngTrnId, sp);
        boxes.Clear();
    }
    void press(const char* name) { QTest::mouseClick(this->template w<QPushButton>(name), Qt::LeftButton); }
    bool on(const char* name) { return w(name)->isEnabled(); }
    // The password dialog answered with a typed password and OK.
    static std::unique_ptr<ModalHandler> password(const QString& typed)
    {
        return std::make_unique<ModalHandler>(
            [typed](QWidget* d) {
                QTest::keyClicks(kit::Find<QLineEdit>(d, QStringLiteral("txtPassword")), typed);
                QTest::mouseClick(kit::Find<QPushButton>(d, QStringLiteral("cmdOK")), Qt::LeftButton);
            },
            QStringLiteral("frmEdtDelPass"));
    }
    double count(const char* table, const QString& where = QString(), const db::Params& p = {})
    {
        return this->num(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table) +
                             (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                         p);
    }
    // One link definition with the purchase bill as its base; consumed: a later document used the bill.
    void baseRule(long sp, const char* baseEdit, bool consumed)
    {
        Ctx().cnMst2->Execute(QStringLiteral("DELETE FROM AgQDef"));
        Ctx().cnTrn->Execute(QStringLiteral("DELETE FROM LnkTrn2"));
        Ctx().cnMst2->Execute(QStringLiteral("INSERT INTO AgQDef (AgQDefId, NewId, LinkName, DocType1, DocId1, DocType2, DocId2, BaseEdit) "
                                             "VALUES (1, 1, 'Bill to debit note', '1', 170, '1', 165, ?)"),
                              {QString::fromLatin1(baseEdit)});
        if (consumed)
            Ctx().cnTrn->Execute(QStringLiteral("INSERT INTO LnkTrn2 (LnkTrn1Id, AgQDefId, DocType, TrnId) VALUES (90, 1, '1', ?)"), {sp});
    }
    // Another instance of the program: its own connections to the same files.
    static TradeConnections otherInstance()
    {
        const WorkContext& c = Ctx();
        return {db::OpenDatabase(c.strMstDb, db::DbKind::Masters), db::OpenDatabase(c.strTrnDb, db::DbKind::Year),
                db::OpenDatabase(c.strCompSetDb, db::DbKind::CompSet)};
    }
    Layout layout() const { return std::is_same_v<W, frmPur170EX> ? Layout::Full : Layout::Second; }
    QString lines(long sp)
    {
        QStringList out;
        db::Recordset rs = Ctx().cnTrn->Query(QStringLiteral("SELECT PrdId, Qty FROM SPDet WHERE SPId = ? ORDER BY SrNo"), {sp});
        while (rs.next()) out << QString::number(rs.Field(0).toLongLong()) + QLatin1Char('x') + QString::number(rs.Field(1).toDouble());
        return out.join(QLatin1Char(','));
    }
    // Window A shows a bill another instance deletes, then saves another
    // party's bill under the same number: that one takes a new key and A's
    // Delete leaves it. A shows a bill "soap 2" that another instance edits
    // to "soap 5, oil 2": A's edit of what it showed is refused.
    void staleWindowRefused()
    {
        const TradeConnections b = otherInstance();
        const long first = saved(1, {{Base::kSoap, 2, 100}});
        show(first);
        ASSERT_TRUE(DeletePurchase(b, first, layout()));
        SaleDoc other = Bill(Base::kRavi, {{Base::kOil, 1, 250}}, QStringLiteral("P"), 1);
        const SaleSaveOutcome o = SavePurchase(b, other, layout());
        ASSERT_EQ(o.status, SaleSaveStatus::Saved);
        EXPECT_GT(o.spId, first);
        boxes.Answer(vb::Yes);
        this->pastGuard("CmdDelete");
        EXPECT_EQ(boxes.Last()->text, QStringLiteral("Can't delete. Somebody else has deleted this record."));
        EXPECT_EQ(count("SP"), 1);
        EXPECT_EQ(lines(o.spId), QStringLiteral("2x1"));

        const long sp = saved(2, {{Base::kSoap, 2, 100}});
        show(sp);
        this->pastGuard("CmdEdit");
        this->type(this->box("TxtBillNo"), QStringLiteral("B-9"));
        this->template w<QDateEdit>("DTPBillDate")->setDate(this->template w<QDateEdit>("DTPDate")->date());
        SaleDoc edit = Bill(Base::kMohan, {{Base::kSoap, 5, 100}, {Base::kOil, 2, 250}}, QStringLiteral("P"), 2);
        edit.SPId = sp;
        edit.asRead = trade::DocStamp(*b.trn, sp);
        ASSERT_EQ(SavePurchase(b, edit, layout()).status, SaleSaveStatus::Saved);
        boxes.Clear();
        press("CmdSave");
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This bill has been changed since it was shown "
                                                            "(in another window or by another user). "
                                                            "Nothing was saved: please open it again.")});
        EXPECT_EQ(lines(sp), QStringLiteral("1x5,2x2"));
        EXPECT_EQ(this->num(QStringLiteral("SELECT COUNT(*) FROM SP WHERE BillNo = 'B-9'")), 0);
    }
};

using FullEdit = EditDelete<frmPur170EX>;
using SecondEdit = EditDelete<frmPur170DCL>;

} // namespace

TEST_F(FullEdit, TheGuardRefusesAWrongPasswordAndEditUnlocksTheBillWithItsOwnNumber)
{
    const long sp = saved(1, {{kSoap, 10, 100}}, tds("20"));
    users::SetEdtDelPassword(*Ctx().cnSysDb, 1, QStringLiteral("open sesame"), db::Shown::AsStoredNow());
    show(sp);
    // A wrong password: the guard's message only; nothing unlocked, nothing deleted.
    for (const char* button : {"CmdEdit", "CmdDelete"}) {
        SCOPED_TRACE(button);
        boxes.Clear();
        {
            auto g = password(QStringLiteral("sesame"));
            press(button);
            EXPECT_TRUE(g->ran());
        }
        this->reactivate();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Last()->text, QStringLiteral("Sorry your passward for Edit / Delete is not correct!"));
        EXPECT_EQ(boxes.Last()->icon(), vb::Critical);
        EXPECT_FALSE(on("CmdSave"));
        EXPECT_FALSE(on("TxtParty"));
        EXPECT_EQ(count("SP"), 1);
    }
    // The dialog closed without OK: no message at all.
    boxes.Clear();
    {
        ModalHandler closed([](QWidget* d) { qobject_cast<QDialog*>(d)->reject(); }, QStringLiteral("frmEdtDelPass"));
        press("CmdEdit");
        EXPECT_TRUE(closed.ran());
    }
    this->reactivate();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_FALSE(on("CmdSave"));

    // The right password: the bill unlocked under its own number, the numbering locked.
    box("TxtDocNo")->setText(QStringLiteral("7"));
    {
        auto g = password(QStringLiteral("open sesame"));
        press("CmdEdit");
        EXPECT_TRUE(g->ran());
    }
    this->reactivate();
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(box("TxtDocNo")->text(), QStringLiteral("1"));
    EXPECT_EQ(box("TxtDocPrefix")->text(), QStringLiteral("P"));
    for (const char* c : {"CmdSave", "TxtParty", "CboParty", "TxtBillNo", "txtTDSVal", "Fg"}) EXPECT_TRUE(on(c)) << c;
    for (const char* c : {"cmdUp", "cmdDown", "CmdNew", "CmdEdit", "CmdDelete", "CmdSearch", "CmdPrint", "TxtDocPrefix", "TxtDocNo", "CmdLink"})
        EXPECT_FALSE(on(c)) << c;
    EXPECT_EQ(QApplication::focusWidget(), box("TxtDueDays"));
    EXPECT_FALSE(frm->IsNewBill());
    EXPECT_FALSE(list("CboPrd")->isVisible());
}

TEST_F(FullEdit, EachLinkRuleOfAConsumedBillDecidesEditAndDelete)
{
    const long sp = saved(1, {{kSoap, 10, 100}});
    struct Case { const char* baseEdit; bool consumed, edit, del; };
    const Case cases[] = {
        {"0", true, true, true}, {"1", true, true, false}, {"2", true, false, true}, {"4", true, false, false},
        {"4", false, true, true},   // not yet consumed: whatever the rule says
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.baseEdit) + (c.consumed ? " consumed" : " unused"));
        baseRule(sp, c.baseEdit, c.consumed);
        show(sp);
        {
            auto g = this->guard();
            press("CmdEdit");
            EXPECT_EQ(g->ran(), c.edit);
        }
        this->reactivate();
        if (c.edit) {
            EXPECT_TRUE(boxes.Shown().empty());
            EXPECT_TRUE(on("CmdSave"));
            // A consumed bill keeps its party.
            EXPECT_EQ(on("TxtParty"), !c.consumed);
            EXPECT_EQ(on("CboParty"), !c.consumed);
            EXPECT_TRUE(on("DTPDate"));
        } else {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Last()->text, QStringLiteral("In Link defination it is defined that it can not be Edited."));
            EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
            EXPECT_EQ(boxes.Last()->icon(), vb::Information);
            EXPECT_FALSE(on("CmdSave"));
        }

        show(sp);
        if (c.del) boxes.Answer(vb::No);
        {
            auto g = this->guard();
            press("CmdDelete");
            EXPECT_TRUE(g->ran());
        }
        this->reactivate();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        if (c.del) {
            EXPECT_EQ(boxes.Last()->text, QStringLiteral("Are you sure to delete the bill?"));
            EXPECT_EQ(boxes.Last()->buttons(), vb::YesNo);
            EXPECT_EQ(boxes.Last()->icon(), vb::Question);
        } else {
            EXPECT_EQ(boxes.Last()->text, QStringLiteral("In Link defination it is defined that it can not be Deleted."));
            EXPECT_EQ(boxes.Last()->icon(), vb::Critical);
        }
        // Answered No or refused: the bill stays shown with its rows.
        EXPECT_EQ(frm->lngTrnId, sp);
        EXPECT_EQ(count("SP"), 1);
        EXPECT_EQ(count("File1"), 1);
    }
}

TEST_F(SecondEdit, AConsumedBillEditedKeepsItsPartyAndItsDate)
{
    const long sp = saved(1, {{kSoap, 10, 100}});
    baseRule(sp, "1", true);
    show(sp);
    this->pastGuard("CmdEdit");
    EXPECT_TRUE(on("CmdSave"));
    for (const char* c : {"TxtParty", "CboParty", "DTPDate"}) EXPECT_FALSE(on(c)) << c;
    EXPECT_TRUE(on("TxtBillNo"));
}

TEST_F(FullEdit, DeleteRemovesEachBillWithAllItProducedAndRereadsTheBrowseList)
{
    // Bill 1 with a TDS journal, offered as a base; bill 2 made from links, without stock movement.
    Ctx().cnMst2->Execute(QStringLiteral("INSERT INTO AgQDef (AgQDefId, NewId, LinkName, DocType1, DocId1, DocType2, DocId2, BaseEdit) "
                                         "VALUES (1, 1, 'Bill to debit note', '1', 170, '1', 165, '0')"));
    const long a = saved(1, {{kSoap, 10, 100, 10}, {kOil, 2, 250}}, tds("20"));
    const long b = saved(2, {{kOil, 1, 250}}, {}, "2");
    Ctx().cnTrn->Execute(QStringLiteral("UPDATE SP SET SttsId = '2' WHERE SPId = ?"), {b});
    const long lnk = PurchaseData::insert(QStringLiteral("LnkTrn1"), {{"DocType", QStringLiteral("1")}, {"TrnId", static_cast<long long>(b)}});
    PurchaseData::insert(QStringLiteral("LnkTrn2"), {{"LnkTrn1Id", static_cast<long long>(lnk)}, {"DocType", QStringLiteral("1")}, {"TrnId", 555}});
    PurchaseData::insert(QStringLiteral("LnkTrn3"), {{"LnkTrn1Id", static_cast<long long>(lnk)}, {"PrdId", 2}, {"Qty", 1}});
    const double sf2 = count("SF2"), ex1 = count("EX1"), file1 = count("File1");
    ASSERT_EQ(count("System"), 1);
    ASSERT_EQ(count("SF1"), 1);

    this->open();
    box("TxtDocPrefix")->setText(QStringLiteral("P"));
    box("TxtDocNo")->setText(QStringLiteral("1"));
    frm->cmdUp_Click();   // the browse list opened, on bill 2
    ASSERT_EQ(frm->lngTrnId, b);
    // Deleted: its lines, voucher, excise row and link rows, nothing of bill 1's stock.
    boxes.Answer(vb::Yes);
    this->pastGuard("CmdDelete");
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("Are you sure to delete the bill?"));
    EXPECT_EQ(count("SP"), 1);
    EXPECT_EQ(count("SPDet", QStringLiteral("SPId = ?"), {b}), 0);
    EXPECT_EQ(count("EX1"), ex1 - 1);
    EXPECT_EQ(count("File1"), file1 - 1);
    EXPECT_EQ(count("MdlsDefM", QStringLiteral("MdlFrTrnId = ?"), {b}), 0);
    for (const char* t : {"LnkTrn1", "LnkTrn2", "LnkTrn3"}) EXPECT_EQ(count(t), 0) << t;
    EXPECT_EQ(count("SF1"), 1);
    EXPECT_EQ(count("SF2"), sf2);
    EXPECT_EQ(count("System"), 1);
    // The window idle, the browse list read again: Up shows bill 1.
    EXPECT_EQ(frm->lngTrnId, 0);
    EXPECT_TRUE(box("TxtDocNo")->text().isEmpty());
    EXPECT_TRUE(label("LblNet").isEmpty());
    EXPECT_FALSE(on("CmdEdit"));
    EXPECT_FALSE(on("CmdDelete"));
    EXPECT_EQ(QApplication::focusWidget(), box("TxtDocPrefix"));
    frm->cmdUp_Click();
    ASSERT_EQ(frm->lngTrnId, a);

    // A failing statement: the message, every row kept, the bill still shown.
    Ctx().cnTrn->Execute(QStringLiteral("CREATE TEMP TRIGGER boom BEFORE DELETE ON System BEGIN SELECT RAISE(ABORT, 'locked drive'); END"));
    boxes.Clear();
    boxes.Answer(vb::Yes);
    this->pastGuard("CmdDelete");
    Ctx().cnTrn->Execute(QStringLiteral("DROP TRIGGER boom"));
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("(Deleting): locked drive"))) << boxes.Last()->text.toStdString();
    EXPECT_EQ(frm->lngTrnId, a);
    for (const char* t : {"SP", "SP1", "SF1", "System", "LnkNew1"}) EXPECT_EQ(count(t), 1) << t;
    EXPECT_EQ(count("File1"), 2);   // the bill's voucher and its TDS journal

    // Deleted at last: nothing of it is left, and the emptied list says so.
    boxes.Clear();
    boxes.Answer(vb::Yes);
    this->pastGuard("CmdDelete");
    for (const char* t : {"SP", "SPDet", "SP1", "SF1", "SF2", "EX1", "File1", "File2", "MdlsDefM", "System", "LnkNew1", "LnkNew2"})
        EXPECT_EQ(count(t), 0) << t;
    boxes.Clear();
    frm->cmdUp_Click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("No records"));
}

TEST_F(FullEdit, AStaleWindowNeitherDeletesANewerBillNorOverwritesAnotherUsersEdit) { staleWindowRefused(); }
TEST_F(SecondEdit, AStaleWindowNeitherDeletesANewerBillNorOverwritesAnotherUsersEdit) { staleWindowRefused(); }
