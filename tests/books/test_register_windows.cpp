// The register, day book, summary and master report windows driven as a
// user drives them: choices, OK, the boxes shown, the work rows and the
// printed text.
#include "books/RegisterFormula.h"
#include "books/RptPrdMst.h"
#include "books/frmJVRegRpt.h"
#include "books/frmRcptRegRpt.h"
#include "books/frmRptCashBook.h"
#include "books/rptDayBook.h"
#include "books/Books2Fixture.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Modal.h"
#include "support/TextOutput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// The company fields are filled so printed headings can be checked. The name holds an apostrophe
// so that quoting in titles is exercised.
class RegisterWindows : public Books2Test {
protected:
    void SetUp() override
    {
        Books2Test::SetUp();
        Ctx().strCompName = "Ram's Traders";
        Ctx().strCompAdd1 = "12, Gandhi Road";
        Ctx().strCompCity = "Pune";
        Ctx().strCompPin = "411001";
    }
    void TearDown() override
    {
        // Deleting a window deletes the pop-ups of its combo boxes, which are
        // top-level widgets of their own: hold each by a guard.
        QList<QPointer<QWidget>> all;
        // The list of top-level widgets is copied first, because deleting a window also deletes
        // its combo pop-ups and so changes that list.
        for (QWidget* w : QApplication::topLevelWidgets()) all << w;
        for (const QPointer<QWidget>& w : all)
            if (w && !w->parentWidget()) {
                // Delete-on-close is switched off so that close() does not queue a second deletion
                // of a widget deleted on the next line.
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                w->close();
                delete w.data();
            }
        Books2Test::TearDown();
    }

    // EXPECT is used because ASSERT cannot return from a function with a value; callers assert on
    // nullptr themselves.
    template <class W> W* open(const char* name)
    {
        auto* w = kit::Open<W>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void setDates(QWidget* w, const QDate& from, const QDate& to)
    {
        kit::Find<QDateEdit>(w, "dtpfrom")->setDate(from);
        kit::Find<QDateEdit>(w, "dtpto")->setDate(to);
    }
    // Chooses File, types the name and presses OK; returns the PDF's text
    // ("" when no file was written).
    QString toPdf(QWidget* w, report::ReportControl& cr, const QString& fileOpt, const QString& box, const QString& okName,
                  const QString& name)
    {
        kit::Find<QRadioButton>(w, fileOpt)->click();
        kit::Find<QLineEdit>(w, box)->setText(name);
        QTest::mouseClick(kit::Find<QPushButton>(w, okName), Qt::LeftButton);
        // The path is built from the control's effective export folder, the same place the window
        // writes to. If no file was written, the function returns "" so text checks fail visibly.
        const QString path = cr.EffectiveExportFolder() + "/" + name;
        return QFile::exists(path) ? PdfText(path) : QString();
    }
    // The boxes shown, without the note that names a written file.
    QStringList errors() const
    {
        QStringList out;
        // boxes records every message box the windows showed; only the note about a written file
        // is filtered out.
        for (const QString& t : boxes.Texts())
            if (!t.startsWith("The report is written to the file")) out << t;
        return out;
    }
    // Types a code into a code box and leaves it, as a user does.
    static void typeCode(QWidget* w, const QString& box, const QString& code)
    {
        // The window must be active before key clicks reach the box. Tab moves focus out of it,
        // which is when the window looks the code up.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        auto* b = kit::Find<QLineEdit>(w, box);
        b->setFocus();
        b->clear();
        QTest::keyClicks(b, code);
        QTest::keyClick(b, Qt::Key_Tab);
    }
};

} // namespace

