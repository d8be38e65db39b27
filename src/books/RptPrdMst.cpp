/*
 * One window class, MasterReport, serves five master-data reports, chosen by its Kind. The
 * constructor gives each kind its object name, title and position. It then builds a boxed frame
 * that holds the output destination choice and the OK and Close buttons. ok() fills the report
 * control Cr with the template file, selection formula, destination, password, company formulas
 * and data files, then runs the report. The OpnBal kind differs throughout: it has other control
 * names and captions and its own formula set. Its OK button is disabled before RunOnce is given
 * it.
 */
#include "books/RptPrdMst.h"

#include "common/TextLayout.h"
#include "books/RegisterFormula.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

REGISTER_WINDOW(RptPrdMst);
REGISTER_WINDOW(RptUnitMst);
REGISTER_WINDOW(RptOpBal);
REGISTER_WINDOW(RptActMst);
REGISTER_WINDOW(frmOpnBalRpt);

namespace {

using Kind = MasterReport::Kind;

// Formula set A: the company name, its address on one line, city and PIN.
void FormulasA(report::ReportControl& cr)
{
    // Fills slots 1, 2 and 4 only; slot 3 is left as Cr holds it.
    const WorkContext& c = Ctx();
    cr.Formulas(1) = bookskit::Company(QStringLiteral("CompName"), c.strCompName);
    cr.Formulas(2) = bookskit::Company(QStringLiteral("Address"), c.strCompAdd1 + QStringLiteral(", ") + c.strCompAdd2);
    cr.Formulas(4) = bookskit::Company(QStringLiteral("City"), JoinParts({c.strCompCity, c.strCompPin}, QStringLiteral(" - ")));
}

// Formula set B: the company fields one by one.
void FormulasB(report::ReportControl& cr)
{
    const WorkContext& c = Ctx();
    cr.Formulas(1) = bookskit::Company(QStringLiteral("CompName"), c.strCompName);
    cr.Formulas(2) = bookskit::Company(QStringLiteral("CompAdd1"), c.strCompAdd1);
    cr.Formulas(3) = bookskit::Company(QStringLiteral("CompAdd2"), c.strCompAdd2);
    cr.Formulas(4) = bookskit::Company(QStringLiteral("CompCity"), c.strCompCity);
    cr.Formulas(5) = bookskit::Company(QStringLiteral("CompPin"), c.strCompPin);
}

} // namespace

MasterReport::MasterReport(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    // Each kind's object name matches one of the REGISTER_WINDOW names above, with its own
    // position and size.
    switch (kind) {
    case Kind::PrdMst:
        setObjectName(QStringLiteral("RptPrdMst"));
        setWindowTitle(QStringLiteral("Product Master Report"));
        kit::Place(this, 3000, 2000, 5340, 3120);
        break;
    case Kind::UnitMst:
        setObjectName(QStringLiteral("RptUnitMst"));
        setWindowTitle(QStringLiteral("Unit Master Report"));
        kit::Place(this, 1000, 1000, 5340, 3120);
        break;
    case Kind::OpBal:
        setObjectName(QStringLiteral("RptOpBal"));
        setWindowTitle(QStringLiteral("Report of Opening Balance"));
        kit::Place(this, 1000, 1000, 5340, 3060);
        // Only this kind loses its minimize button.
        setWindowFlag(Qt::WindowMinimizeButtonHint, false);
        break;
    case Kind::ActMst:
        setObjectName(QStringLiteral("RptActMst"));
        setWindowTitle(QStringLiteral("Account Master Report"));
        kit::Place(this, 1000, 1000, 5370, 3060);
        break;
    case Kind::OpnBal:
        setObjectName(QStringLiteral("frmOpnBalRpt"));
        setWindowTitle(QStringLiteral("Opening Balance Report"));
        kit::Place(this, 2500, 3000, 6420, 3630);
        break;
    }
    kit::SetFixedBorder(this);
    const bool opnBal = kind == Kind::OpnBal;
    auto* frame1 = new QFrame(this);
    frame1->setFrameShape(QFrame::Box);
    // The frame fills the window less a margin, with width() and height() scaled by 15 into the
    // units kit::Place takes.
    kit::Place(frame1, 60, 60, width() * 15 - 240, height() * 15 - 540);
    // For OpnBal the name Frame1 goes to the destination group, the first entry of dn, and the
    // outer frame stays unnamed.
    if (!opnBal) kit::Name(frame1, QStringLiteral("Frame1"));
    // The two name sets differ in the group's name, the file box's spelling and the captions,
    // which lack the & accelerators for OpnBal.
    bookskit::DestinationNames dn = opnBal
        ? bookskit::DestinationNames{QStringLiteral("Frame1"), QStringLiteral("optScreen"), QStringLiteral("optPrinter"),
                                     QStringLiteral("optFile"), QStringLiteral("TxtFilename"), QStringLiteral("Screen"),
                                     QStringLiteral("Printer"), QStringLiteral("File")}
        : bookskit::DestinationNames{QStringLiteral("Frame2"), QStringLiteral("optScreen"), QStringLiteral("optPrinter"),
                                     QStringLiteral("optFile"), QStringLiteral("txtFileName"), QStringLiteral("&Screen"),
                                     QStringLiteral("&Printer"), QStringLiteral("&File")};
    // OpnBal also gets the caption Destination and true as the last argument.
    dest_ = bookskit::MakeDestination(frame1, dn, opnBal ? QStringLiteral("Destination") : QStringLiteral("Out Put"), 120, 120,
                                      width() * 15 - 480, 1260, opnBal);
    bookskit::MakeButtons(frame1, cmdOk, QStringLiteral("cmdOk"), cmdClose, QStringLiteral("cmdClose"), QStringLiteral("&Close"),
                          width() * 15 - 3120, 1560);
    // Only these two kinds make OK the default button.
    if (kind == Kind::ActMst || opnBal) cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &MasterReport::ok);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Closing deletes the window, so each opening builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    kit::InstallFormKeys(this);
}

