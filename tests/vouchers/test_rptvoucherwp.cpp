// The voucher print dialog driven as a user (or the receipt window) drives
// it: captions and options, the templates to the screen, a printer and
// PDF, text mode, its messages, the receipt's print modes, and the print
// formats a fresh installation ships with.
#include "VprintFixture.h"
#include "common/mdlRptFun.h"
#include "platform/reportui/ReportPreview.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Modal.h"
#include "vouchers/RptVoucherWP.h"
#include "vouchers/VoucherText.h"
#include "vouchers/frmJVWP.h"
#include "vouchers/frmRecVchrWP.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class PrintDialog : public VprintTest {
protected:
    // Other tests of this binary register stand-ins under the dialog's
    // name; these tests open the dialog itself.
    void SetUp() override
    {
        VprintTest::SetUp();
        // Registers the real dialog under its name, replacing the class test_receipt.cpp registers
        // in the same binary.
        kit::RegisterWindow(QStringLiteral("RptVoucherWP"), [] { return static_cast<QWidget*>(new RptVoucherWP); });
    }
    void TearDown() override
    {
        // Guarded pointers are taken first. Deleting one window can destroy another, and its guard
        // then reads null, so no window is deleted twice.
        std::vector<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->parentWidget()) open.emplace_back(w);
        for (auto& w : open)
            if (w) delete w.data();
        VprintTest::TearDown();
    }

    // Looks a control up by object name. A miss fails the test with that name and returns null.
    template <class T> static T* ctl(QWidget* dlg, const char* name)
    {
        T* c = kit::Find<T>(dlg, QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void click(QWidget* dlg, const char* name) { QTest::mouseClick(ctl<QAbstractButton>(dlg, name), Qt::LeftButton); }

    // Runs pdftotext with -layout, writing to stdout through "-", and waits up to 30 s. The output
    // is simplified so column spacing collapses, and "1 Rent 5000.00" matches however wide the
    // columns are. With no pdftotext the result is empty and every contains check fails.
    static QString PdfText(const QString& path)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }

    // Keeps only the report preview windows among the open children.
    static std::vector<reportui::ReportPreview*> previews()
    {
        std::vector<reportui::ReportPreview*> out;
        for (QWidget* w : kit::OpenChildren())
            if (auto* p = qobject_cast<reportui::ReportPreview*>(w)) out.push_back(p);
        return out;
    }

    // Returns the first visible top-level dialog, or null when none is visible.
    static RptVoucherWP* visibleDialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<RptVoucherWP*>(w); d && d->isVisible()) return d;
        return nullptr;
    }

    // Holds the document id and transaction handed over, the dialog's expected title, the template
    // file, and the strings its PDF text must contain.
    struct Doc { int docId; long id; const char* caption; const char* tpl; QStringList shows; };
    const std::vector<Doc> docs = {
        {62, kCD, "Cash Deposit Report", "RptCashDep.rpt",
         {"CASH DEPOSIT", "Bank Name: State Bank", "1000 X 3 = 3000.00", "Coins X = 25.00", "Total: 5725.00",
          "Rupees Five Thousand Seven Hundred Twenty-Five Only", "Cash paid in"}},
        {63, kCW, "Cash Withdrawal Report", "RptCashWi.rpt",
         {"CASH WITHDRAWAL", "Withdrawal from Bank: State Bank", "By Cheque No.: 123456", "Rupees One Thousand Five Hundred Only",
          "Rs. 1500", "For petty cash"}},
        {67, kRV, "Receipt Voucher Report", "RptRctVchrWP.rpt",
         {"RECEIPT VOUCHER", "No.: RV/ 12", "Received By Account: State Bank", "Ch.No.: 004512", "Dated: 06/05/2026",
          "Drawn On Bank: HDFC Bank", "1 Ravi Traders 10000.50", "2 Mohan & Co 5000.00", "Total: 15000.50",
          "Rupees Fifteen Thousand And Paise Fifty Only"}},
        {68, kPV, "Payment Voucher Report", "RptPayVchrWP.rpt",
         {"PAYMENT VOUCHER", "Paid By Account: State Bank", "1 Rent 5000.00", "2 Salaries 2500.00", "Total: 7500.00",
          "Rupees Seven Thousand Five Hundred Only", "Received By"}},
        {69, kJV, "Jernal Voucher Report", "RptJVWP.rpt",
         {"JOURNAL VOUCHER", "No.: JV/ 7", "1 Rent 12345.67", "2 Cash 10000.00", "3 State Bank 2345.67", "Total: 12345.67 12345.67",
          "Prepared By"}},
        {70, kDN, "Debit Note Report", "RptDrNoteWP.rpt",
         {"DEBIT NOTE", "To : Ravi Traders", "has been debited", "Credit Amount", "1 Sales Account 1000.00", "Total: 1180.00",
          "For, Ram's Traders"}},
        {71, kCN, "Credit Note Report", "RptCrNoteWP.rpt",
         {"CREDIT NOTE", "To : Mohan & Co", "has been credited", "Debit Amount", "1 Purchase Returns 500.00", "Total: 590.00"}},
    };
};

} // namespace

