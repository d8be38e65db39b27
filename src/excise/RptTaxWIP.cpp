/*
 * A self-built window for the tax register. It lets the user choose the document kind, with or
 * without products, an optional reverse tax calculation, a date range, an account, a tax type with
 * two rates, and an output. SalOrPur switches it between sales and purchase, which sets
 * indicator_. The constructor opens two work runs: TempTax, filled by the reverse calculation, and
 * TaxLine, filled on each Ok with the bills' tax lines. cmdOk_Click settles the dates and
 * destination, fills the runs, and asks PlanTaxRegister for the template, selection and data files
 * before printing. accountId_ is refreshed whenever an account combo is left and again at Ok.
 */
#include "excise/RptTaxWIP.h"

#include "books/RegisterFormula.h"
#include "common/Dates.h"
#include "common/LibFun01.h"
#include "excise/TaxRegister.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/report/Formula.h"
#include "platform/report/OutputFile.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

REGISTER_WINDOW(RptTaxWIP);

namespace {

// Line break used inside the message texts.
const QChar CR(13);

QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* l = new QLabel(text, parent);
    kit::Place(l, left, top, width, 255);
    return l;
}

QRadioButton* option(QWidget* parent, const char* name, const QString& text, int left, int top, int width)
{
    auto* o = new QRadioButton(text, parent);
    kit::Name(o, QString::fromLatin1(name));
    kit::Place(o, left, top, width, 300);
    return o;
}

// Both account combos share one place; SalOrPur shows only one of them. Typed text is never added
// as an item and is matched to an id on leaving.
QComboBox* accountBox(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    kit::Name(c, QString::fromLatin1(name));
    kit::Place(c, 135, 2760, 5190, 315);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    kit::DropDownOnFocus(c);
    return c;
}

// Both rate boxes sit in one column and differ only in top.
QLineEdit* rateBox(QWidget* parent, const char* name, int top)
{
    auto* t = new QLineEdit(parent);
    kit::Name(t, QString::fromLatin1(name));
    kit::Place(t, 4260, top, 1065, 315);
    return t;
}

} // namespace