void MasterReport::ok()
{
    const WorkContext& c = Ctx();
    const QString n = QString::number(c.NewId);
    // Only the kinds other than PrdMst reset Cr and set its report window. PrdMst keeps whatever
    // Cr already holds, apart from what this call sets.
    if (kind_ != Kind::PrdMst) {
        Cr.Reset();
        SetReportWindow(Cr);
    }
    // For an intRptDocId other than 1 or 2, neither the file nor the selection formula is set
    // here.
    if (kind_ == Kind::PrdMst) {
        // The account and the product master share this window; the menu
        // item that opened it last decides.
        if (c.intRptDocId == 1) {
            Cr.ReportFileName = c.InFolder(QStringLiteral("RptActMst.rpt"));
            Cr.SelectionFormula = QStringLiteral("{ActGrpMst.NewId} = ") + n + QStringLiteral(" And {ActMst.NewId} = ") + n;
        } else if (c.intRptDocId == 2) {
            Cr.ReportFileName = c.InFolder(QStringLiteral("RptPrdMst.rpt"));
            Cr.SelectionFormula = QStringLiteral("{PrdGrpMn.NewId} = ") + n + QStringLiteral(" And {PrdGrpMst.NewId} = ") + n +
                                  QStringLiteral(" And {PrdMst.NewId} = ") + n;
        }
    } else if (kind_ == Kind::UnitMst) {
        Cr.ReportFileName = c.InFolder(QStringLiteral("RptUnitMst.rpt"));
    } else if (kind_ == Kind::OpBal) {
        Cr.ReportFileName = c.InFolder(QStringLiteral("RptOpBal.rpt"));
    } else if (kind_ == Kind::ActMst) {
        Cr.ReportFileName = c.InFolder(QStringLiteral("RptActMst.rpt"));
    } else {
        Cr.ReportFileName = c.InFolder(QStringLiteral("RptOpnBal.rpt"));
    }
    Cr.WindowState = 2;
    // Both opening balance reports run with an empty selection formula.
    if (kind_ == Kind::OpBal || kind_ == Kind::OpnBal) Cr.SelectionFormula = QString();
    // When FileNameMissing is true, ok() ends here, before the button is disabled or anything is
    // sent.
    if (bookskit::FileNameMissing(dest_)) return;
    // OpnBal's OK is disabled before the run, and RunOnce then receives the button.
    if (kind_ == Kind::OpnBal) cmdOk->setEnabled(false);
    bookskit::SetDestination(Cr, dest_);
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    switch (kind_) {
    case Kind::PrdMst:
        FormulasA(Cr);
        Cr.DataFiles(0) = c.strMstDb;
        Cr.DataFiles(1) = c.strMstDb;
        // The account variant's formula names two tables, so the third data file is left empty.
        // The product variant reads its three tables from the masters file.
        Cr.DataFiles(2) = c.intRptDocId == 1 ? QString() : c.strMstDb;
        break;
    case Kind::UnitMst:
        FormulasB(Cr);
        Cr.DataFiles(0) = c.strMstDb;
        break;
    case Kind::OpBal:
        FormulasB(Cr);
        // Opening balances read the year file first, then the masters file.
        Cr.DataFiles(0) = c.strTrnDb;
        Cr.DataFiles(1) = c.strMstDb;
        break;
    case Kind::ActMst:
        FormulasB(Cr);
        // ActMst alone adds the company phone, in slot 6.
        Cr.Formulas(6) = bookskit::Company(QStringLiteral("CompPhone"), c.strCompPhone);
        // The account master reads accounts and groups from the masters file.
        Cr.DataFiles(0) = c.strMstDb;
        Cr.DataFiles(1) = c.strMstDb;
        break;
    case Kind::OpnBal:
        // OpnBal uses its own four company fields, without the second address line, and puts its
        // title in slot 5.
        Cr.Formulas(1) = bookskit::Company(QStringLiteral("CompName"), c.strCompName);
        Cr.Formulas(2) = bookskit::Company(QStringLiteral("CompAdd1"), c.strCompAdd1);
        Cr.Formulas(3) = bookskit::Company(QStringLiteral("CompCity"), c.strCompCity);
        Cr.Formulas(4) = bookskit::Company(QStringLiteral("CompPin"), c.strCompPin);
        Cr.Formulas(5) = books::TitleFormula(QStringLiteral("Opening Balance Report "));
        Cr.DataFiles(0) = c.strTrnDb;
        Cr.DataFiles(1) = c.strMstDb;
        break;
    }
    // Only OpnBal runs through RunOnce with its OK button; the other kinds use Run.
    if (kind_ == Kind::OpnBal) bookskit::RunOnce(Cr, cmdOk, QStringLiteral("Informative message"));
    else bookskit::Run(Cr, QStringLiteral("Informative message"));
}
