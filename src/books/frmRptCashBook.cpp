/*
 * Lays out the cash book report form and five shell forms that share one constructor, BooksShell,
 * which picks each window's name, caption and size from its Kind and stacks only the rows that
 * kind needs. Only frmRptCashBook acts on OK: ok() resets its ReportControl and sets the template,
 * selection, six named formulas, including both dates, and the destination. It then runs the
 * report through bookskit::Run. The shells connect only their Close button.
 */
#include "books/frmRptCashBook.h"

#include "books/RegisterFormula.h"
#include "books/ui_BooksKit.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

REGISTER_WINDOW(frmRptCashBook);
REGISTER_WINDOW(frmCashBook);
REGISTER_WINDOW(frmBankBook);
REGISTER_WINDOW(frmActMstRp);
REGISTER_WINDOW(frmPurRegParty);
REGISTER_WINDOW(frmPurRegGen);

namespace {

// Every option button is 1300 by 300, whatever its caption.
QRadioButton* Option(QWidget* parent, const QString& name, const QString& caption, int left, int top)
{
    auto* o = new QRadioButton(caption, parent);
    kit::Name(o, name);
    kit::Place(o, left, top, 1300, 300);
    return o;
}

// Labels here are a fixed 1100 wide.
QLabel* Label(QWidget* parent, const QString& text, int left, int top)
{
    auto* l = new QLabel(text, parent);
    kit::Place(l, left, top, 1100, 285);
    return l;
}

} // namespace

frmRptCashBook::frmRptCashBook(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRptCashBook"));
    setWindowTitle(QStringLiteral("Cash Book"));
    kit::Place(this, 0, 0, 5400, 3000);
    // Freezes the size kit::Place just gave, so the form cannot be resized.
    setFixedSize(size());
    Label(this, QStringLiteral("From Date"), 240, 300);
    dtpFrDt = bookskit::Date(this, QStringLiteral("dtpFrDt"), QStringLiteral("dd-MMM-yyyy"), 1400, 270, 1700);
    Label(this, QStringLiteral("To Date"), 240, 720);
    dtpToDt = bookskit::Date(this, QStringLiteral("dtpToDt"), QStringLiteral("dd-MMM-yyyy"), 1400, 690, 1700);
    optScreen = Option(this, QStringLiteral("optScreen"), QStringLiteral("Screen"), 240, 1200);
    optPrint = Option(this, QStringLiteral("optPrint"), QStringLiteral("Printer"), 1900, 1200);
    // Screen is preselected; ok() sends to the printer only when Printer is checked.
    optScreen->setChecked(true);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    kit::Name(ok, QStringLiteral("cmdOk"));
    kit::Place(ok, 1400, 1900, 1200, 400);
    ok->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("C&lose"), this);
    kit::Name(close, QStringLiteral("cmdClose"));
    kit::Place(close, 2700, 1900, 1200, 400);
    connect(ok, &QPushButton::clicked, this, &frmRptCashBook::ok);
    setAttribute(Qt::WA_DeleteOnClose);
    kit::InstallFormKeys(this);
}

void frmRptCashBook::ok()
{
    const WorkContext& c = Ctx();
    // Reset comes first so the run starts from the reset state before any field is set.
    cr.Reset();
    SetReportWindow(cr);
    cr.ReportFileName = c.InFolder(QStringLiteral("cashbook.rpt"));
    cr.SelectionFormula = QStringLiteral("{Trn1.TrnCode} = 2 or {Trn1.TrnCode} = 4 and {PrdMst.PrdCatId} = 2");
    // Each slot pairs a field name with a value through books::NamedFormula, so the slot order
    // does not matter; the address formula joins the second address field and the city with a
    // comma.
    cr.Formulas(3) = books::NamedFormula(QStringLiteral("RepName"), QStringLiteral("Sales Register - Product Category 2"));
    cr.Formulas(0) = books::NamedFormula(QStringLiteral("CoName"), c.strCompName);
    cr.Formulas(1) = books::NamedFormula(QStringLiteral("CoAd1"), c.strCompAdd1);
    cr.Formulas(2) = books::NamedFormula(QStringLiteral("CoAd2"), c.strCompAdd2 + QStringLiteral(",") + c.strCompCity);
    // Both dates go in as dd-MMM-yyyy text.
    cr.Formulas(4) = books::NamedFormula(QStringLiteral("FrDate"), dtpFrDt->date().toString(QStringLiteral("dd-MMM-yyyy")));
    cr.Formulas(5) = books::NamedFormula(QStringLiteral("ToDate"), dtpToDt->date().toString(QStringLiteral("dd-MMM-yyyy")));
    cr.WindowState = 2;
    cr.Password = QString(QChar(10)) + c.strDbPwd;
    cr.Destination = optPrint->isChecked() ? report::ToPrinter : report::ToWindow;
    // No data file is named: the engine refuses the run and says so.
    bookskit::Run(cr, QStringLiteral("Informative message"));
}

