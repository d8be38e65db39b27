// The receipt voucher window driven as a user drives it.
#include "platform/ui/WindowRegistry.h"
#include "vouchers/frmRecVchrWP.h"
#include "vouchers/WindowFixture.h"

#include <QDialog>
#include <QRadioButton>

namespace {

// Stands in for the voucher print dialog: records each print and how.
class FakePrintDialog : public QDialog {
    Q_OBJECT
public:
    // Each record holds the context's document id, print transaction id and amount in words as
    // they stand when OK is invoked, plus the names of the checked option buttons joined by "+".
    struct Print { int doc; long id; QString words; QString options; };
    // The dialog deletes itself on close, so its records are kept in a static list; SetUp clears
    // it because statics outlive each test in this binary.
    static inline std::vector<Print> prints;
    // Counts calls to exec, the only path that would show the dialog for the user to choose.
    static inline int shown = 0;
    FakePrintDialog()
    {
        // The same object name the registry key uses, so a window asking for the dialog by name
        // gets this class.
        setObjectName(QStringLiteral("RptVoucherWP"));
        // Deleted on close, so each print starts from a fresh dialog with no option checked.
        setAttribute(Qt::WA_DeleteOnClose);
        // Only the five option buttons whose state a caller sets are built; there is no OK button
        // or group box.
        for (const char* n : {"optScreen", "optPrinter", "optFile", "optTextMode", "optWinMode"}) {
            auto* b = new QRadioButton(this);
            // Not auto-exclusive, so an output and a mode can both stay checked, e.g. optPrinter
            // with optTextMode.
            b->setAutoExclusive(false);
            b->setObjectName(QString::fromLatin1(n));
        }
    }
    // Invokable so a caller holding only a QWidget can run OK by name through the meta-object
    // system.
    Q_INVOKABLE void CmdOk_Click()
    {
        QString opts;
        // Walks the children in the order findChildren returns them. Printer and text mode checked
        // gives "optPrinter+optTextMode", the form F12AndPrintModes compares against.
        for (auto* b : findChildren<QRadioButton*>())
            if (b->isChecked()) opts += (opts.isEmpty() ? QString() : QStringLiteral("+")) + b->objectName();
        prints.push_back({Ctx().intRptDocId, Ctx().lngPrnTrnId, Ctx().strAmtWords, opts});
    }
    // Returns Rejected at once without an event loop, so a mode that asks the user is counted here
    // instead of blocking the test.
    int exec() override
    {
        ++shown;
        return QDialog::Rejected;
    }
};

class ReceiptWindow : public WindowTest<frmRecVchrWP> {
protected:
    void SetUp() override
    {
        // Both statics are reset before the window opens, so counts from an earlier test cannot
        // leak in.
        FakePrintDialog::prints.clear();
        FakePrintDialog::shown = 0;
        // Registered before the base SetUp, so anything opened under the dialog's name during the
        // test gets this class.
        kit::RegisterWindow(QStringLiteral("RptVoucherWP"), [] { return static_cast<QWidget*>(new FakePrintDialog); });
        WindowTest::SetUp();
    }
    void setPrintMode(const char* digit)
    {
        // Deletes every DocSet row first, so the single row inserted next is the only print
        // setting there is.
        Ctx().cnCompSet->Execute(QStringLiteral("DELETE FROM DocSet"));
        // 41 zeros and then the digit, so the mode sits in the 42nd character. For example "3"
        // gives a 42-character string ending in 3, which the loop below expects to go to the
        // printer in text mode.
        Ctx().cnCompSet->Execute(QStringLiteral("INSERT INTO DocSet (DocSetId, NewId, DocId, Set1) VALUES (1, 1, 67, ?)"),
                                 {QString(41, QLatin1Char('0')) + QString::fromLatin1(digit)});
        // Opened again after the setting changes, so the window reads the new row.
        open();
    }
    // A new receipt into SBI from Ravi, through the window.
    void enterBankReceipt()
    {
        // Starts a new voucher with the prefix, puts SBI in the account code and a single line of
        // SALARY for 75, leaving cheque and bank empty.
        begin(QStringLiteral("R/"));
        type(box("txtActCode"), QStringLiteral("SBI"));
        cell(1, 1, QStringLiteral("SALARY"));
        cell(1, 4, QStringLiteral("75"));
    }
};

TEST_F(ReceiptWindow, FreeNumberOpensAtOnceBankNeedsChequeAndDrawnBank)
{
    // "&&" shows a literal ampersand in the caption; the single "&" markers are mnemonics.
    EXPECT_EQ(cmd(5)->text(), QStringLiteral("S&a&ve && Print (F12)"));
    boxes.Clear();
    // Only the prefix is typed. Tabbing out raises no message box and goes straight to a new
    // voucher.
    type(box("txtDocNo", 0), QStringLiteral("R/"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(boxes.Texts(), QStringList());   // no question
    ASSERT_TRUE(frm->IsNew());
    type(box("txtActCode"), QStringLiteral("SBI"));
    cell(1, 1, QStringLiteral("SALARY"));
    cell(1, 4, QStringLiteral("75"));
    // Entering the amount in column 4 moves the cursor to column 1 of row 2.
    EXPECT_EQ(std::pair(grid()->Row(), grid()->Col()), std::pair(2, 1));   // on to the next line's code
    boxes.Clear();
    // Save checks one thing at a time: the first attempt asks for the cheque number, and the next
    // asks for the bank name.
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Enter Cheque No.")});
    box("txtChqNo")->setText(QStringLiteral("C-9"));
    boxes.Clear();
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Enter Bank Name.")});
    // The name list takes banks only; the code box takes cash too.
    boxes.Clear();
    // The name list takes only bank accounts, so "Cash" is refused with a message.
    type(w<QComboBox>("cmbBnkName"), QStringLiteral("Cash"));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("There is no Account with this name!")});
    w<QComboBox>("cmbBnkName")->setEditText(QString());
    // The code box accepts lower case and fills the name list with the matching bank.
    type(box("txtBnkCode"), QStringLiteral("hdfc"));
    EXPECT_EQ(w<QComboBox>("cmbBnkName")->currentText(), QStringLiteral("HDFC Bank"));
    boxes.Clear();
    click(6);
    EXPECT_EQ(boxes.Texts(), QStringList());   // saved without a word
    // One header row holds doc 67, the typed account with effect 1, amount 75, cheque C-9 and
    // drawn bank 44. Its single line in File2 carries effect 2, the opposite side.
    EXPECT_EQ(text(QStringLiteral("SELECT DocId || '/' || ActId || '/' || ActEffect || '/' || DocAmt || '/' || ChqNo || '/' || DrawnBank "
                                  "FROM File1")),
              QStringLiteral("67/43.0/1/75.0/C-9/44"));
    EXPECT_EQ(text(QStringLiteral("SELECT ActId || '/' || ActEffect FROM File2")), QStringLiteral("17.0/2"));
    EXPECT_FALSE(frm->IsNew());
    // After the save the prefix stays, ready for the next voucher.
    EXPECT_EQ(box("txtDocNo", 0)->text(), QStringLiteral("R/"));
    // The next receipt starts without the last one's bank.
    enterBankReceipt();
    box("txtChqNo")->setText(QStringLiteral("C-10"));
    boxes.Clear();
    click(6);
    // The bank from the earlier receipt is not carried over, so save asks for it again.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Enter Bank Name.")});
    click(7);

    // Into cash: no cheque, no drawn-on bank, today's date.
    begin(QStringLiteral("R/"));
    type(box("txtActCode"), QStringLiteral("CASH"));
    // A cash account disables the drawn-on bank code.
    EXPECT_FALSE(box("txtBnkCode")->isEnabled());
    cell(1, 1, QStringLiteral("RENT"));
    cell(1, 4, QStringLiteral("5"));
    click(6);
    // The C-10 receipt was never saved, so this cash receipt is number 2. It stores an empty
    // cheque, drawn bank 0 and today's date in ISO form.
    EXPECT_EQ(text(QStringLiteral("SELECT ChqNo || '/' || DrawnBank || '/' || ChqDate FROM File1 WHERE DocNo = 2")),
              QStringLiteral("/0/") + QDate::currentDate().toString(Qt::ISODate));
    expectSound();
}

// F12 saves and prints only while its button is enabled; how it prints is
// the company's setting.
TEST_F(ReceiptWindow, F12AndPrintModes)
{
    // Store a voucher and show it. F12 is pressed while showing a saved voucher, and the
    // expectations that follow find no print and no dialog.
    const long stored = store(67, kCash, "1", {{kRent, 20}}, 1);
    show(stored);
    // Falls back to the window itself when nothing has focus, so the key always reaches it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frm.data(), Qt::Key_F12);
    EXPECT_TRUE(FakePrintDialog::prints.empty());
    EXPECT_EQ(FakePrintDialog::shown, 0);

    // Mode 0 shows the dialog for the user to choose.
    enterBankReceipt();
    box("txtChqNo")->setText(QStringLiteral("1"));
    type(box("txtBnkCode"), QStringLiteral("HDFC"));
    // With no DocSet row written yet, F12 saves the new receipt and opens the dialog once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    // Two rows: the stored voucher and the one just saved.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")), 2);
    EXPECT_EQ(FakePrintDialog::shown, 1);

    // Modes 1 to 3 print without showing it; any other prints nothing.
    struct Case { const char* digit; const char* options; };
    // Mode 1 gives screen with window mode, 2 gives printer with window mode, and 3 gives printer
    // with text mode. A null options value marks mode 5, which must print nothing.
    for (const Case& c : {Case{"1", "optScreen+optWinMode"}, Case{"2", "optPrinter+optWinMode"},
                          Case{"3", "optPrinter+optTextMode"}, Case{"5", nullptr}}) {
        setPrintMode(c.digit);
        FakePrintDialog::prints.clear();
        show(stored);
        // Command 4 prints the shown voucher.
        click(4);
        if (!c.options) {
            EXPECT_TRUE(FakePrintDialog::prints.empty()) << c.digit;
            continue;
        }
        ASSERT_EQ(FakePrintDialog::prints.size(), 1u) << c.digit;
        const FakePrintDialog::Print& p = FakePrintDialog::prints.front();
        EXPECT_EQ(p.doc, 67);
        EXPECT_EQ(p.id, stored);
        // Only the tail of the amount in words is checked.
        EXPECT_TRUE(p.words.endsWith(QStringLiteral(" Only")));
        EXPECT_EQ(p.options, QString::fromLatin1(c.options)) << c.digit;
    }
    // Still 1 from mode 0, so modes 1, 2, 3 and 5 never showed the dialog.
    EXPECT_EQ(FakePrintDialog::shown, 1);
}

// A receipt from a party settles its open bills bill by bill.
TEST_F(ReceiptWindow, SettlesTwoBills)
{
    // Two open bills for account 41, 100 on day 1 and 50 on day 2, with a total of 150.
    cn.trn->Execute(QStringLiteral("INSERT INTO AgA1 (AgA1Id, NewID, OldId, LocId, DocId, DocPref, DocNo, DocDate, ActId, ActEffect, "
                                   "DocAmt, AgA1Ext) VALUES (1, 1, 1, 0, 165, 'S/', 1, ?, 41, '1', 100, ''), "
                                   "(2, 1, 1, 0, 165, 'S/', 2, ?, 41, '1', 50, '')"),
                    {day(1), day(2)});
    // AcceptProposal answers the bill-wise question, so the proposed split is taken without a
    // prompt.
    frm->SetBillWiseAnswerer(vchr::AcceptProposal);
    begin(QStringLiteral("R/"));
    type(box("txtActCode"), QStringLiteral("CASH"));
    cell(1, 1, QStringLiteral("RAVI"));
    cell(1, 4, QStringLiteral("150"));
    click(6);
    // The ordered subquery makes group_concat list the bills in id order. The 150 receipt settles
    // bill 1 for 100 and bill 2 for 50.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(AgA1Id || ':' || AdjAmt, ' ') FROM (SELECT * FROM AgA2 ORDER BY AgA1Id)")),
              QStringLiteral("1:100.0 2:50.0"));
    expectSound();
}