RptTaxWIP::RptTaxWIP(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RptTaxWIP"));
    setWindowTitle(QStringLiteral("Report View Sale Detail"));
    setAttribute(Qt::WA_DeleteOnClose);
    kit::Place(this, 2500, 600, 5505, 6255);
    kit::SetFixedBorder(this);

    fraOptions = new QGroupBox(QStringLiteral("Report options"), this);
    kit::Name(fraOptions, QStringLiteral("fraOptions"));
    kit::Place(fraOptions, 180, 120, 2580, 1320);
    optSal = option(fraOptions, "optSal", QStringLiteral("Sales"), 150, 240, 2300);
    optCashMem = option(fraOptions, "optCashMem", QStringLiteral("Cash Memo"), 150, 480, 2300);
    optSalRet = option(fraOptions, "optSalRet", QStringLiteral("Sales Return"), 150, 720, 2300);
    optSalNCM = option(fraOptions, "optSalNCM", QStringLiteral("Sales && Cash Memo"), 150, 960, 2300);

    Frame2 = new QGroupBox(QStringLiteral("Report option"), this);
    kit::Name(Frame2, QStringLiteral("Frame2"));
    kit::Place(Frame2, 2880, 120, 2445, 840);
    optPrd = option(Frame2, "optPrd", QStringLiteral("&With Products"), 150, 240, 2200);
    optNoPrd = option(Frame2, "optNoPrd", QStringLiteral("Without Products"), 150, 480, 2200);
    chkRev = new QCheckBox(QStringLiteral("Perform reverse calculation"), this);
    kit::Name(chkRev, QStringLiteral("chkRev"));
    kit::Place(chkRev, 180, 1500, 5145, 300);

    // Each date under its caption: two pickers and their captions are wider than one row.
    caption(this, QStringLiteral("Date From"), 180, 1860, 1500);
    DTPFrDt = qobject_cast<DateBox*>(bookskit::Date(this, QStringLiteral("DTPFrDt"), QStringLiteral("dd-MMM-yyyy"), 180, 2100, 1800));
    caption(this, QStringLiteral("To Date"), 2880, 1860, 1500);
    DTPToDt = qobject_cast<DateBox*>(bookskit::Date(this, QStringLiteral("DTPToDt"), QStringLiteral("dd-MMM-yyyy"), 2880, 2100, 1800));

    caption(this, QStringLiteral("Select Account"), 180, 2520, 1800);
    CmbActSal = accountBox(this, "CmbActSal");
    CmbActPur = accountBox(this, "CmbActPur");
    CmbActPur->hide();

    caption(this, QStringLiteral("Tax type"), 180, 3225, 900);
    CboTax = new QComboBox(this);
    kit::Name(CboTax, QStringLiteral("CboTax"));
    kit::Place(CboTax, 1200, 3180, 1680, 315);
    kit::DropDownOnFocus(CboTax);
    caption(this, QStringLiteral("Tax %age"), 3060, 3225, 1150);
    txtTax = rateBox(this, "txtTax", 3180);
    caption(this, QStringLiteral("Tax %age"), 3060, 3615, 1150);
    txtTaxON = rateBox(this, "txtTaxON", 3570);

    const bookskit::DestinationNames names{QStringLiteral("frOPut"), QStringLiteral("optScreen"), QStringLiteral("optPrinter"),
                                           QStringLiteral("optFile"), QStringLiteral("TxtFilename"), QStringLiteral("&Screen"),
                                           QStringLiteral("&Printer"), QStringLiteral("&File")};
    // The file-name box is moved inside the destination frame and gets its own caption. Both are
    // shown only while "File" is checked.
    dest_ = bookskit::MakeDestination(this, names, QStringLiteral("OutPut"), 180, 3960, 5145, 1200, false);
    TxtFilename = dest_.fileName;
    kit::Place(TxtFilename, 1320, 720, 3705, 315);
    lblFilename = caption(dest_.frame, QStringLiteral("File Name"), 120, 765, 1150);
    kit::Name(lblFilename, QStringLiteral("lblFilename"));
    connect(dest_.file, &QRadioButton::toggled, this, [this](bool on) {
        showFileName(on);
        if (on) TxtFilename->setFocus();
    });

    // Caption that shows the product count during the reverse calculation.
    pic = caption(this, QString(), 180, 5250, 1200);
    kit::Name(pic, QStringLiteral("pic"));
    pg = new QProgressBar(this);
    kit::Name(pg, QStringLiteral("pg"));
    kit::Place(pg, 1440, 5250, 3885, 255);
    pg->setValue(0);

    bookskit::MakeButtons(this, cmdOk, QStringLiteral("cmdOk"), cmdClose, QStringLiteral("cmdClose"), QStringLiteral("&Close"), 2805, 5670);
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &RptTaxWIP::cmdOk_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // Leaving either account combo looks its text up as an account id.
    for (QComboBox* c : {CmbActSal, CmbActPur}) kit::OnValidate(c, [this, c] {
            accountLeft(c);
            return true;
        });
    const QList<QWidget*> order{optSal, optCashMem, optSalRet, optSalNCM, optPrd, optNoPrd, chkRev, DTPFrDt, DTPToDt, CmbActSal,
                                CmbActPur, CboTax, txtTax, txtTaxON, dest_.screen, dest_.printer, dest_.file, TxtFilename, cmdOk, cmdClose};
    // Each control tabs to the next one in the list.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    kit::InstallFormKeys(this);

    // Opening.
    const WorkContext& c = Ctx();
    // Both account lists are filled, whichever mode SalOrPur sets later. To is today fitted into
    // the financial year.
    FillPurchaseAccounts();
    FillSalesAccounts();
    DTPFrDt->setDate(c.OldFrDt);
    DTPToDt->setDate(FitToFinYr(c.OldFrDt, c.OldToDt, QDate::currentDate()));
    showFileName(false);
    optSal->setChecked(true);
    optPrd->setChecked(true);
    FillTaxTypes();
    pg->hide();
    pic->hide();
    run_ = bookskit::OpenWorkRun(QStringLiteral("TempTax"), QStringLiteral("TempId"));
    lines_ = bookskit::OpenWorkRun(QStringLiteral("TaxLine"), QStringLiteral("TaxRunId"));
}