TEST_F(PrintDialog, CaptionsOptionsAndClose)
{
    for (const Doc& d : docs) {
        // Each dialog takes its title from the document handed over before it is built.
        handOver(d.docId, d.id);
        RptVoucherWP dlg;
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), d.caption);
    }
    // A document id outside the list gets "Report View", even without being shown.
    handOver(165, 1);
    RptVoucherWP other;
    EXPECT_EQ(other.windowTitle(), "Report View");

    handOver(63, kCW);
    auto* dlg = kit::Open<RptVoucherWP>("RptVoucherWP");
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    EXPECT_EQ(dlg->windowTitle(), "Cash Withdrawal Report");
    EXPECT_EQ(ctl<QGroupBox>(dlg, "Frame2")->title(), "Out Put");
    EXPECT_EQ(ctl<QGroupBox>(dlg, "frPrMode")->title(), "Print Mode");
    // Screen and Text Mode chosen at start; Print Mode only with Printer,
    // the file name only with File.
    auto* frame = ctl<QGroupBox>(dlg, "frPrMode");
    auto* name = ctl<QLineEdit>(dlg, "txtFileName");
    EXPECT_TRUE(ctl<QRadioButton>(dlg, "optScreen")->isChecked());
    EXPECT_TRUE(ctl<QRadioButton>(dlg, "optTextMode")->isChecked());
    // Printer enables only the mode frame, File only the file name, and Screen neither. The
    // sequence goes back and forth to check each state switches off again.
    const std::vector<std::tuple<const char*, bool, bool>> states = {
        {"optPrinter", true, false}, {"optFile", false, true}, {"optScreen", false, false}, {"optFile", false, true}, {"optPrinter", true, false}};
    EXPECT_FALSE(frame->isEnabled());
    for (const auto& [opt, frameOn, nameOn] : states) {
        click(dlg, opt);
        EXPECT_EQ(frame->isEnabled(), frameOn) << opt;
        EXPECT_EQ(name->isEnabled(), nameOn) << opt;
    }
    // Escape closes the dialog.
    QPointer<RptVoucherWP> guard(dlg);
    // After Escape the guard is either null, because the dialog was deleted, or points to a hidden
    // dialog.
    QTest::keyClick(dlg, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(!guard || !guard->isVisible());
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join("|").toStdString();
}

TEST_F(PrintDialog, EveryTemplateToPdfReadBack)
{
    for (const Doc& d : docs) {
        SCOPED_TRACE(d.docId);
        handOver(d.docId, d.id);
        RptVoucherWP dlg;
        dlg.show();
        click(&dlg, "optFile");
        // One file per document, e.g. v69.pdf for the journal, so the last step can read it back
        // after the loop.
        const QString pdf = QStringLiteral("v%1.pdf").arg(d.docId);
        ctl<QLineEdit>(&dlg, "txtFileName")->setText(pdf);
        boxes.Clear();
        click(&dlg, "cmdOk");
        // Written into the output folder, and the person is told where.
        const QString path = dlg.Cr.EffectiveExportFolder() + "/" + pdf;
        EXPECT_EQ(boxes.Texts(), QStringList{"The report is written to the file " + QDir::toNativeSeparators(path) + "."});
        ASSERT_TRUE(QFile::exists(path));
        const QString text = PdfText(path);
        // The company heading from the named formulas; the apostrophe stays.
        for (const QString& s : QStringList{"Ram's Traders", "12, Gandhi Road Near Bus Stand", "Pune - 411001"})
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << " not in: " << text.toStdString();
        for (const QString& s : d.shows) EXPECT_TRUE(text.contains(s)) << s.toStdString() << " not in: " << text.toStdString();
        EXPECT_TRUE(dlg.isVisible());   // the dialog stays for another print
    }
    // The journal's header account stands on its side, its lines on theirs.
    RptVoucherWP dlg;
    // A new dialog is built only to reach the export folder; it reads back the journal PDF written
    // in the loop.
    const QString jv = PdfText(dlg.Cr.EffectiveExportFolder() + "/v69.pdf");
    // The debit line gives 12345.67 once, and "Total: 12345.67 12345.67" gives it twice more.
    EXPECT_EQ(jv.count("12345.67"), 3);   // debit line and both totals
}