// A receipt tied to a sales bill keeps the bill's amount received in step
// and never touches the bill's "Tax on %".
TEST_F(ReceiptWindow, TiedToASalesBill)
{
    // Sales bill row 7 starts with AmtRct 12.5.
    cn.trn->Execute(QStringLiteral("INSERT INTO SP (SPId, NewId, OldId, DocId, DocPref, DocNo, AmtRct) VALUES (7, 1, 1, 165, 'S/', 21, 12.5)"));
    const long tied = store(67, kCash, "1", {{kRent, 40}}, 1);
    // This row links sales row 7 to the stored receipt through EngnFrTrnId, which is what makes
    // the window treat the voucher as entered from the bill.
    cn.trn->Execute(QStringLiteral("INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlFrTrnId, EngnId, EngnFrTrnId) VALUES (1, 19, 7, 1, ?)"),
                    {tied});
    show(tied);
    boxes.Clear();
    // Editing warns once and leaves the window restricted, with the bank code disabled.
    edit();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This voucher is entered from Sales Bill 'S/ 21' ; Editing this amount, will "
                                                        "also change amount in Bill.")});
    EXPECT_TRUE(frm->IsRestricted());
    EXPECT_FALSE(box("txtBnkCode")->isEnabled());
    cell(1, 4, QStringLiteral("60"));
    click(6);
    // The bill's AmtRecd follows the new amount of 60, while AmtRct stays 12.5.
    EXPECT_EQ(text(QStringLiteral("SELECT AmtRct || '/' || AmtRecd FROM SP WHERE SPId = 7")), QStringLiteral("12.5/60.0"));

    show(tied);
    boxes.Clear();
    // Both confirmations are answered Yes. The first box shown carries the bill warning.
    remove({vb::Yes, vb::Yes});
    EXPECT_EQ(boxes.Shown().front().text, QStringLiteral("This Voucher is entered from Sales Bill 'S/ 21' ; Deleting this will also "
                                                         "change amount in Bill.\n Continue Process?"));
    // Deleting sets AmtRecd back to 0 and removes the link row, while AmtRct is untouched.
    EXPECT_EQ(text(QStringLiteral("SELECT AmtRct || '/' || AmtRecd FROM SP WHERE SPId = 7")), QStringLiteral("12.5/0.0"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM MdlsDefM")), 0);
    expectSound();
}

} // namespace

#include "test_receipt.moc"