RptTaxWIP::~RptTaxWIP() = default;

void RptTaxWIP::showFileName(bool on)
{
    TxtFilename->setVisible(on);
    TxtFilename->setEnabled(on);
    lblFilename->setVisible(on);
}

namespace {

// "All Account" is always at index 0 and selected. With no cnMst2, or on a lookup error, it stays
// the only entry unless some names were added before the error.
void fillAccounts(QComboBox* cbo, const char* type)
{
    cbo->clear();
    cbo->addItem(QStringLiteral("All Account"));
    if (Ctx().cnMst2) {
        try {
            cbo->addItems(books::lookup::AccountNames(*Ctx().cnMst2, {QString::fromLatin1(type)}, Ctx().NewId));
        } catch (const db::Error& e) {
            ShowLibraryError(LibErrorKind::GetValue, e);
        }
    }
    cbo->setCurrentIndex(0);
}

} // namespace

void RptTaxWIP::FillPurchaseAccounts() { fillAccounts(CmbActPur, "PURC"); }

void RptTaxWIP::FillSalesAccounts() { fillAccounts(CmbActSal, "SALE"); }

void RptTaxWIP::FillTaxTypes()
{
    CboTax->clear();
    for (const excise::TaxTypeItem& t : excise::TaxTypes()) kit::AddItem(CboTax, QString::fromLatin1(t.text), t.id);
    CboTax->setCurrentIndex(0);
}

void RptTaxWIP::accountLeft(QComboBox* cbo)
{
    // Reset first, so a missing connection or a failed lookup leaves 0.
    accountId_ = 0;
    if (!Ctx().cnMst) return;
    try {
        accountId_ = books::lookup::IdByName(*Ctx().cnMst, cbo->currentText(), Ctx().NewId).toLongLong();
    } catch (const db::Error& e) {
        ShowLibraryError(LibErrorKind::GetValue, e);
    }
}

// 1 means sales and 2 means purchase; any other value shows a message and changes nothing.
void RptTaxWIP::SalOrPur(int Indicator, int ShowOrHid)
{
    if (Indicator != 1 && Indicator != 2) {
        MsgBox(QStringLiteral("Invalid Indicator Passed"));
        return;
    }
    const bool purchase = Indicator == 2;
    CmbActSal->setVisible(!purchase);
    CmbActPur->setVisible(purchase);
    optSalNCM->setVisible(!purchase);
    optCashMem->setVisible(!purchase);
    // In purchase mode, with the two cash-memo options hidden, Sales Return moves up to 480 to
    // close the gap. A hidden option that was checked is replaced by Sales so the choice stays
    // visible.
    kit::Place(optSalRet, 150, purchase ? 480 : 720, 2300, 300);
    if (purchase && (optSalNCM->isChecked() || optCashMem->isChecked())) optSal->setChecked(true);
    // The product frame is shown only when ShowOrHid is 1.
    Frame2->setVisible(ShowOrHid == 1);
    indicator_ = Indicator;
    accountLeft(purchase ? CmbActPur : CmbActSal);
    // The title is copied to the parent when it differs.
    if (auto* frame = parentWidget(); frame && frame->windowTitle() != windowTitle()) frame->setWindowTitle(windowTitle());
}