TEST_F(RegisterWindows, ReceiptRegisterFromTheChoicesToPdfAndOneRunPerOpening)
{
    // Bank B (42) receives 600 from party 41 with cheque CHQ-1, and 400 from party 43. Cash (1)
    // receives 250. A document 68 voucher is added too, so the receipt register has something to
    // leave out.
    voucher(67, F.addDays(1), 42, "1", 1000, {{41, "2", 600, "CHQ-1", 42}, {43, "2", 400}}, "R", 1, "from two", "2");
    voucher(67, F.addDays(2), 1, "1", 250, {{41, "2", 250}}, "R", 2);
    voucher(68, F.addDays(2), 42, "2", 90, {{44, "1", 90}}, "P", 1);

    auto* w = open<frmRcptRegRpt>("frmRcptRegRpt");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Receipt Register");
    // With "All" chosen the code box is disabled and no account clause is built.
    EXPECT_EQ(kit::Find<QComboBox>(w, "cboAccount")->currentText(), "All");
    EXPECT_FALSE(kit::Find<QLineEdit>(w, "txtaccount")->isEnabled());
    setDates(w, F, F.addDays(5));

    // "Selected" without an account refuses; OK stays usable.
    kit::Find<QRadioButton>(w, "optselected")->click();
    // Choosing "Selected" fills the combo with the cash and bank accounts. The second click shows
    // it is cleared before refilling, since the count stays 2.
    EXPECT_EQ(kit::Find<QComboBox>(w, "cboAccount")->count(), 2);   // Cash, Bank B
    kit::Find<QRadioButton>(w, "optselected")->click();
    EXPECT_EQ(kit::Find<QComboBox>(w, "cboAccount")->count(), 2);   // refilled, no duplicates
    // "Selected" with no account chosen is refused with "Invalid selection", and the window stays
    // open for another try.
    QTest::mouseClick(kit::Find<QPushButton>(w, "cmdok"), Qt::LeftButton);
    EXPECT_EQ(errors(), QStringList{"Invalid selection"});
    boxes.Clear();

    // A party's code is not a cash or bank account: the cash frame says so.
    typeCode(w, "txtaccount", "41");
    EXPECT_EQ(errors(), QStringList{"Could not find name corresponding to 41"});
    boxes.Clear();
    typeCode(w, "txtaccount", "42");
    EXPECT_EQ(kit::Find<QComboBox>(w, "cboAccount")->currentText(), "Bank B");
    // The party frame is not limited to cash and bank, so code 41, refused above, is accepted
    // here.
    kit::Find<QRadioButton>(w, "optdrselected")->click();
    typeCode(w, "txtdraccount", "41");
    EXPECT_EQ(kit::Find<QComboBox>(w, "cbodraccount")->currentText(), "Ram's Party");
    EXPECT_TRUE(errors().isEmpty()) << errors().join("|").toStdString();

    const QString text = toPdf(w, w->Cr, "optfile", "txtfilename", "cmdok", "rcpt.pdf");
    EXPECT_TRUE(errors().isEmpty()) << errors().join("|").toStdString();
    // The scope clause comes from the context (1, 1, '1'). The ActId = 42 and File2.ActId=41
    // clauses come from the two selected frames.
    EXPECT_EQ(w->LastSelection(), "{File1.DocDate} >= date(" + books::FormulaDateArgs(F) + ") and {File1.DocDate} <= date(" +
                                      books::FormulaDateArgs(F.addDays(5)) +
                                      ")and {File1.ActId} = 42 and ({File1.DocId}='15' OR {File1.DocId}='67') and {File1.NewId}=1 "
                                      "and {File1.OldId}=1 and {File1.SttsId}='1' and {File2.ActId}=41");
    EXPECT_TRUE(text.contains("Ram's Traders")) << text.toStdString();
    EXPECT_TRUE(text.contains("Receipt Register for Bank B From"));
    EXPECT_TRUE(text.contains("Ram's Party"));
    EXPECT_TRUE(text.contains("600.00"));
    EXPECT_TRUE(text.contains("CHQ-1"));     // the receipt's cheque, kept on its header
    // The 250 belongs to the cash account and the 400 to party 43, so both are excluded by the two
    // account clauses.
    EXPECT_FALSE(text.contains("250.00"));   // another cash account
    EXPECT_FALSE(text.contains("400.00"));   // another party
    // After a successful run OK is disabled, which gives one run per opening of the window.
    EXPECT_FALSE(kit::Find<QPushButton>(w, "cmdok")->isEnabled());
}