TEST_F(PrintDialog, EveryTemplateToTheScreenAndThePrinter)
{
    for (const Doc& d : docs) {
        SCOPED_TRACE(d.docId);
        handOver(d.docId, d.id);
        outputs.clear();
        RptVoucherWP dlg;
        dlg.show();
        // OK first with the default Screen output, then with Printer and window mode, so there are
        // two template outputs in that order with one page each and no text print.
        click(&dlg, "cmdOk");   // Screen
        click(&dlg, "optPrinter");
        click(&dlg, "optWinMode");
        click(&dlg, "cmdOk");
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join("|").toStdString();
        ASSERT_EQ(outputs.size(), 2u);
        EXPECT_EQ(outputs[0].destination, report::ToWindow);
        EXPECT_EQ(outputs[0].title, d.caption);
        EXPECT_EQ(outputs[0].pages, 1);
        EXPECT_EQ(outputs[1].destination, report::ToPrinter);
        EXPECT_EQ(outputs[1].pages, 1);
        auto pv = previews();
        ASSERT_EQ(pv.size(), 1u);
        EXPECT_EQ(pv[0]->windowTitle(), d.caption);
        EXPECT_EQ(pv[0]->PageCount(), 1);
        // The preview is deleted so the next document finds exactly one.
        delete pv[0];
        EXPECT_TRUE(lpCalls.empty());
    }
}

