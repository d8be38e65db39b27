/*
 * Drives one report window in two modes, switched by SetSales: a product's daily stock account, or
 * the excise duty and cess of a period's sales or purchase bills. The product controls and the
 * Sales/Purchase controls share one spot, and layOut shows the set the mode needs. Ok builds the
 * mode's rows into its work run, register_ for the bills and run_ for the stock account. The
 * report is then selected on the run id that comes back. closeEvent releases both runs.
 */
#include "excise/RptDailyStock.h"

#include "common/TextLayout.h"
#include "common/Dates.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/report/Formula.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "sales/ProductLookup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

REGISTER_WINDOW(RptDailyStock);

RptDailyStock::RptDailyStock(QWidget* parent)
    : ExciseReport({QStringLiteral("RptDailyStock"), QStringLiteral("Daily Stock Account"), 1500, 500, 6195, 3630,
                    QStringLiteral("dd-MM-yyyy"), QStringLiteral("From Date"), QStringLiteral("To Date"), 900, 1380,
                    QStringLiteral("Out Put")},
                   parent)
{
    auto* lp = new QLabel(QStringLiteral("Product"), this);
    lblProduct_ = lp;
    kit::Place(lp, 180, 285, 900, 255);
    cboProduct = new QComboBox(this);
    kit::Name(cboProduct, QStringLiteral("cboProduct"));
    kit::Place(cboProduct, 1080, 240, 3060, 315);
    cboProduct->setEditable(true);
    // NoInsert keeps typed names out of the list; productNameValidate checks them instead.
    cboProduct->setInsertPolicy(QComboBox::NoInsert);
    kit::DropApostrophe(cboProduct->lineEdit());
    kit::DropDownOnFocus(cboProduct);
    auto* lc = new QLabel(QStringLiteral("Code"), this);
    lblCode_ = lc;
    kit::Place(lc, 4260, 285, 500, 255);
    txtPrdCode = new QLineEdit(this);
    kit::Name(txtPrdCode, QStringLiteral("txtPrdCode"));
    kit::Place(txtPrdCode, 4740, 240, 1260, 315);
    kit::DropApostrophe(txtPrdCode);
    kit::OnValidate(cboProduct, [this] { return productNameValidate(); });
    kit::OnValidate(txtPrdCode, [this] { return productCodeValidate(); });

    // frmSP sits over nearly the same spot as cboProduct; layOut shows only one of them.
    frmSP = new QGroupBox(this);
    kit::Name(frmSP, QStringLiteral("frmSP"));
    kit::Place(frmSP, 1080, 180, 3060, 480);
    optSales = new QRadioButton(QStringLiteral("Sales"), frmSP);
    kit::Name(optSales, QStringLiteral("optSales"));
    kit::Place(optSales, 240, 120, 1200, 300);
    optPurchase = new QRadioButton(QStringLiteral("Purchase"), frmSP);
    kit::Name(optPurchase, QStringLiteral("optPurchase"));
    kit::Place(optPurchase, 1620, 120, 1300, 300);
    optSales->setChecked(true);

    // Stays hidden until a stock account build reports progress.
    PrgBar1 = new QProgressBar(this);
    kit::Name(PrgBar1, QStringLiteral("PrgBar1"));
    kit::Place(PrgBar1, 180, 2700, 2700, 300);
    PrgBar1->setValue(0);
    PrgBar1->hide();

    setTabOrder(cboProduct, txtPrdCode);
    setTabOrder(txtPrdCode, DTPFrDt);
    DTPFrDt->setDate(Ctx().OldFrDt);
    DTPToDt->setDate(Ctx().OldToDt);
    // Two work runs, TmpDStock for the stock account and ExReg for the bill register, kept until
    // closeEvent releases them.
    run_ = bookskit::OpenWorkRun(QStringLiteral("TmpDStock"), QStringLiteral("TmpId"));
    register_ = bookskit::OpenWorkRun(QStringLiteral("ExReg"), QStringLiteral("ExRegId"));
    FillProducts();
    // Applies the starting mode (bSales_ false) before the menu may change it.
    layOut();
    DTPToDt->setFocus();
}

