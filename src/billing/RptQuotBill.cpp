/*
 * Quotation report dialog. The person picks screen, printer or file output, and for the printer a
 * text print mode; OK then prints the document held in the work context. The destination radio
 * buttons enable either the print-mode frame or the file name box. cmdOk_Click either hands
 * printing to a text-mode routine or sets up the report control Cr and runs it. That setup uses
 * the document's print format, the context's database files and password, and the term subreport.
 */
#include "billing/RptQuotBill.h"

#include "billing/BillPrint.h"
#include "billing/BillReport.h"
#include "common/mdlRptFun.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

REGISTER_WINDOW(RptQuotBill);

RptQuotBill::RptQuotBill(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RptQuotBill"));
    setWindowTitle(QStringLiteral("Quotation Report"));
    kit::Place(this, 2500, 2500, 5220, 2655);
    setFixedSize(size());

    frPrMode = new QGroupBox(QStringLiteral("Print Mode"), this);
    kit::Name(frPrMode, QStringLiteral("frPrMode"));
    kit::Place(frPrMode, 60, 60, 5100, 900);
    OptText66 = new QRadioButton(QStringLiteral("Text Mode (6 X 6)"), frPrMode);
    kit::Name(OptText66, QStringLiteral("OptText66"));
    kit::Place(OptText66, 120, 240, 2400, 300);
    OptText86 = new QRadioButton(QStringLiteral("Text Mode (8 X 6)"), frPrMode);
    kit::Name(OptText86, QStringLiteral("OptText86"));
    kit::Place(OptText86, 2640, 240, 2340, 300);
    optWinMode = new QRadioButton(QStringLiteral("Window Mode"), frPrMode);
    kit::Name(optWinMode, QStringLiteral("optWinMode"));
    kit::Place(optWinMode, 120, 540, 2400, 300);
    // The standard text mode is kept in the frame but never shown.
    optTextMode = new QRadioButton(QStringLiteral("Text Mode (Stanard)"), frPrMode);
    kit::Name(optTextMode, QStringLiteral("optTextMode"));
    kit::Place(optTextMode, 2640, 540, 2340, 300);
    optTextMode->hide();
    // The 6 X 6 text mode is the default; the frame stays disabled until Printer is clicked.
    OptText66->setChecked(true);
    frPrMode->setEnabled(false);

    const bookskit::DestinationNames names{QStringLiteral("Frame2"), QStringLiteral("optScreen"), QStringLiteral("optPrinter"),
                                           QStringLiteral("optFile"), QStringLiteral("txtFileName"), QStringLiteral("&Screen"),
                                           QStringLiteral("&Printer"), QStringLiteral("&File")};
    // Builds the output frame with its screen, printer and file buttons and file name box; the
    // pointers are copied into members so the slots below and cmdOk_Click can reach them.
    dest_ = bookskit::MakeDestination(this, names, QStringLiteral("Out Put"), 60, 1020, 5100, 1140, false);
    Frame2 = dest_.frame;
    optScreen = dest_.screen;
    optPrinter = dest_.printer;
    optFile = dest_.file;
    txtFileName = dest_.fileName;

    Text1 = new QTextEdit(this);
    kit::Name(Text1, QStringLiteral("Text1"));
    Text1->hide();

    bookskit::MakeButtons(this, cmdOk, QStringLiteral("cmdOk"), cmdClose, QStringLiteral("cmdClose"), QStringLiteral("&Close"), 2640, 2220);
    cmdOk->setAutoDefault(false);
    cmdClose->setAutoDefault(false);

    // Screen: no file name, no print mode; Printer: the print mode; File: the file name.
    connect(optScreen, &QRadioButton::clicked, this, [this] {
        txtFileName->setEnabled(false);
        frPrMode->setEnabled(false);
    });
    connect(optPrinter, &QRadioButton::clicked, this, [this] {
        txtFileName->setEnabled(false);
        frPrMode->setEnabled(true);
    });
    connect(optFile, &QRadioButton::clicked, this, [this] {
        txtFileName->setEnabled(true);
        frPrMode->setEnabled(false);
        txtFileName->setFocus();
    });
    connect(cmdOk, &QPushButton::clicked, this, &RptQuotBill::cmdOk_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    kit::InstallFormKeys(this);
}

void RptQuotBill::cmdOk_Click()
{
    // A text mode applies only when printing to the printer; Window Mode, screen output and file
    // output fall through to the report.
    if (optPrinter->isChecked()) {
        if (optTextMode->isChecked()) {
            PrnBillStd();
            return;
        }
        if (OptText66->isChecked()) {
            PrnBill6X6();
            return;
        }
        if (OptText86->isChecked()) {
            PrnBill8X6();
            return;
        }
    }
    const WorkContext& c = Ctx();
    // The print format name is looked up by the context's report document id; without one the user
    // is told where to set it, and nothing runs.
    const QString tpl = GetPrnFrmtName(c.intRptDocId);
    if (tpl.isEmpty()) {
        MsgBox(QStringLiteral("Printing format for this has not been set.") + QStringLiteral("\r\n\r\n") +
                   QStringLiteral("Go to menu 'Utilities\\Document print format setting', set the format and proceed."),
               vb::Information, QStringLiteral("Validation Message"));
        return;
    }
    // Reset clears the earlier run's settings before the window, file and formulas are set.
    Cr.Reset();
    SetReportWindow(Cr);
    Cr.ReportFileName = c.InFolder(tpl);
    // Selects the one document: a transaction id of 42 gives "{Sp.SPId} = 42".
    const QString selection = QStringLiteral("{Sp.SPId} = ") + QString::number(c.lngPrnTrnId);
    Cr.SelectionFormula = selection;
    Cr.WindowState = 2;
    // Stops here when FileNameMissing reports a problem, before the destination is applied.
    if (bookskit::FileNameMissing(dest_)) return;
    bookskit::SetDestination(Cr, dest_);
    if (Cr.Destination == report::ToFile) Cr.PrintFileName = txtFileName->text().trimmed();
    // The database password, prefixed with a line-feed character, is set on the main report and
    // again for the subreport.
    const QString password = QString(QChar(10)) + c.strDbPwd;
    Cr.Password = password;
    SetCompanyFormulas(Cr, QStringLiteral("Compstate"), false);
    // Sets thirteen data files: 0, 1 and 6 from the transactions database, the rest from the
    // masters database.
    for (int i = 0; i <= 12; ++i) Cr.DataFiles(i) = i <= 1 || i == 6 ? c.strTrnDb : c.strMstDb;
    // The password, selection and files set while SubreportToChange names subRptTerm are for that
    // subreport: file 0 from the masters database, files 1 and 2 from the transactions database.
    Cr.SubreportToChange = QStringLiteral("subRptTerm");
    Cr.Password = password;
    Cr.SelectionFormula = selection;
    Cr.DataFiles(0) = c.strMstDb;
    Cr.DataFiles(1) = c.strTrnDb;
    Cr.DataFiles(2) = c.strTrnDb;
    // Cleared before Run, so that no subreport is named any longer.
    Cr.SubreportToChange.clear();
    bookskit::Run(Cr, QStringLiteral("Informative message"));
}