TEST_F(PrintDialog, FileWithoutANamePrintsNothing)
{
    handOver(69, kJV);
    RptVoucherWP dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    click(&dlg, "optFile");
    // A name of spaces only counts as no name. The message returns focus to the name box, and
    // nothing is printed.
    ctl<QLineEdit>(&dlg, "txtFileName")->setText("   ");
    click(&dlg, "cmdOk");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "Please enter correct file name.");
    EXPECT_EQ(boxes.Last()->title, "Validation message");
    EXPECT_EQ(boxes.Last()->icon(), vb::Information);
    EXPECT_EQ(QApplication::focusWidget(), ctl<QLineEdit>(&dlg, "txtFileName"));
    EXPECT_TRUE(outputs.empty());
    EXPECT_TRUE(lpCalls.empty());
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(PrintDialog, PrinterInTextModeNeverRunsTheTemplate)
{
    // Even without its template the text print goes out, alone.
    QFile::remove(file("RptJVWP.rpt"));
    boxes.Clear();
    handOver(69, kJV);
    RptVoucherWP dlg;
    dlg.show();
    click(&dlg, "optPrinter");
    click(&dlg, "cmdOk");   // Text Mode is chosen at start
    EXPECT_TRUE(outputs.empty());
    ASSERT_EQ(lpCalls.size(), 1u);
    EXPECT_EQ(lpCalls[0].printName(), "RptJVWP.txt");
    // The golden file is found relative to the template source folder given at build time.
    QFile golden(QStringLiteral(ORVELD_SOURCE_TEMPLATES "/../tests/vouchers/golden/RptJVWP.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(lpCalls[0].fileBytes, golden.readAll());
    // Only the format notice of the missing template was shown.
    ASSERT_EQ(boxes.Shown().size(), 1u) << boxes.Texts().join("|").toStdString();
    EXPECT_EQ(boxes.Last()->text, "The file RptJVWP.rpt does not exists");
}

TEST_F(PrintDialog, MissingTemplateAndMissingFormatAreTold)
{
    QFile::remove(file("RptPayVchrWP.rpt"));
    handOver(68, kPV);
    RptVoucherWP dlg;
    dlg.show();
    click(&dlg, "cmdOk");
    // Screen output with no template shows two boxes, the format notice and then the missing file
    // with its full path. No preview opens, and the dialog stays.
    ASSERT_EQ(boxes.Shown().size(), 2u) << boxes.Texts().join("|").toStdString();
    EXPECT_EQ(boxes.Shown()[0].text, "The file RptPayVchrWP.rpt does not exists");
    EXPECT_EQ(boxes.Shown()[0].title, "Informative message");
    // Two carriage returns, QChar(13), separate the notice from the path.
    EXPECT_EQ(boxes.Shown()[1].text, QString("Following file is missing.") + QChar(13) + QChar(13) + file("RptPayVchrWP.rpt"));
    EXPECT_EQ(boxes.Shown()[1].title, "Information message");
    EXPECT_EQ(boxes.Shown()[1].icon(), vb::Information);
    EXPECT_TRUE(previews().empty());
    EXPECT_TRUE(dlg.isVisible());

    // A company without a print format for the voucher: the notice names
    // no file, and the voucher still prints.
    boxes.Clear();
    // Deleting the format row leaves an empty name, hence the two spaces in the notice below; the
    // template output still goes to the window.
    Ctx().cnCompSet->Execute("DELETE FROM PrnFrmt WHERE DocId = 69");
    handOver(69, kJV);
    click(&dlg, "cmdOk");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, "The file  does not exists");
    EXPECT_EQ(boxes.Last()->title, "Informative message");
    EXPECT_EQ(outputsTo(report::ToWindow), 1);
}

TEST_F(PrintDialog, AFailedTextPrintShowsItsBoxAndEndsThatPrint)
{
    handOver(67, kRV);
    RptVoucherWP dlg;
    dlg.show();
    click(&dlg, "optPrinter");

    // The printer refuses the file: told once, and nothing else is printed.
    lpFails = true;
    click(&dlg, "cmdOk");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.contains("could not be sent to the default printer")) << boxes.Last()->text.toStdString();
    EXPECT_EQ(lpCalls.size(), 1u);
    EXPECT_TRUE(outputs.empty());

    // A database failure while the voucher is read: the printing box, no
    // file sent, and no template to the screen after it.
    boxes.Clear();
    lpCalls.clear();
    lpFails = false;
    // The rename makes reading the voucher's lines fail. The table is renamed back afterwards so
    // the last step can read the voucher.
    cn.trn->Execute("ALTER TABLE File2 RENAME TO File2Gone");
    click(&dlg, "cmdOk");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith("(Printing) ")) << boxes.Last()->text.toStdString();
    EXPECT_TRUE(boxes.Last()->text.contains("File2")) << boxes.Last()->text.toStdString();
    EXPECT_EQ(boxes.Last()->title, "Information message");
    EXPECT_EQ(boxes.Last()->icon(), vb::Information);
    EXPECT_TRUE(lpCalls.empty());
    EXPECT_TRUE(outputs.empty());
    EXPECT_TRUE(previews().empty());
    cn.trn->Execute("ALTER TABLE File2Gone RENAME TO File2");

    // A template the report engine refuses: the printing box with its number.
    boxes.Clear();
    QFile bad(file("RptRctVchrWP.rpt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A template the report engine rejects. Its box starts "(Printing) " and carries the number
    // checked below.
    bad.write("table File1\n[detail]\nrow\n  cel 0 20 \"x\"\n");
    bad.close();
    click(&dlg, "optScreen");
    click(&dlg, "cmdOk");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith("(Printing) ")) << boxes.Last()->text.toStdString();
    EXPECT_TRUE(boxes.Last()->text.contains(" 20510 ")) << boxes.Last()->text.toStdString();
    EXPECT_TRUE(previews().empty());
}

TEST_F(PrintDialog, JournalWindowPrintHandsTheShownVoucherToTheDialog)
{
    // The voucher window opens the dialog through the window registry; in
    // the work area and without one, the dialog comes up modal.
    for (bool withArea : {false, true}) {
        SCOPED_TRACE(withArea ? "MDI" : "top-level");
        QMainWindow main;
        auto* area = new QMdiArea(&main);
        main.setCentralWidget(area);
        if (withArea) {
            kit::SetMdiArea(area);
            main.show();
        }
        lpCalls.clear();
        Ctx().lngOpenTrnId = kJV;
        auto* jv = kit::Open<frmJVWP>("frmJVWP");
        ASSERT_NE(jv, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(jv));
        QString caption;
        bool modal = false;
        // Runs when the window named RptVoucherWP comes up. It records the title and modality,
        // prints to the printer and closes.
        ModalHandler h(
            [&](QWidget* w) {
                caption = w->windowTitle();
                // Modal and a window in its own right, even when an MDI area is set.
                modal = w->isModal() && w->isWindow();
                click(w, "optPrinter");
                click(w, "cmdOk");
                click(w, "cmdClose");
            },
            "RptVoucherWP");
        // Button 4 of the cmdVchr buttons, which this test presses to print.
        QTest::mouseClick(kit::Find<QPushButton>(jv, "cmdVchr", 4), Qt::LeftButton);
        EXPECT_TRUE(h.ran());
        EXPECT_TRUE(modal);
        EXPECT_EQ(caption, "Jernal Voucher Report");
        ASSERT_EQ(lpCalls.size(), 1u);
        EXPECT_EQ(lpCalls[0].printName(), "RptJVWP.txt");
        EXPECT_TRUE(lpCalls[0].fileBytes.contains("JOURNAL VOUCHER"));
        EXPECT_TRUE(lpCalls[0].fileBytes.contains("Total: 12345.67"));
        // Flushes deferred deletes, so a dialog closed with deleteLater is gone before FindOpen is
        // checked.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Only the voucher window is left in the work area.
        if (withArea) {
            EXPECT_EQ(area->subWindowList().size(), 1);
        }
        EXPECT_EQ(kit::FindOpen("RptVoucherWP"), nullptr);
        jv->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kit::SetMdiArea(nullptr);
    }
}

