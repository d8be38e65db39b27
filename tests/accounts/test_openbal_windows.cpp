// The opening-balance window and its bill-wise break-up, driven as a user drives them.
#include "OpenBalFixture.h"

#include "accounts/FrmOpenBal.h"
#include "accounts/frmOpBalDEt.h"
#include "common/DocTypes.h"
#include "common/LibFun01.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Modal.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QLocale>
#include <QTest>

namespace {

// The break-up opens from a key of the opener's grid; offscreen, the
// dialog's activation may still be pending when the handler runs.
void activate(QWidget* dlg)
{
    if (QApplication::activeWindow() != dlg) QApplication::setActiveWindow(dlg);
    auto* fg = kit::Find<FlexGrid>(dlg, QStringLiteral("fg"));
    fg->setFocus();
}

QString label(QWidget* w, const char* name) { return kit::Find<QLabel>(w, QString::fromLatin1(name))->text(); }

// Types text into a grid cell: the first key opens the cell's editor, the
// rest goes to the editor, Enter commits.
void typeCell(FlexGrid* fg, int row, int col, const QString& text)
{
    if (QApplication::activeWindow() != fg->window()) QApplication::setActiveWindow(fg->window());
    fg->setFocus();
    fg->setCurrentCell(row, col);
    QTest::keyClick(fg, text.at(0).toLatin1());
    QWidget* ed = QApplication::focusWidget();
    ASSERT_NE(ed, fg) << "no editor opened";
    if (text.size() > 1) QTest::keyClicks(ed, text.mid(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// A date cell of the break-up typed as a person types it: the first key
// opens the picker with that key, Enter takes the date.
void dateCell(FlexGrid* fg, int row, int col, const QDate& d, const char* form)
{
    typeCell(fg, row, col, QLocale::c().toString(d, QString::fromLatin1(form)));
}

struct Bill {
    const char* type;
    const char* pref;
    const char* no;
    QDate date;
    const char* amount;
};

// Fills the break-up's rows from its first empty row on.
void addBills(QWidget* dlg, const std::vector<Bill>& bills)
{
    auto* fg = kit::Find<FlexGrid>(dlg, QStringLiteral("fg"));
    for (const Bill& b : bills) {
        const int row = fg->Rows() - 1;
        typeCell(fg, row, 0, QString::fromLatin1(b.type));
        typeCell(fg, row, 1, QString::fromLatin1(b.pref));
        typeCell(fg, row, 2, QString::fromLatin1(b.no));
        dateCell(fg, row, 3, b.date, "dd-MMM-yyyy");
        dateCell(fg, row, 4, b.date.addDays(30), "ddMMyyyy");
        typeCell(fg, row, 5, QString::fromLatin1(b.amount));
    }
}

class OpenBalWindow : public OpenBalTest {
protected:
    QPointer<FrmOpenBal> frm;

    void SetUp() override
    {
        OpenBalTest::SetUp();
        open();
    }
    void TearDown() override
    {
        if (frm) delete frm.data();
        OpenBalTest::TearDown();
    }
    void open()
    {
        frm = new FrmOpenBal();
        kit::ShowChild(frm);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm));
    }
    FlexGrid* grid() { return frm->Fg; }
    // One opening by code, amount and side; the break-up is answered by onBreakUp (Ok when empty).
    void enterOpening(int row, const QString& code, const QString& amount, const char* drCr,
                      std::function<void(QWidget*)> onBreakUp = {})
    {
        typeCell(grid(), row, 1, code);
        typeCell(grid(), row, 3, amount);
        ModalHandler h([&](QWidget* dlg) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
            activate(dlg);
            if (onBreakUp) onBreakUp(dlg);
            if (dlg->isVisible()) kit::Find<QPushButton>(dlg, QStringLiteral("cmdOk"))->click();
        }, QStringLiteral("frmOpBalDEt"));
        typeCell(grid(), row, 4, QString::fromLatin1(drCr));
        EXPECT_TRUE(h.ran());
    }
    void save()
    {
        boxes.Answers({vb::OK});
        kit::Find<QPushButton>(frm, QStringLiteral("CmdSave"))->click();
    }
};

TEST_F(OpenBalWindow, EmptyYearShowsOneEntryRowAndZeroTotals)
{
    EXPECT_EQ(grid()->Rows(), 2);
    EXPECT_EQ(grid()->TextMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(label(frm, "lblDrTotal"), QStringLiteral("0.00"));
    EXPECT_EQ(label(frm, "lblCrTotal"), QStringLiteral("0.00"));
    EXPECT_EQ(label(frm, "lblOpDiff"), QStringLiteral("0.00 Dr"));
    EXPECT_EQ(label(frm, "lblOpDiffAct"), QStringLiteral("Opening Balance Difference"));
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Account Opening Balance"));
    // The grid, reached as the window opens or by Tab, stands on the code and takes it typed.
    if (QApplication::focusWidget() != grid()) grid()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(grid()->currentColumn(), 1);
    for (QChar c : QStringLiteral("ASHA")) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(grid()->TextMatrix(1, 1), QStringLiteral("ASHA"));
    EXPECT_FALSE(grid()->TextMatrix(1, 2).isEmpty());
}

TEST_F(OpenBalWindow, UserEntersOpeningsWithBillsAndSaves)
{
    enterOpening(1, "asha", "5000", "D", [&](QWidget* dlg) {
        EXPECT_EQ(label(dlg, "lblValActName"), QStringLiteral("Asha Traders"));
        EXPECT_EQ(label(dlg, "lblOpAmt"), QStringLiteral("5000.00"));
        addBills(dlg, {{"Sales Invoice", "S/", "11", d0.addDays(-40), "3000"}, {"Sales Invoice", "S/", "12", d0.addDays(-9), "2000"}});
        EXPECT_EQ(label(dlg, "lblOpAmtTot"), QStringLiteral("5000.00"));
        EXPECT_EQ(label(dlg, "lblDrCr2"), QStringLiteral("Dr"));
        EXPECT_EQ(label(dlg, "lblValOnAct"), QStringLiteral("0.00"));
    });
    EXPECT_EQ(grid()->TextMatrix(1, 2), QStringLiteral("Asha Traders"));
    EXPECT_EQ(grid()->TextMatrix(1, 8), QStringLiteral("1"));
    enterOpening(2, "DEEP", "1200", "C");
    auto* stk = kit::Find<QLineEdit>(frm, QStringLiteral("txtOpStkVal"));
    stk->setText(QStringLiteral("300"));
    EXPECT_EQ(label(frm, "lblDrTotal"), QStringLiteral("5000.00"));
    EXPECT_EQ(label(frm, "lblCrTotal"), QStringLiteral("1200.00"));
    EXPECT_EQ(label(frm, "lblOpDiff"), QStringLiteral("4100.00 Cr"));
    // Nothing is written before Save.
    EXPECT_EQ(num("SELECT COUNT(*) FROM OpBal"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA1"), 0);
    EXPECT_FALSE(trn->InTrans());
    save();
    EXPECT_EQ(boxes.Texts().last(), QStringLiteral("Records Saved."));
    EXPECT_TRUE(frm.isNull() || !frm->isVisible());
    EXPECT_EQ(opAmt(41), 5000.0);
    EXPECT_EQ(opAmt(44), -1200.0);
    EXPECT_EQ(opAmt(13), -4100.0);
    EXPECT_EQ(opAmt(14), 300.0);
    db::Recordset rs = trn->Query("SELECT DocId, DocPref, DocNo, DocDate, DueDate, ActEffect, DocAmt, File1Id, AgA1Ext FROM AgA1 "
                                  "WHERE ActId = 41 ORDER BY DocNo");
    QStringList got;
    while (rs.next()) {
        QStringList f;
        for (int i = 0; i < rs.FieldCount(); ++i) f << rs.Field(i).toString();
        got << f.join('|');
    }
    const QString a = d0.addDays(-40).toString(Qt::ISODate), b = d0.addDays(-9).toString(Qt::ISODate);
    EXPECT_EQ(got, (QStringList{"165|S/|11|" + a + "|" + d0.addDays(-10).toString(Qt::ISODate) + "|1|3000|0|41      ",
                                "165|S/|12|" + b + "|" + d0.addDays(21).toString(Qt::ISODate) + "|1|2000|0|41      "}));
    // Deepak's lump opening went to the bill-wise engine.
    EXPECT_EQ(num("SELECT DocAmt FROM AgA1 WHERE ActId = 44 AND DocId = -1 AND ActEffect = '2'"), 1200.0);
}

TEST_F(OpenBalWindow, AccountTwiceOrUnknownCodeIsRefused)
{
    enterOpening(1, "BALA", "100", "D");
    typeCell(grid(), 2, 1, "bala");
    EXPECT_EQ(boxes.Texts().last(), QStringLiteral("This is account is already selected in row 1"));
    EXPECT_EQ(boxes.Titles().last(), QStringLiteral("Validatino message"));
    auto* box = kit::Find<QLineEdit>(frm, QStringLiteral("txtGrid"));
    EXPECT_TRUE(box->isVisible());
    box->setText(QStringLiteral("NOSUCH"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(boxes.Texts().last(), QStringLiteral("There is no Account with this code!"));
    // Amount before an account.
    box->clear();
    QTest::keyClick(box, Qt::Key_Escape);
    grid()->setFocus();
    grid()->setCurrentCell(2, 3);
    QTest::keyClick(grid(), '5');
    EXPECT_EQ(boxes.Texts().last(), QStringLiteral("Please select the Account first."));
}

// The add-party question opens the account master only for a user who may use it.
TEST_F(OpenBalWindow, AddingAPartyNeedsTheAccountMastersRight)
{
    LogInClerk({QStringLiteral("mnuActStk1")});
    boxes.Answers({vb::Yes, vb::OK});
    typeCell(grid(), 1, 2, QStringLiteral("Navin Stores"));
    ASSERT_EQ(boxes.Texts().size(), 2u) << boxes.Texts().join('|').toStdString();
    EXPECT_TRUE(boxes.Texts()[0].endsWith(QStringLiteral("Do you want to add?")));
    EXPECT_EQ(boxes.Texts()[1], QStringLiteral("You have no right to \"Account Master\". Please ask the super user to grant it."));
    EXPECT_EQ(kit::FindOpen(QStringLiteral("frmActMst")), nullptr);

    Ctx().UserId = -1;
    boxes.Clear();
    boxes.Answers({vb::Yes});
    typeCell(grid(), 1, 2, QStringLiteral("Navin Stores"));
    QWidget* mst = kit::FindOpen(QStringLiteral("frmActMst"));
    ASSERT_NE(mst, nullptr);
    EXPECT_EQ(kit::Find<QLineEdit>(mst, QStringLiteral("txtActName"))->text(), QStringLiteral("NAVIN STORES"));
    delete mst;
}

TEST_F(OpenBalWindow, ClosingWithoutSavingWritesNothingWhileAnotherUserSaves)
{
    enterOpening(1, "ASHA", "700", "D", [&](QWidget* dlg) {
        addBills(dlg, {{"Sales Invoice", "S/", "1", d0, "700"}});
    });
    // Another user saves meanwhile: the year file is not locked by this window.
    {
        db::Connection other(Ctx().strTrnDb);
        db::Transaction t(other);
        other.Execute("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, ActId, ActEffect, DocAmt, "
                      "AgA1Ext) VALUES (900, 1, 1, 0, 67, 'R/', 1, ?, 42, '2', 50, '        ')",
                      {d0});
        t.Commit();
    }
    EXPECT_TRUE(frm->changed());
    boxes.Answers({vb::No});
    frm->close();
    EXPECT_EQ(boxes.Texts().last(), QStringLiteral("Do you want to save the changes?"));
    EXPECT_EQ(num("SELECT COUNT(*) FROM OpBal"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA1"), 1);
    // Cancel keeps the window with its edits.
    open();
    typeCell(grid(), 1, 1, "ASHA");
    boxes.Answers({vb::Cancel});
    frm->close();
    EXPECT_TRUE(frm->isVisible());
}

TEST_F(OpenBalWindow, BreakUpRefusesWrongTotalsAndKeepsSettledBills)
{
    // More, less and the other side are refused; the window stays open.
    enterOpening(1, "ASHA", "5000", "D", [&](QWidget* dlg) {
        addBills(dlg, {{"Sales Invoice", "S/", "1", d0, "3000"}, {"Sales Invoice", "S/", "2", d0, "2500"}});
        kit::Find<QPushButton>(dlg, QStringLiteral("cmdOk"))->click();
        EXPECT_EQ(boxes.Texts().last(), QString::fromLatin1(openbal::kBillsMore));
        EXPECT_TRUE(dlg->isVisible());
        auto* fg = kit::Find<FlexGrid>(dlg, QStringLiteral("fg"));
        typeCell(fg, 2, 5, "1500");
        kit::Find<QPushButton>(dlg, QStringLiteral("cmdOk"))->click();
        EXPECT_EQ(boxes.Texts().last(), QString::fromLatin1(openbal::kBillsLess));
        EXPECT_EQ(label(dlg, "lblValOnAct"), QStringLiteral("500.00"));
        EXPECT_TRUE(dlg->isVisible());
        typeCell(fg, 2, 5, "2000");
    });
    enterOpening(2, "BALA", "1000", "C", [&](QWidget* dlg) {
        addBills(dlg, {{"Sales Invoice", "S/", "3", d0, "1000"}});
        kit::Find<QPushButton>(dlg, QStringLiteral("cmdOk"))->click();
        EXPECT_EQ(boxes.Texts().last(), QString::fromLatin1(openbal::kBillsNotMatching));
        // Taking the type away removes the bill; an empty break-up passes.
        auto* fg = kit::Find<FlexGrid>(dlg, QStringLiteral("fg"));
        fg->setFocus();
        fg->setCurrentCell(1, 0);
        QTest::keyClick(fg, Qt::Key_Space);
        auto* cbo = kit::Find<QComboBox>(dlg, QStringLiteral("cboDocType"));
        cbo->setEditText(QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(fg->Rows(), 2);
    });
    save();
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA1 WHERE ActId = 41"), 2);
    receipt(41, 1, 3500, d0.addDays(3));

    // A settled bill can neither be removed nor lowered below what was settled.
    open();
    const int ashaRow = grid()->TextMatrix(1, 6) == "41" ? 1 : 2;
    ModalHandler h([&](QWidget* dlg) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        activate(dlg);
        auto* fg = kit::Find<FlexGrid>(dlg, QStringLiteral("fg"));
        EXPECT_EQ(fg->Rows(), 4);
        typeCell(fg, 2, 5, "400");
        EXPECT_TRUE(boxes.Texts().last().contains("500.00")) << boxes.Texts().last().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        fg->setFocus();
        fg->setCurrentCell(1, 0);
        QTest::keyClick(fg, Qt::Key_Space);
        kit::Find<QComboBox>(dlg, QStringLiteral("cboDocType"))->setEditText(QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(fg->Rows(), 4);
        EXPECT_TRUE(boxes.Texts().last().contains("cannot be removed")) << boxes.Texts().last().toStdString();
        kit::Find<QPushButton>(dlg, QStringLiteral("cmdOk"))->click();
    }, QStringLiteral("frmOpBalDEt"));
    typeCell(grid(), ashaRow, 4, "D");
    EXPECT_TRUE(h.ran());
}

TEST_F(OpenBalWindow, OpeningSettlesOpenReceiptsInTheBillWiseWindowAtSave)
{
    // Bala paid 300 before the openings were entered: the receipt is on account.
    trn->Execute("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, DueDate, File1Id, GrpId, "
                 "ActId, ActEffect, DocAmt, AgA1Ext) VALUES (1, 1, 1, 0, 67, 'R/', 5, ?, ?, 55, 4, 42, '2', 300, '        ')",
                 {d0.addDays(2), d0.addDays(2)});
    enterOpening(1, "BALA", "1000", "D");
    QStringList seen;
    ModalHandler h([&](QWidget* dlg) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        auto* fg = kit::Find<FlexGrid>(dlg, QStringLiteral("Fg"));
        seen << fg->TextMatrix(1, 2) << fg->TextMatrix(1, 4) << fg->TextMatrix(1, 6);
        // Answered before the save's transaction: the year file is not locked meanwhile.
        EXPECT_FALSE(trn->InTrans());
        kit::Find<QPushButton>(dlg, QStringLiteral("CmdSaveClose"))->click();
    }, QStringLiteral("FrmBilAdjDoc"));
    save();
    EXPECT_TRUE(h.ran());
    EXPECT_EQ(seen, (QStringList{"R/5", "300.00", "300.00"}));
    EXPECT_EQ(num("SELECT AdjAmt FROM AgA2 WHERE AgA1Id = 1 AND ActId = 42"), 300.0);
    EXPECT_EQ(num("SELECT DocAmt FROM AgA1 WHERE ActId = 42 AND DocId = -1"), 700.0);
    EXPECT_EQ(opAmt(42), 1000.0);
}

TEST_F(OpenBalWindow, ClosingAfterAnEditCanSave)
{
    enterOpening(1, "CHIT", "250", "C");
    boxes.Answers({vb::Yes, vb::OK});
    frm->close();
    EXPECT_EQ(boxes.Texts(), (QStringList{"Do you want to save the changes?", "Records Saved."}));
    EXPECT_EQ(opAmt(43), -250.0);
    EXPECT_EQ(opAmt(13), 250.0);
}

// Lets a list that drops down when its box gets the focus open.
void settle()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Picks the item called text in the open list of cbo, as the user does with Enter.
void pickFromList(QComboBox* cbo, const QString& text)
{
    ASSERT_TRUE(cbo->view()->isVisible()) << cbo->objectName().toStdString() << " did not drop down";
    const int i = cbo->findText(text);
    ASSERT_GE(i, 0);
    cbo->view()->setCurrentIndex(cbo->model()->index(i, 0));
    QTest::keyClick(cbo->view(), Qt::Key_Return);
    settle();
}

TEST_F(OpenBalWindow, CellListsDropDownOnTheRowsValueAndAChoiceIsTakenAsEnter)
{
    enterOpening(1, "ASHA", "100", "D");
    auto* cmbAct = kit::Find<QComboBox>(frm, QStringLiteral("cmbAct"));
    auto* cmbDrCr = kit::Find<QComboBox>(frm, QStringLiteral("cmbDrCr"));
    // The account list opens on the row's account.
    if (QApplication::activeWindow() != frm->window()) QApplication::setActiveWindow(frm->window());
    grid()->setFocus();
    grid()->setCurrentCell(1, 2);
    QTest::keyClick(grid(), Qt::Key_Space);
    settle();
    ASSERT_TRUE(cmbAct->view()->isVisible());
    EXPECT_EQ(cmbAct->view()->currentIndex().data().toString(), QStringLiteral("Asha Traders"));
    QTest::keyClick(cmbAct->view(), Qt::Key_Escape);
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // A new row: the name typed goes on into the box while the list follows
    // it; Enter takes the account found. Then the side is chosen from its list.
    grid()->setFocus();
    grid()->setCurrentCell(2, 2);
    QTest::keyClick(grid(), 'B');
    settle();
    ASSERT_TRUE(cmbAct->view()->isVisible());
    QTest::keyClicks(cmbAct->view(), "ala");
    EXPECT_EQ(cmbAct->currentText(), QStringLiteral("Bala"));
    EXPECT_EQ(cmbAct->view()->currentIndex().data().toString(), QStringLiteral("Bala Stores"));
    QTest::keyClick(cmbAct->view(), Qt::Key_Return);
    settle();
    EXPECT_EQ(grid()->TextMatrix(2, 2), QStringLiteral("Bala Stores"));
    EXPECT_EQ(grid()->TextMatrix(2, 6), QStringLiteral("42"));
    EXPECT_EQ(grid()->TextMatrix(2, 1), QStringLiteral("BALA"));
    EXPECT_FALSE(cmbAct->isVisible());
    EXPECT_EQ(grid()->Col(), 3);
    typeCell(grid(), 2, 3, "40");
    grid()->setFocus();
    grid()->setCurrentCell(2, 4);
    QTest::keyClick(grid(), 'D');
    settle();
    ModalHandler h([&](QWidget* dlg) { kit::Find<QPushButton>(dlg, QStringLiteral("cmdOk"))->click(); },
                   QStringLiteral("frmOpBalDEt"));
    pickFromList(cmbDrCr, QStringLiteral("Cr"));
    EXPECT_TRUE(h.ran());   // the side taken from the list offers the break-up, as Enter does
    EXPECT_EQ(grid()->TextMatrix(2, 4), QStringLiteral("Cr"));
    EXPECT_EQ(label(frm, "lblCrTotal"), QStringLiteral("40.00"));
}

TEST_F(OpenBalWindow, BreakUpChecksTheTypeOnLeavingItsBoxAndOnClosing)
{
    enterOpening(1, "ASHA", "500", "D", [&](QWidget* dlg) {
        auto* fg = kit::Find<FlexGrid>(dlg, QStringLiteral("fg"));
        auto* cbo = kit::Find<QComboBox>(dlg, QStringLiteral("cboDocType"));
        // An unknown type cannot be left: the message names it, the box keeps the focus.
        fg->setCurrentCell(1, 0);
        QTest::keyClick(fg, 'Z');
        settle();
        // Typed into the open list, a name no type begins with: Enter looks it up as typed.
        ASSERT_TRUE(cbo->view()->isVisible());
        QTest::keyClicks(cbo->view(), "ed");
        QTest::keyClick(cbo->view(), Qt::Key_Return);
        settle();
        EXPECT_EQ(boxes.Texts().last(), QStringLiteral("The following Document not found in master.") + QChar(13) + "Zed");
        EXPECT_TRUE(cbo->isVisible());
        cbo->setEditText(QStringLiteral("Zed Note"));
        fg->setFocus();
        EXPECT_EQ(boxes.Texts().last(), QStringLiteral("The following document not found in master.") + QChar(13) + "Zed Note");
        EXPECT_EQ(boxes.Titles().last(), QStringLiteral("Informative message"));
        EXPECT_TRUE(cbo->isVisible());
        EXPECT_TRUE(cbo->hasFocus() || cbo->isAncestorOf(QApplication::focusWidget()));
        settle();
        EXPECT_FALSE(cbo->view()->isVisible());   // the focus stayed: the list does not drop again
        EXPECT_TRUE(fg->TextMatrix(1, 7).isEmpty());
        // A known name typed but not committed is written into the cell on leaving.
        cbo->setEditText(QStringLiteral("sales invoice"));
        fg->setFocus();
        EXPECT_FALSE(cbo->isVisible());
        EXPECT_EQ(fg->TextMatrix(1, 0), QStringLiteral("Sales Invoice"));
        EXPECT_EQ(fg->TextMatrix(1, 7), QStringLiteral("165"));
        EXPECT_EQ(fg->TextMatrix(1, 6), QStringLiteral("Dr"));
        EXPECT_EQ(fg->Rows(), 3);
        // Reopened, the list stands on the row's type; a type chosen there is taken.
        fg->setCurrentCell(1, 0);
        QTest::keyClick(fg, Qt::Key_Space);
        settle();
        ASSERT_TRUE(cbo->view()->isVisible());
        EXPECT_EQ(cbo->view()->currentIndex().data().toString(), QStringLiteral("Sales Invoice"));
        pickFromList(cbo, QStringLiteral("Purchase Invoice"));
        EXPECT_EQ(fg->TextMatrix(1, 7), QStringLiteral("170"));
        EXPECT_EQ(fg->Col(), 1);
        // Closed otherwise than by Ok or Cancel, a total above the opening is said once more.
        typeCell(fg, 1, 5, "900");
        const int shown = boxes.Texts().size();
        dlg->close();
        EXPECT_FALSE(dlg->isVisible());
        ASSERT_EQ(boxes.Texts().size(), shown + 1);
        EXPECT_FALSE(boxes.Texts().last().isEmpty());
    });
    // Nothing was handed to the opener.
    EXPECT_TRUE(grid()->TextMatrix(1, 8).isEmpty());
}

TEST_F(OpenBalWindow, GetStockValueReadsOpeningStock)
{
    trn->Execute("CREATE TABLE IF NOT EXISTS OpStk (OpStkId INTEGER PRIMARY KEY, NewId INTEGER, OldId INTEGER, PrdId INTEGER, "
                 "DocId INTEGER, Qty REAL, Rate REAL, TaxType TEXT, TaxRate REAL)");
    trn->Execute("INSERT INTO OpStk (NewId, OldId, PrdId, DocId, Qty, Rate) VALUES (1, 1, 1, 99, 3, 50)");
    kit::Find<QPushButton>(frm, QStringLiteral("cmdGetStkVal"))->click();
    EXPECT_EQ(kit::Find<QLineEdit>(frm, QStringLiteral("txtOpStkVal"))->text(), QStringLiteral("150"));
    EXPECT_EQ(label(frm, "lblOpDiff"), QStringLiteral("150.00 Cr"));
}

} // namespace

TEST_F(OpenBalWindow, PrintShowsTheRegisterModallyOverTheWindow)
{
    bool modal = false;
    ModalHandler h(
        [&](QWidget* dlg) {
            modal = dlg->isModal() && dlg->isWindow() && dlg->parentWidget() == frm.data();
            kit::Find<QPushButton>(dlg, QStringLiteral("cmdClose"))->click();
        },
        QStringLiteral("RptOpBal"));
    kit::Find<QPushButton>(frm, QStringLiteral("CmdPrint"))->click();
    EXPECT_TRUE(h.ran());
    EXPECT_TRUE(modal);
    EXPECT_EQ(kit::FindOpen(QStringLiteral("RptOpBal")), nullptr);
}

TEST_F(OpenBalWindow, RegisterPreviewFromPrintComesUpOverTheRegisterAndCanBeUsed)
{
    QPointer<QWidget> preview;
    bool registerWaits = false;
    ModalHandler h(
        [&](QWidget* dlg) {
            kit::Find<QPushButton>(dlg, QStringLiteral("cmdOk"))->click();
            QApplication::processEvents();
            preview = QApplication::activeModalWidget();
            registerWaits = preview && preview != dlg && preview->inherits("reportui::ReportPreview") && preview->isVisible();
            if (preview) QTest::keyClick(preview, Qt::Key_Escape);
            QApplication::processEvents();
            // Back at the register, which closes as before.
            EXPECT_EQ(QApplication::activeModalWidget(), dlg);
            kit::Find<QPushButton>(dlg, QStringLiteral("cmdClose"))->click();
        },
        QStringLiteral("RptOpBal"));
    kit::Find<QPushButton>(frm, QStringLiteral("CmdPrint"))->click();
    EXPECT_TRUE(h.ran());
    EXPECT_TRUE(registerWaits);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(preview.isNull());
}

// A supplier's opening bill entered as a "Purchase Bill" of the shipped
// document list is a credit: the break-up takes it and the bill is saved
// on the supplier's side. A file that still names the purchase bill under
// document 12 (a purchase return, a debit) is mended as it is opened.
TEST_F(OpenBalWindow, SupplierOpeningBillAsAPurchaseBillOfTheShippedListIsACredit)
{
    // The shipped list, as an older file had it.
    datSet->Execute("DELETE FROM FrmtList");
    datSet->Execute("PRAGMA user_version = 0");
    db::EnsureSchema(*datSet, db::DbKind::DatSet);
    datSet->Execute("UPDATE FrmtList SET DocId = 12 WHERE FrmtListId = 37");
    datSet->Execute("UPDATE FormList SET DocId = 12 WHERE FormListId = 7");
    datSet->Execute("PRAGMA user_version = 0");
    db::EnsureSchema(*datSet, db::DbKind::DatSet);
    auto dsNum = [&](const char* sql) { return datSet->Query(QString::fromLatin1(sql)).Field(0).toDouble(); };
    EXPECT_EQ(dsNum("SELECT DocId FROM FrmtList WHERE DocName = 'Purchase Bill'"), 170.0);
    EXPECT_EQ(dsNum("SELECT DocId FROM FormList WHERE FormUsrName = 'Purchase Bill'"), 170.0);
    // Every name of the list is a document id of its kind: a purchase
    // document credits the party, a sale debits it.
    EXPECT_EQ(GetDocActEff(170), 2);
    EXPECT_EQ(dsNum("SELECT COUNT(*) FROM FrmtList WHERE DocName LIKE '%Purchase%' AND DocId = 12"), 0.0);
    delete frm.data();
    open();

    enterOpening(1, "DEEP", "1800", "C", [&](QWidget* dlg) {
        auto* fg = kit::Find<FlexGrid>(dlg, QStringLiteral("fg"));
        // The list of types, over the narrow cell, shows each name whole.
        auto* cbo = kit::Find<QComboBox>(dlg, QStringLiteral("cboDocType"));
        fg->setCurrentCell(1, 0);
        QTest::keyClick(fg, Qt::Key_Space);
        settle();
        ASSERT_TRUE(cbo->view()->isVisible());
        EXPECT_GE(cbo->findText(QStringLiteral("Excise Sales Invoice")), 0);
        EXPECT_LE(cbo->view()->sizeHintForColumn(0), cbo->view()->viewport()->width());
        QTest::keyClick(cbo->view(), Qt::Key_Escape);
        settle();
        addBills(dlg, {{"Purchase Bill", "P/", "77", d0.addDays(-20), "1800"}});
        EXPECT_EQ(fg->TextMatrix(1, 0), QStringLiteral("Purchase Bill"));
        EXPECT_EQ(fg->TextMatrix(1, 6), QStringLiteral("Cr"));
        EXPECT_EQ(label(dlg, "lblDrCr2"), QStringLiteral("Cr"));
        kit::Find<QPushButton>(dlg, QStringLiteral("cmdOk"))->click();
        EXPECT_FALSE(dlg->isVisible());
    });
    EXPECT_FALSE(boxes.Texts().contains(QString::fromLatin1(openbal::kBillsNotMatching)));
    save();
    EXPECT_EQ(boxes.Texts().last(), QStringLiteral("Records Saved."));
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA1 WHERE ActId = 44 AND DocId = 170 AND DocPref = 'P/' AND DocNo = 77 "
                  "AND ActEffect = '2' AND DocAmt = 1800"), 1.0);
}

// Openings typed for Esha (5,000.00 Dr) and Farid (2,500.00 Cr) while another
// window deleted both accounts: the save is refused, naming the first, and
// nothing is written (it was saved on no account, with a bill-wise row, and
// showed back as a row with no code or name).
TEST_F(OpenBalWindow, AccountsDeletedMeanwhileRefuseTheSave)
{
    mst->Execute("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) VALUES "
                 "(45, 1, 1, 'Esha', 4, 'ESHA'), (46, 1, 1, 'Farid', 5, 'FARID')");
    enterOpening(1, "ESHA", "5000", "D");
    enterOpening(2, "FARID", "2500", "C");
    auto other = db::OpenDatabase(Ctx().strMstDb, db::DbKind::Masters);
    other->Execute("DELETE FROM ActMst WHERE ActId IN (45, 46)");
    boxes.Clear();
    save();
    ASSERT_FALSE(boxes.Texts().isEmpty());
    EXPECT_EQ(boxes.Texts().first(),
              QStringLiteral("The opening balances are not saved.") + QChar(13) +
                  QStringLiteral("Can't save. The account of line 1, Esha (account 45), is no longer in the masters: it was "
                                 "deleted meanwhile, in another window or by another user. Nothing has been saved."));
    EXPECT_EQ(num("SELECT COUNT(*) FROM OpBal"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA1"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM AgA2"), 0);
}