BooksShell::BooksShell(Kind kind, QWidget* parent) : QWidget(parent)
{
    QString name, caption;
    int left = 0, top = 0, w = 0, h = 0;
    // Cash book, bank book and account master keep top at 0; only the purchase registers set it.
    switch (kind) {
    case Kind::CashBook: name = "frmCashBook"; caption = "Cash Book"; left = 1000; w = 5940; h = 3555; break;
    case Kind::BankBook: name = "frmBankBook"; caption = "Bank Book"; left = 1000; w = 5970; h = 3600; break;
    case Kind::ActMstRp: name = "frmActMstRp"; caption = "Account Master Report"; left = 2000; w = 5400; h = 3195; break;
    case Kind::PurRegParty: name = "frmPurRegParty"; caption = "Purchase Register - Party"; left = 400; top = 400; w = 7545; h = 3510; break;
    case Kind::PurRegGen: name = "frmPurRegGen"; caption = "Purchase Register - General"; left = 300; top = 200; w = 6690; h = 3435; break;
    }
    setObjectName(name);
    setWindowTitle(caption);
    kit::Place(this, left, top, w, h);
    setFixedSize(size());
    // Rows stack from y = 240 in steps of 480. The party register puts the party row at 240, the
    // dates at 720, the frame at 1200 and the buttons at 2040. The account master report, with
    // neither row, puts the frame at 240 and the buttons at 1080.
    int y = 240;
    if (kind == Kind::PurRegParty) {
        Label(this, QStringLiteral("Party name"), 240, y + 30);
        auto* code = new QLineEdit(this);
        kit::Name(code, QStringLiteral("txtActCd"));
        kit::Place(code, 1400, y, 1000, 315);
        auto* names = new QComboBox(this);
        kit::Name(names, QStringLiteral("cboActName"));
        names->setEditable(true);
        kit::Place(names, 2500, y, 4500, 315);
        y += 480;
    }
    if (kind != Kind::ActMstRp) {
        const bool books = kind == Kind::CashBook || kind == Kind::BankBook;
        Label(this, books ? QStringLiteral("&From Date") : QStringLiteral("From date"), 240, y + 30);
        // The date editors are named children only; no pointer to them is kept.
        bookskit::Date(this, QStringLiteral("dtpFrDt"), QStringLiteral("dd-MMM-yyyy"), 1400, y, 1700);
        Label(this, books ? QStringLiteral("&To Date") : QStringLiteral("To date"), 3300, y + 30);
        bookskit::Date(this, QStringLiteral("dtpToDt"), QStringLiteral("dd-MMM-yyyy"), 4300, y, 1500);
        y += 480;
    }
    const bool purchase = kind == Kind::PurRegParty || kind == Kind::PurRegGen;
    auto* frame = new QGroupBox(purchase ? QStringLiteral("Destination") : QStringLiteral("Out Put"), this);
    kit::Place(frame, 240, y, w - 600, 700);
    auto* screen = Option(frame, QStringLiteral("optScreen"), purchase ? QStringLiteral("Screen ") : QStringLiteral("&Screen"), 120, 270);
    Option(frame, QStringLiteral("optPrinter"), purchase ? QStringLiteral("Printer") : QStringLiteral("&Printer"), 1600, 270);
    // Only the cash book, bank book and account master forms add a File option.
    if (!purchase) Option(frame, QStringLiteral("optFile"), QStringLiteral("&File"), 3080, 270);
    screen->setChecked(true);
    y += 840;
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    kit::Name(ok, QStringLiteral("cmdOk"));
    // Buttons are placed from the right edge, OK at w - 3000 and Close at w - 1700, each 1200
    // wide.
    kit::Place(ok, w - 3000, y, 1200, 400);
    auto* close = new QPushButton(purchase ? QStringLiteral("C&lose") : QStringLiteral("&Close"), this);
    kit::Name(close, QStringLiteral("cmdClose"));
    kit::Place(close, w - 1700, y, 1200, 400);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    setAttribute(Qt::WA_DeleteOnClose);
    kit::InstallFormKeys(this);
}