// A fresh installation ships the voucher templates as the company's print
// formats, each the template its format list names.
TEST_F(PrintDialog, FreshInstallationHasTheVoucherPrintFormats)
{
    const std::vector<std::pair<int, QString>> expected = {{62, "RptCashDep.rpt"}, {63, "RptCashWi.rpt"}, {67, "RptRctVchrWP.rpt"},
                                                           {68, "RptPayVchrWP.rpt"}, {69, "RptJVWP.rpt"}, {70, "RptDrNoteWP.rpt"},
                                                           {71, "RptCrNoteWP.rpt"}};
    for (const auto& [docId, name] : expected) {
        SCOPED_TRACE(docId);
        EXPECT_EQ(GetPrintFormat(docId, 1)[0], name);
        // Exactly one PrnFrmt row per document for NewId 1 and OldId 1. Its FrmtListId and
        // FormListId are followed into the data set, where both must name the same document, and
        // FrmtList must name the template.
        db::Recordset rs = Ctx().cnCompSet->Query("SELECT COUNT(*), MAX(FrmtListId), MAX(FormListId) FROM PrnFrmt WHERE NewId = 1 AND OldId = 1 AND DocId = ?",
                                                  {docId});
        EXPECT_EQ(rs.Field(0).toInt(), 1);
        db::Recordset fl = Ctx().cnDatSet->Query("SELECT FrmtName, DocId FROM FrmtList WHERE FrmtListId = ?", {rs.Field(1)});
        ASSERT_FALSE(fl.eof());
        EXPECT_EQ(fl.Field(0).toString(), name);
        EXPECT_EQ(fl.Field(1).toInt(), docId);
        db::Recordset fm = Ctx().cnDatSet->Query("SELECT DocId FROM FormList WHERE FormListId = ?", {rs.Field(2)});
        ASSERT_FALSE(fm.eof());
        EXPECT_EQ(fm.Field(0).toInt(), docId);
        EXPECT_TRUE(QFile::exists(file(name)));
    }
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join("|").toStdString();
    // Keys are unique.
    db::Recordset rs = Ctx().cnCompSet->Query("SELECT COUNT(*), COUNT(DISTINCT PrnFrmtId) FROM PrnFrmt");
    EXPECT_EQ(rs.Field(0).toInt(), rs.Field(1).toInt());
}

// A window that knows the dialog only by name drives it through the
// registry and its invokable OK.
TEST_F(PrintDialog, DrivenByNameWithoutBeingShown)
{
    handOver(68, kPV);
    // Opened by name and hidden; the options are set with setChecked instead of clicks.
    QWidget* d = kit::OpenWindow("RptVoucherWP");
    ASSERT_NE(d, nullptr);
    d->hide();
    for (const char* name : {"optPrinter", "optTextMode"}) d->findChild<QAbstractButton*>(name)->setChecked(true);
    // invokeMethod returns true only if CmdOk_Click exists and was called.
    EXPECT_TRUE(QMetaObject::invokeMethod(d, "CmdOk_Click"));
    d->close();
    ASSERT_EQ(lpCalls.size(), 1u);
    // The text print takes the name RptPVWP.txt, and no template output is made.
    EXPECT_EQ(lpCalls[0].printName(), "RptPVWP.txt");
    EXPECT_TRUE(outputs.empty());
}