TEST_F(RegisterWindows, ChequeDepositListsSelectTheMarkedReceipts)
{
    // The marks are " 2x", "1" and none. List index 1 prints as list "2", and only the receipt
    // whose trimmed mark starts with '2' should appear.
    voucher(67, F.addDays(1), 42, "1", 600, {{41, "2", 600, "CHQ-1", 42}}, "R", 1, "", " 2x");
    voucher(67, F.addDays(1), 42, "1", 700, {{43, "2", 700, "CHQ-2", 42}}, "R", 2, "", "1");
    voucher(67, F.addDays(1), 42, "1", 800, {{43, "2", 800, "CHQ-3", 42}}, "R", 3);
    auto* w = open<frmRcptRegRpt>("frmRcptRegRpt");
    setDates(w, F, F.addDays(3));
    // Sorting by number with a cheque list chosen switches the window to the RptChqDep1 template,
    // as checked below.
    kit::Find<QRadioButton>(w, "optSortNo")->click();
    kit::Find<QComboBox>(w, "cmbList")->setCurrentIndex(1);
    const QString text = toPdf(w, w->Cr, "optfile", "txtfilename", "cmdok", "chq.pdf");
    EXPECT_TRUE(errors().isEmpty()) << errors().join("|").toStdString();
    EXPECT_TRUE(w->Cr.ReportFileName.endsWith("RptChqDep1.rpt"));
    EXPECT_TRUE(text.contains("Cheque deposit list - 2 All From")) << text.toStdString();
    EXPECT_TRUE(text.contains("CHQ-1"));
    EXPECT_TRUE(text.contains("Bank B"));
    EXPECT_FALSE(text.contains("CHQ-2"));
    EXPECT_FALSE(text.contains("CHQ-3"));
}