// Returns false when there is no TempTax run or when the calculation raises a database error. It
// uses cnTrn2 when present and cnTrn otherwise.
bool RptTaxWIP::ReverseTaxCalc()
{
    const WorkContext& c = Ctx();
    if (!run_) return false;
    pg->setValue(0);
    // Given the product count, it sizes and shows the bar, shows the count, and asks; No is the
    // default button.
    auto confirm = [this](int products) {
        pg->setMaximum(products);
        pg->show();
        pic->setText(QString::number(products));
        pic->show();
        const QString q = QStringLiteral("You have asked to calculate in reverse fashion. ") + CR + CR +
                          QStringLiteral("This is used when you had not given tax type and tax rate in bills, and, you want software to "
                                         "calculate tax as per definition in product master.") +
                          CR + QStringLiteral("Now it will start searching tax definition for ") + QString::number(products) +
                          QStringLiteral(" products, and time taken will depend of the speed of computer.") + CR +
                          QStringLiteral("Do you want to continue?");
        return MsgBox(q, vb::YesNo | vb::Question | vb::DefaultButton2, QStringLiteral("It may take some time")) == vb::Yes;
    };
    // Every 200 products, events other than user input are processed so the bar repaints.
    auto step = [this](int done, int) {
        pg->setValue(done);
        if (done % 200 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    bool ok = true;
    try {
        excise::ReverseTaxCalc(*run_, c.cnTrn2 ? *c.cnTrn2 : *c.cnTrn, *c.cnMst, DTPFrDt->date(), DTPToDt->date(), c.NewId, c.OldId,
                               confirm, step);
    } catch (const db::Error& e) {
        MsgBox(e.message() + QLatin1Char(' ') + QString::number(e.code()) + QStringLiteral(" Database"), vb::Exclamation,
               QStringLiteral("Informative message"));
        ok = false;
    }
    pg->hide();
    pic->hide();
    return ok;
}

void RptTaxWIP::cmdOk_Click()
{
    const WorkContext& c = Ctx();
    // indicator_ 2 uses the purchase account and any other value the sales one.
    QComboBox* account = indicator_ == 2 ? CmbActPur : CmbActSal;
    accountLeft(account);
    // Both dates are fitted into the financial year before their order is checked. A reversed
    // range resets both to today and prints nothing.
    for (DateBox* d : {DTPFrDt, DTPToDt}) d->setDate(FitToFinYr(c.OldFrDt, c.OldToDt, d->date()));
    const int mode = c.intTaxRegMode;
    const QDate from = DTPFrDt->date(), to = DTPToDt->date();
    Cr.Reset();
    SetReportWindow(Cr);
    if (from > to) {
        MsgBox(QStringLiteral("Invalid Date Entered.") + CR + QStringLiteral("Please Enter New Date"), vb::Exclamation,
               QStringLiteral("Date Input Error"));
        DTPFrDt->setDate(QDate::currentDate());
        DTPToDt->setDate(QDate::currentDate());
        return;
    }
    // Where it goes is settled before a long calculation starts.
    Cr.WindowState = 2;
    if (dest_.printer->isChecked()) {
        if (Cr.PrinterSetup() != report::kOk) return;
        Cr.Destination = report::ToPrinter;
    } else if (dest_.file->isChecked()) {
        if (bookskit::FileNameMissing(dest_)) return;
        Cr.Destination = report::ToFile;
        // ".Txt" is appended to the typed name: "sales" becomes "sales.Txt".
        Cr.PrintFileName = TxtFilename->text().trimmed() + QStringLiteral(".Txt");
    } else {
        Cr.Destination = report::ToWindow;
    }
    // A failed reverse calculation stops Ok.
    if (chkRev->isChecked() && !ReverseTaxCalc()) return;

    excise::TaxRegisterChoice ch;
    ch.mode = mode;
    ch.docs = optSalRet->isChecked()    ? excise::TaxDocs::Returns
              : optCashMem->isChecked() ? excise::TaxDocs::CashMemo
              : optSalNCM->isChecked()  ? excise::TaxDocs::BillsAndCashMemo
                                        : excise::TaxDocs::Bills;
    ch.withProducts = optPrd->isChecked();
    ch.reverse = chkRev->isChecked();
    ch.taxRun = TaxRunId();
    ch.accountId = accountId_;
    ch.accountText = account->currentText();
    // An empty selection (-1) takes the first tax type, so TaxTypes() must not be empty.
    const int taxIndex = std::max(0, CboTax->currentIndex());
    ch.taxType = excise::TaxTypes()[static_cast<size_t>(taxIndex)];
    ch.rateText = txtTax->text();
    ch.taxOnText = txtTaxON->text();
    ch.from = from;
    ch.to = to;
    ch.newId = c.NewId;
    ch.oldId = c.OldId;
    // What the register's bills charged, line by line.
    if (mode < 1 || mode > 4 || !lines_) return;
    try {
        ch.lineRun = excise::BuildTaxLines(*lines_, c.cnTrn2 ? *c.cnTrn2 : *c.cnTrn, excise::TaxRegisterDocuments(mode, ch.docs), from, to,
                                           c.NewId, c.OldId);
    } catch (const db::Error& e) {
        MsgBox(e.message() + QLatin1Char(' ') + QString::number(e.code()) + QStringLiteral(" Database"), vb::Exclamation,
               QStringLiteral("Informative message"));
        return;
    }
    const excise::TaxRegisterPlan plan = excise::PlanTaxRegister(ch);
    // An empty template name from the plan ends Ok silently.
    if (plan.templateName.isEmpty()) return;

    Cr.ReportFileName = c.InFolder(plan.templateName);
    Cr.SelectionFormula = plan.selection;
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    Cr.Formulas(1) = QStringLiteral("CompName= ") + report::Quote(c.strCompName);
    Cr.Formulas(2) = QStringLiteral("CompAdd1= ") + report::Quote(c.strCompAdd1);
    Cr.Formulas(3) = QStringLiteral("CompAdd2= ") + report::Quote(c.strCompAdd2);
    Cr.Formulas(4) = QStringLiteral("CompCity= ") + report::Quote(c.strCompCity);
    if (!plan.heading.isEmpty()) Cr.Formulas(5) = plan.heading;
    // Each data file follows the plan's order: Masters maps to the masters file, Year to the year
    // file, and any other kind to the work database.
    for (size_t i = 0; i < plan.dataFiles.size(); ++i) {
        const excise::DataKind k = plan.dataFiles[i];
        Cr.DataFiles(static_cast<int>(i)) = k == excise::DataKind::Masters ? c.strMstDb : k == excise::DataKind::Year ? c.strTrnDb
                                                                                                                     : c.strDataWorkDb;
    }
    // A missing template names the file, and a cancel is silent. Any other failure opens the
    // library error box. A file printed without error reports its resolved path.
    const int rc = Cr.PrintReport();
    if (rc == report::kErrTemplateMissing) {
        MsgBox(QStringLiteral("Following file is missing.") + CR + CR + Cr.ReportFileName, vb::Information,
               QStringLiteral("Information message"));
    } else if (rc != report::kOk && rc != report::kErrCancelled) {
        ShowLibraryErrorBox(QStringLiteral("Kelvaro internal error(Printing)"), QStringLiteral("Kelvaro library detected following error."), rc,
                            Cr.LastError());
    } else if (rc == report::kOk && Cr.Destination == report::ToFile) {
        const QString path = report::ResolveOutputFile(Cr.EffectiveExportFolder(), Cr.PrintFileName, Cr.PrintFileType).path;
        MsgBox(QStringLiteral("Report Transferd in ") + QDir::toNativeSeparators(path) + QStringLiteral(" File Successfully."),
               vb::Information, QStringLiteral("Stock Transfer Out Report ( To File )"));
    }
}

void RptTaxWIP::closeEvent(QCloseEvent* e)
{
    bookskit::ReleaseRun(run_.get());
    // Both runs are released before the close is accepted.
    bookskit::ReleaseRun(lines_.get());
    e->accept();
}