// The receipt window's Print follows the company's receipt print setting
// with the real dialog: 0 asks, 1 to 3 print at once, 5 prints nothing.
TEST_F(PrintDialog, ReceiptWindowPrintsByItsPrintSetting)
{
    ClearEditDeletePassword();
    QFile golden(QStringLiteral(ORVELD_SOURCE_TEMPLATES "/../tests/vouchers/golden/RptRVWP.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray goldenBytes = golden.readAll();
    // Mode 4 is not exercised here.
    for (const char* mode : {"0", "1", "2", "3", "5"}) {
        SCOPED_TRACE(mode);
        Ctx().cnCompSet->Execute("DELETE FROM DocSet");
        Ctx().cnCompSet->Execute("INSERT INTO DocSet (DocSetId, NewId, DocId, Set1) VALUES (1, 1, 67, ?)",
                                 {QString(41, '0') + QString::fromLatin1(mode)});
        Ctx().lngOpenTrnId = kRV;
        QPointer<frmRecVchrWP> rv = new frmRecVchrWP;
        kit::ShowChild(rv);
        ASSERT_TRUE(QTest::qWaitForWindowActive(rv));
        outputs.clear();
        lpCalls.clear();
        boxes.Clear();
        std::unique_ptr<ModalHandler> asked;
        // Only mode 0 gets a handler, since the other modes must not show the dialog, and
        // visibleDialog checks that none is left.
        if (QByteArray(mode) == "0")
            asked = std::make_unique<ModalHandler>(
                [&](QWidget* w) {
                    click(w, "optPrinter");
                    click(w, "cmdOk");
                    click(w, "cmdClose");
                },
                "RptVoucherWP");
        QTest::mouseClick(kit::Find<QPushButton>(rv, "cmdVchr", 4), Qt::LeftButton);
        QApplication::processEvents();
        const int m = QByteArray(mode).toInt();
        if (m == 0) {
            EXPECT_TRUE(asked->ran());
        }
        // Mode 1 gives one window output and mode 2 one printer output. Modes 0 and 3 give one
        // text print equal to the golden file, and mode 5 gives nothing.
        EXPECT_EQ(outputsTo(report::ToWindow), m == 1 ? 1 : 0);
        EXPECT_EQ(outputsTo(report::ToPrinter), m == 2 ? 1 : 0);
        ASSERT_EQ(lpCalls.size(), m == 0 || m == 3 ? 1u : 0u);
        if (!lpCalls.empty()) {
            EXPECT_EQ(lpCalls[0].fileBytes, goldenBytes);
        }
        if (m == 1) {
            ASSERT_EQ(previews().size(), 1u);
            EXPECT_EQ(previews()[0]->windowTitle(), "Receipt Voucher Report");
            // The preview is deleted so the next mode starts with none open.
            delete previews()[0];
        }
        EXPECT_EQ(visibleDialog(), nullptr);
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join("|").toStdString();
        delete rv.data();
    }
}

// The cash windows hand their voucher to the same dialog, modal.
TEST_F(PrintDialog, CashWindowsPrintThroughTheDialog)
{
    // Each entry holds the window name, its transaction, the dialog title expected and the golden
    // text file.
    const std::vector<std::tuple<const char*, long, const char*, const char*>> windows = {
        {"frmCashDep", kCD, "Cash Deposit Report", "RptCD.txt"}, {"frmCashWi", kCW, "Cash Withdrawal Report", "RptCW.txt"}};
    for (const auto& [name, id, caption, layout] : windows) {
        SCOPED_TRACE(name);
        Ctx().lngOpenTrnId = id;
        QPointer<QWidget> win = kit::OpenWindow(name);
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
        lpCalls.clear();
        QString shownCaption;
        bool modal = false;
        ModalHandler h(
            [&](QWidget* w) {
                shownCaption = w->windowTitle();
                modal = w->isModal();
                click(w, "optPrinter");
                click(w, "cmdOk");
                click(w, "cmdClose");
            },
            "RptVoucherWP");
        QTest::mouseClick(kit::Find<QPushButton>(win, "cmdVchr", 4), Qt::LeftButton);
        EXPECT_TRUE(h.ran());
        EXPECT_TRUE(modal);
        EXPECT_EQ(shownCaption, caption);
        ASSERT_EQ(lpCalls.size(), 1u);
        QFile golden(QStringLiteral(ORVELD_SOURCE_TEMPLATES "/../tests/vouchers/golden/") + layout);
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
        // The text sent to the printer must match the golden file byte for byte.
        EXPECT_EQ(lpCalls[0].fileBytes, golden.readAll());
        // Deleting the window leaves nothing for the next entry to find.
        delete win.data();
    }
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join("|").toStdString();
}