TEST_F(RegisterWindows, EveryRegisterPrintsItsOwnVouchers)
{
    const QDate d = F.addDays(2);
    // Each register gets one voucher of its own on the same day. Each case below names a text it
    // must print and a text that belongs to another register.
    voucher(68, d, 42, "2", 90, {{44, "1", 90}}, "P", 1, "freight");
    voucher(62, d, 42, "1", 5000, {{1, "2", 5000}}, "D", 1, "deposit");
    voucher(63, d, 42, "2", 3000, {{1, "1", 3000}}, "W", 1, "drawn");
    voucher(67, d, 1, "1", 45, {{45, "2", 45}}, "I", 1, "commission");
    // Both document 67 vouchers are on cash, but only the one against account 45 counts as income.
    // The 46.00 one is against party 41, and the income case expects it to be absent.
    voucher(67, d, 1, "1", 46, {{41, "2", 46}}, "I", 2, "not an income");
    struct Case { const char* window; const char* want; const char* notWant; };
    const Case cases[] = {
        {"frmPayRegRpt", "90.00", "5000.00"},
        {"frmCshDepRegRpt", "5000.00", "3000.00"},
        {"frmCshWthRegRpt", "3000.00", "5000.00"},
        {"frmExpeRpt", "Freight Paid", "Commission"},
        {"frmIncoRpt", "Commission", "46.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        auto* w = open<VoucherRegister>(c.window);
        ASSERT_NE(w, nullptr);
        setDates(w, d, d);
        // The cash deposit and withdrawal windows require a bank account. Their combo offers only
        // Bank B, so OK is refused until code 42 is typed.
        if (QString(c.window).startsWith("frmCsh")) {
            QTest::mouseClick(kit::Find<QPushButton>(w, "cmdok"), Qt::LeftButton);
            EXPECT_EQ(errors(), QStringList{"Invalid selection"});   // the bank account is required
            boxes.Clear();
            auto* name = kit::Find<QComboBox>(w, "cboAccount");
            EXPECT_EQ(name->count(), 1);
            typeCode(w, "txtaccount", "42");
            EXPECT_EQ(name->currentText(), "Bank B");
        }
        const QString text = toPdf(w, w->Cr, "optfile", "txtfilename", "cmdok", QString(c.window) + ".pdf");
        EXPECT_TRUE(errors().isEmpty()) << errors().join("|").toStdString();
        EXPECT_TRUE(text.contains(c.want)) << text.toStdString();
        EXPECT_FALSE(text.contains(c.notWant));
        EXPECT_TRUE(text.contains("Ram's Traders"));
        // Events are processed so the closed window's deferred work finishes before the next
        // window opens.
        w->close();
        QApplication::processEvents();
    }
}

TEST_F(RegisterWindows, ExpenseRegisterOffersTheCashAndBankAccountsItFilters)
{
    // Two payments to account 44: 90 from Bank B and 70 from Cash. Choosing Cash must keep only
    // the 70.
    voucher(68, F.addDays(1), 42, "2", 90, {{44, "1", 90}}, "P", 1);
    voucher(68, F.addDays(1), 1, "2", 70, {{44, "1", 70}}, "P", 2);
    auto* w = open<VoucherRegister>("frmExpeRpt");
    setDates(w, F, F.addDays(1));
    kit::Find<QRadioButton>(w, "optselected")->click();
    auto* names = kit::Find<QComboBox>(w, "cboAccount");
    QStringList offered;
    for (int i = 0; i < names->count(); ++i) offered << names->itemText(i);
    // The expense register offers exactly the cash and bank accounts, in that order.
    EXPECT_EQ(offered, (QStringList{"Cash", "Bank B"}));
    typeCode(w, "txtaccount", "1");
    EXPECT_EQ(names->currentText(), "Cash");
    const QString text = toPdf(w, w->Cr, "optfile", "txtfilename", "cmdok", "expe.pdf");
    EXPECT_TRUE(text.contains("70.00")) << text.toStdString();
    EXPECT_FALSE(text.contains("90.00"));
}

TEST_F(RegisterWindows, JournalRegisterWindowRunsOnceAndCloseDeletesItsRows)
{
    voucher(69, F.addDays(1), 41, "1", 600, {{43, "2", 100}, {44, "2", 500}}, "JV", 12, "month end");
    // This window builds rows in JVTempReg under its own run id before printing. The checks below
    // follow those rows.
    auto* w = open<WorkRegister>("frmJVRegRpt");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "J V  Register ");
    auto* ok = kit::Find<QPushButton>(w, "cmdOk");

    // An empty period is refused with "No record found" and OK stays enabled, so a changed period
    // can be tried again.
    setDates(w, F.addDays(5), F.addDays(6));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(errors(), QStringList{"No record found"});
    EXPECT_TRUE(ok->isEnabled());
    boxes.Clear();

    // A second window beside it: its own run.
    auto* other = new frmJVRegRpt();
    kit::ShowChild(other);
    kit::Find<QDateEdit>(other, "dtpfrom")->setDate(F);
    kit::Find<QDateEdit>(other, "dtpto")->setDate(F.addDays(3));
    kit::Find<QRadioButton>(other, "optFile")->click();
    QTest::mouseClick(kit::Find<QPushButton>(other, "cmdOk"), Qt::LeftButton);
    // The missing file name is only detected after the rows are built, so the refused run's three
    // rows stay in JVTempReg.
    EXPECT_EQ(errors(), QStringList{"Please enter correct file name."});   // refused after the build
    boxes.Clear();
    const long long refused = other->RunId();
    EXPECT_EQ(count("JVTempReg", "TempId", refused), 3);

    setDates(w, F, F.addDays(3));
    const QString text = toPdf(w, w->Cr, "optFile", "TxtFilename", "cmdOk", "jv.pdf");
    EXPECT_TRUE(errors().isEmpty()) << errors().join("|").toStdString();
    EXPECT_FALSE(ok->isEnabled());
    // The first window's successful run gets a run id different from the second window's refused
    // one.
    EXPECT_NE(w->RunId(), refused);
    EXPECT_TRUE(text.contains("J V Register From " + F.toString("dd/MM/yyyy"))) << text.toStdString();
    EXPECT_TRUE(text.contains("JV12"));
    EXPECT_TRUE(text.contains("month end"));
    // Debit and credit totals both come to the voucher's 600.
    EXPECT_TRUE(text.contains("Total 600.00 600.00"));
    const long long mine = w->RunId();
    EXPECT_EQ(count("JVTempReg", "TempId", mine), 3);

    // Close deletes each window's own rows, the refused run's too.
    QPointer<QWidget> guard(w);
    QTest::mouseClick(kit::Find<QPushButton>(w, "cmdClose"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(count("JVTempReg", "TempId", mine), 0);
    // Closing one window removes only its own run's rows. The other window's rows go when that
    // window closes.
    EXPECT_EQ(count("JVTempReg", "TempId", refused), 3);
    other->close();
    QApplication::processEvents();
    EXPECT_EQ(count("JVTempReg", "TempId", refused), 0);
}

TEST_F(RegisterWindows, JournalVoucherWithoutLinesPrintsNothing)
{
    // The second voucher has no lines. The whole run is dropped with "Missing records in File2":
    // no text, run id 0 and an empty JVTempReg.
    voucher(69, F.addDays(1), 41, "1", 600, {{43, "2", 600}}, "JV", 1);
    voucher(69, F.addDays(1), 41, "1", 10, {}, "JV", 2);
    auto* w = open<WorkRegister>("frmJVRegRpt");
    setDates(w, F, F.addDays(3));
    const QString text = toPdf(w, w->Cr, "optFile", "TxtFilename", "cmdOk", "jv.pdf");
    EXPECT_EQ(errors(), QStringList{"Missing records in File2"});
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(w->RunId(), 0);
    db::Recordset rs = work->Query("SELECT COUNT(*) FROM JVTempReg");
    EXPECT_EQ(rs[0].toInt(), 0);
}

TEST_F(RegisterWindows, DayBookWindowPrefixFilterAndVouchersWithoutLines)
{
    voucher(69, F.addDays(1), 41, "1", 600, {{43, "2", 600}}, "JV", 12, "first");
    voucher(67, F.addDays(1), 1, "1", 70, {{43, "2", 70}}, "CR", 1, "cash in");
    // The day book keeps going past a voucher without lines and names it by its id in the message.
    // Its number jv13 is still printed.
    const long long bare = voucher(69, F.addDays(1), 41, "1", 10, {}, "jv", 13);
    auto* w = open<WorkRegister>("frmDayBookRpt");
    setDates(w, F, F.addDays(3));
    auto* chk = kit::Find<QCheckBox>(w, "ChkPref");
    auto* pref = kit::Find<QLineEdit>(w, "TxtPref");
    EXPECT_FALSE(pref->isEnabled());
    chk->click();
    EXPECT_TRUE(pref->isEnabled());
    // The prefix "jv " is matched after trimming and without regard to case, so JV12 and jv13 are
    // kept and CR1 is not.
    pref->setText("jv ");
    const QString text = toPdf(w, w->Cr, "optFile", "TxtFilename", "cmdOk", "day.pdf");
    EXPECT_EQ(errors(), QStringList{"Missing records in File2 of " + QString::number(bare)});
    EXPECT_TRUE(text.contains("Day Book From")) << text.toStdString();
    EXPECT_TRUE(text.contains("JV12"));
    EXPECT_TRUE(text.contains("jv13"));
    EXPECT_FALSE(text.contains("CR1"));
    EXPECT_TRUE(text.contains("(first)"));
    // A voucher is named by its kind, not by its document id.
    EXPECT_TRUE(text.contains("Journal")) << text.toStdString();
    EXPECT_FALSE(text.contains("Doc. 69"));
}

// A text file holds every date whole and apart from the voucher number, and
// the headings uncut.
TEST_F(RegisterWindows, DayBookAndJournalRegisterTextFilesKeepDatesWhole)
{
    // The voucher's prefix is empty, so its number prints as a bare 1. This lets the regex below
    // tell the date and the number apart.
    voucher(69, F.addDays(4), 41, "1", 600, {{43, "2", 600}}, "", 1, "first");
    for (const char* name : {"frmDayBookRpt", "frmJVRegRpt"}) {
        auto* w = open<WorkRegister>(name);
        setDates(w, F, F.addDays(10));
        kit::Find<QRadioButton>(w, "optFile")->click();
        kit::Find<QLineEdit>(w, "TxtFilename")->setText(QStringLiteral("%1.txt").arg(name));
        QTest::mouseClick(kit::Find<QPushButton>(w, "cmdOk"), Qt::LeftButton);
        QFile f(w->Cr.EffectiveExportFolder() + QStringLiteral("/%1.txt").arg(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QString text = QString::fromLocal8Bit(f.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("Voucher No."))) << text.toStdString();
        const QString date = F.addDays(4).toString(QStringLiteral("dd/MM/yyyy"));
        // The date must start a line or follow whitespace, and be followed by whitespace, the
        // number 1 and more whitespace. A cut date or one joined to the number fails.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\\s)") + QRegularExpression::escape(date) + QStringLiteral("\\s+1\\s"))
                        .match(text)
                        .hasMatch())
            << name << "\n" << text.toStdString();
        // Each window is deleted before the next name, so both windows' boxes are never found
        // together.
        delete w;
    }
}

TEST_F(RegisterWindows, CompanyWithoutAnAddressPrintsNoBareSeparators)
{
    voucher(69, F.addDays(1), 41, "1", 600, {{43, "2", 600}}, "JV", 12, "first");
    WorkContext& c = Ctx();
    c.strCompAdd1.clear();
    c.strCompAdd2.clear();
    c.strCompCity.clear();
    c.strCompPin.clear();
    auto* w = open<WorkRegister>("frmDayBookRpt");
    setDates(w, F, F.addDays(3));
    const QString text = toPdf(w, w->Cr, "optFile", "TxtFilename", "cmdOk", "bare.pdf");
    // With every address field empty, the company name is followed directly by the heading, with
    // no separators left between them.
    EXPECT_TRUE(text.contains(c.strCompName + " Day Book From")) << text.toStdString();
}

TEST_F(RegisterWindows, SummaryWindowToPdf)
{
    const QDate d = F.addDays(6);
    // Account 44 is debited 500 by document 68 and 120 by document 16, so the summary line shows
    // 620.00 in its middle column.
    voucher(68, d, 44, "1", 500, {{1, "2", 200}, {42, "2", 300}});
    voucher(16, d, 42, "2", 120, {{44, "1", 120}});
    auto* w = open<WorkRegister>("frmExpeSummRpt");
    // The day after both vouchers holds nothing, which gives "No records found".
    setDates(w, d.addDays(1), d.addDays(1));
    QTest::mouseClick(kit::Find<QPushButton>(w, "cmdOk"), Qt::LeftButton);
    EXPECT_EQ(errors(), QStringList{"No records found"});
    boxes.Clear();
    setDates(w, d, d);
    const QString text = toPdf(w, w->Cr, "optFile", "TxtFilename", "cmdOk", "summ.pdf");
    EXPECT_TRUE(errors().isEmpty()) << errors().join("|").toStdString();
    EXPECT_TRUE(text.contains("Expences Summary From")) << text.toStdString();
    EXPECT_TRUE(text.contains("Freight Paid 0.00 620.00 0.00"));
}

TEST_F(RegisterWindows, TraditionalDayBookWindowToPdf)
{
    const QDate d = F.addDays(3);
    voucher(165, d, 43, "1", 1180, {{2, "2", 1000}, {44, "2", 180}}, "S", 7);
    auto* w = open<rptDayBook>("rptDayBook");
    ASSERT_NE(w, nullptr);
    kit::Find<QDateEdit>(w, "dtpDate")->setDate(d);
    kit::Find<QRadioButton>(w, "optFile")->click();
    QTest::mouseClick(kit::Find<QPushButton>(w, "cmdOk"), Qt::LeftButton);
    // Unlike the journal register, this window refuses the missing file name before any run, so
    // its run id stays 0.
    EXPECT_EQ(errors(), QStringList{"Please enter correct file name."});
    EXPECT_EQ(w->RunId(), 0);
    boxes.Clear();
    const QString text = toPdf(w, w->Cr, "optFile", "txtFileName", "cmdOk", "trad.pdf");
    EXPECT_TRUE(errors().isEmpty()) << errors().join("|").toStdString();
    EXPECT_FALSE(kit::Find<QPushButton>(w, "cmdOk")->isEnabled());
    EXPECT_TRUE(text.contains("Day Book of " + d.toString("dd-MM-yyyy"))) << text.toStdString();
    // One sales voucher on 43 credits account 2 with 1000 and account 44 with 180. The book shows
    // the account totals and a line for each side.
    EXPECT_TRUE(text.contains("Sales Account 1000.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Opening cash balance 0.00"));
    EXPECT_TRUE(text.contains("SALE Mohan 1180.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("SALE Freight Paid 180.00"));
    const long long run = w->RunId();
    // The run leaves three DayBook rows under its id, and closing the window deletes them.
    EXPECT_EQ(count("DayBook", "DBId", run), 3);
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(count("DayBook", "DBId", run), 0);
}

TEST_F(RegisterWindows, MasterReportsToPdf)
{
    // The opening balance of -5000 for account 41 is expected to print as 5000.00.
    trn->Execute("INSERT INTO OpBal (NewId, OldId, SttsId, DocDate, ActId, ActGrpId, OpAmt) VALUES (1, 1, '1', ?, 41, 4, -5000)", {F});
    mst->Execute("INSERT INTO PrdGrpMn (PrdGrpMnId, NewId, PrdGrpMnName) VALUES (1, 1, 'Metals')");
    mst->Execute("INSERT INTO PrdGrpMst (PrdGrpId, NewId, PrdGrpName, PrdGrpMnId) VALUES (1, 1, 'Steel', 1)");
    mst->Execute("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdGrpId) VALUES (1, 1, 'Steel Rod 8mm', 'SR8', 1)");
    mst->Execute("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (77, 'Kilogram', 'KGS')");

    struct Case { const char* window; int docId; const char* want; };
    const Case cases[] = {
        {"RptPrdMst", 1, "Ram's Party"},      // the account master from the menu's window
        {"RptPrdMst", 2, "Steel Rod 8mm"},
        {"RptUnitMst", 0, "Kilogram"},
        {"RptOpBal", 0, "5000.00"},
        {"RptActMst", 0, "Ram's Party"},      // the account master from its own window
        {"frmOpnBalRpt", 0, "Opening Balance Report"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + std::to_string(c.docId));
        // The document id set in the context before opening picks what RptPrdMst prints: 1 gives
        // the account master, 2 the product master.
        Ctx().intRptDocId = c.docId;
        auto* w = open<MasterReport>(c.window);
        ASSERT_NE(w, nullptr);
        const bool opn = QString(c.window) == "frmOpnBalRpt";
        // frmOpnBalRpt names its file box TxtFilename; the other windows use txtFileName.
        const QString text = toPdf(w, w->Cr, "optFile", opn ? "TxtFilename" : "txtFileName", "cmdOk", QString("m%1.pdf").arg(++n));
        EXPECT_TRUE(errors().isEmpty()) << errors().join("|").toStdString();
        EXPECT_TRUE(text.contains(c.want)) << text.toStdString();
        EXPECT_TRUE(text.contains("Ram's Traders"));
        // OK is disabled after a run except in frmOpnBalRpt, which stays usable.
        EXPECT_EQ(kit::Find<QPushButton>(w, "cmdOk")->isEnabled(), !opn);
        w->close();
        QApplication::processEvents();
    }
}

TEST_F(RegisterWindows, OpeningBalanceRegisterOpensModallyByName)
{
    bool shown = false;
    // The handler runs when the dialog named RptOpBal is shown. It records whether the dialog is
    // modal with the expected title, then closes it so OpenModal can return.
    ModalHandler h(
        [&](QWidget* dlg) {
            shown = dlg->windowTitle() == "Report of Opening Balance" && dlg->isModal();
            kit::Find<QPushButton>(dlg, "cmdClose")->click();
        },
        "RptOpBal");
    EXPECT_TRUE(kit::OpenModal("RptOpBal"));
    EXPECT_TRUE(h.ran());
    EXPECT_TRUE(shown);
}

TEST_F(RegisterWindows, CashBookOfCategoriesEndsWithTheEnginesError)
{
    auto* w = open<frmRptCashBook>("frmRptCashBook");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(kit::Find<QPushButton>(w, "cmdOk"), Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The single box is the report engine's error, and its text names Trn1.
    EXPECT_TRUE(boxes.Last()->text.contains("Trn1")) << boxes.Last()->text.toStdString();
    // The password handed to the engine is a line-feed character followed by the database
    // password.
    EXPECT_EQ(w->cr.Password.value(), QString(QChar(10)) + Ctx().strDbPwd);
    for (const char* shell : {"frmCashBook", "frmBankBook", "frmActMstRp", "frmPurRegParty", "frmPurRegGen"}) {
        QWidget* s = kit::OpenWindow(shell);
        ASSERT_NE(s, nullptr) << shell;
        QTest::mouseClick(kit::Find<QPushButton>(s, "cmdOk"), Qt::LeftButton);
        // The guard is taken before Close because close may delete the shell; a null guard or a
        // hidden window both count as closed.
        QPointer<QWidget> guard(s);
        QTest::mouseClick(kit::Find<QPushButton>(s, "cmdClose"), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(guard.isNull() || !guard->isVisible()) << shell;
    }
}