RptDailyStock::~RptDailyStock() = default;

void RptDailyStock::SetSales(bool sales)
{
    // Setting the same mode again does nothing, so the product choice survives a repeated call.
    if (sales == bSales_) return;
    bSales_ = sales;
    layOut();
}

void RptDailyStock::layOut()
{
    // The product controls show only in stock mode, and the Sales/Purchase frame only in sales
    // mode.
    for (QWidget* w : {static_cast<QWidget*>(cboProduct), static_cast<QWidget*>(txtPrdCode), lblProduct_, lblCode_}) w->setVisible(!bSales_);
    frmSP->setVisible(bSales_);
    setWindowTitle(bSales_ ? QStringLiteral("Excise Duty and Education Cess") : QStringLiteral("Daily Stock Account"));
    // Going to stock mode empties the chosen product id, so Ok asks for a product again.
    if (!bSales_) kit::SetTag(txtPrdCode, QString());
    // The enclosing frame's title follows the window's title when they differ.
    if (auto* frame = parentWidget(); frame && frame->windowTitle() != windowTitle()) frame->setWindowTitle(windowTitle());
}

void RptDailyStock::FillProducts()
{
    cboProduct->clear();
    // With no second master connection, the list stays empty.
    if (!Ctx().cnMst2) return;
    try {
        for (const LookupItem& p : GetPrdList(*Ctx().cnMst2, Ctx().NewId)) kit::AddItem(cboProduct, p.text, p.id);
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Products): ") + e.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
    // Nothing is chosen at the start, even when products are listed.
    cboProduct->setCurrentIndex(-1);
}

bool RptDailyStock::chooseProduct(long id, const QString& notFound)
{
    // The tag is the product id that Ok reads; an id of 0 empties it.
    kit::SetTag(txtPrdCode, id > 0 ? QString::number(id) : QString());
    if (id > 0) return true;
    MsgBox(notFound, vb::Information, QStringLiteral("Validation Message"));
    return false;
}

bool RptDailyStock::productNameValidate()
{
    const QString name = cboProduct->currentText();
    // An emptied name empties the code and the choice, and is accepted.
    if (name.trimmed().isEmpty()) {
        txtPrdCode->clear();
        kit::SetTag(txtPrdCode, QString());
        return true;
    }
    const long id = GetPrdIdByName(*Ctx().cnMst2, Ctx().NewId, name);
    // An unknown name is refused with the tag emptied; a known one fills in its code.
    if (!chooseProduct(id, QStringLiteral("There is no product with this name."))) return false;
    txtPrdCode->setText(GetPrdCode(*Ctx().cnMst2, id));
    return true;
}

bool RptDailyStock::productCodeValidate()
{
    const QString code = txtPrdCode->text();
    // An empty code is accepted and leaves the tag as it was.
    if (code.trimmed().isEmpty()) return true;
    const long id = GetPrdIdByCode(*Ctx().cnMst2, Ctx().NewId, code);
    if (!chooseProduct(id, QStringLiteral("There is no product with this code."))) return false;
    // cboProduct's signals are blocked while its text is replaced; the index goes to -1 first so
    // that only the product's name shows as edit text.
    const QSignalBlocker b(cboProduct);
    cboProduct->setCurrentIndex(-1);
    cboProduct->setEditText(GetPrdName(*Ctx().cnMst2, id));
    return true;
}

void RptDailyStock::closeEvent(QCloseEvent* e)
{
    // Both runs are handed to ReleaseRun on closing.
    bookskit::ReleaseRun(run_.get());
    bookskit::ReleaseRun(register_.get());
    e->accept();
}

void RptDailyStock::Ok()
{
    // An empty tag reads as 0, meaning no product is chosen.
    const long prdId = kit::Tag(txtPrdCode).toLong();
    // A product is required only in stock mode; sales mode passes whatever the tag holds.
    if (!PeriodOk(excise::PeriodVariant::DailyStock, bSales_ || prdId > 0, txtPrdCode)) return;
    const WorkContext& c = Ctx();
    const QDate from = DTPFrDt->date(), to = DTPToDt->date();
    long long runId = 0;
    const bool purchase = optPurchase->isChecked();
    // The excise register's bills with what each charged, read in one state of the year file.
    if (bSales_) {
        // Without the ExReg run, nothing is built or printed.
        if (!register_) return;
        try {
            // runId is the build's run; the selection below filters the report to it.
            runId = excise::BuildExciseRegister(*register_, *c.cnTrn, purchase, from, to);
        } catch (const db::Error& e) {
            MsgBox(e.message() + QLatin1Char(' ') + QString::number(e.code()) + QStringLiteral(" Database"), vb::Exclamation,
                   QStringLiteral("Informative message"));
            return;
        }
    } else {
        if (!run_) return;
        PrgBar1->setValue(0);
        PrgBar1->show();
        try {
            // The maximum is total+1, and events other than user input are processed every 500
            // rows. For example, with total 1200 the maximum is 1201 and events are processed at
            // 0, 500 and 1000.
            runId = excise::BuildDailyStock(*run_, *c.cnTrn, prdId, c.NewId, c.OldId, c.OldFrDt, [this](int done, int total) {
                PrgBar1->setMaximum(total + 1);
                PrgBar1->setValue(done);
                if (done % 500 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }, from, to);
        } catch (const db::Error& e) {
            // The bar is hidden on failure, just as on success.
            PrgBar1->hide();
            MsgBox(e.message() + QLatin1Char(' ') + QString::number(e.code()) + QStringLiteral(" Database"), vb::Exclamation,
                   QStringLiteral("Informative message"));
            return;
        }
        PrgBar1->setValue(0);
        PrgBar1->hide();
    }
    Cr.Reset();
    if (!SetDestination()) return;
    CompanyFormulas(0, QStringLiteral(" = "));
    // Formula 5 holds both phone numbers joined with a comma.
    Cr.Formulas(5) = QStringLiteral("CompPhone = ") + report::Quote(JoinParts({c.strCompPhone, c.strCompPhone2}, QStringLiteral(",")));
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    if (bSales_) {
        Cr.ReportFileName = c.InFolder(QStringLiteral("RptSales.rpt"));
        Cr.Formulas(6) = QStringLiteral("RptHdng = ") +
                         report::Quote(QStringLiteral("Excise duty and education cess report for ") +
                                       (purchase ? QStringLiteral("Purchase") : QStringLiteral("Sales")) + QStringLiteral(" from ") +
                                       from.toString(QStringLiteral("dd-MMM-yyyy")) + QStringLiteral(" to ") +
                                       to.toString(QStringLiteral("dd-MMM-yyyy")));
        // Register rows of the chosen kind and period, limited to this run.
        Cr.SelectionFormula = excise::ExciseRegisterSelection(purchase, from, to, runId);
        // Sales mode reads the year, work and master files; stock mode reads only the work and
        // master files.
        Cr.DataFiles(0) = c.strTrnDb;
        Cr.DataFiles(1) = c.strDataWorkDb;
        Cr.DataFiles(2) = c.strMstDb;
    } else {
        Cr.ReportFileName = c.InFolder(QStringLiteral("RptDStoct1.rpt"));
        Cr.SelectionFormula = excise::DailyStockSelection(runId, from, to);
        Cr.DataFiles(0) = c.strDataWorkDb;
        Cr.DataFiles(1) = c.strMstDb;
    }
    Cr.WindowState = 2;
    SetReportWindow(Cr);
    Run();
}
