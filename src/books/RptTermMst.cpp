#include "books/RptTermMst.h"

#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/WorkContext.h"

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

REGISTER_WINDOW(RptTermMst);

RptTermMst::RptTermMst(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RptTermMst"));
    setWindowTitle(QStringLiteral("Term Master Report"));
    kit::Place(this, 1000, 1000, 5340, 3120);
    setFixedSize(size());

    auto* frame1 = new QFrame(this);
    kit::Name(frame1, QStringLiteral("Frame1"));
    frame1->setFrameShape(QFrame::Box);
    kit::Place(frame1, 60, 60, 5100, 2520);
    auto* frame2 = new QGroupBox(QStringLiteral("Out Put"), frame1);
    kit::Name(frame2, QStringLiteral("Frame2"));
    kit::Place(frame2, 120, 120, 4860, 1560);
    optScreen = new QRadioButton(QStringLiteral("&Screen"), frame2);
    kit::Name(optScreen, QStringLiteral("optScreen"));
    kit::Place(optScreen, 240, 360, 1400, 300);
    optPrinter = new QRadioButton(QStringLiteral("&Printer"), frame2);
    kit::Name(optPrinter, QStringLiteral("optPrinter"));
    kit::Place(optPrinter, 1800, 360, 1400, 300);
    optFile = new QRadioButton(QStringLiteral("&File"), frame2);
    kit::Name(optFile, QStringLiteral("optFile"));
    kit::Place(optFile, 3360, 360, 1300, 300);
    txtFileName = new QLineEdit(frame2);
    kit::Name(txtFileName, QStringLiteral("txtFileName"));
    kit::Place(txtFileName, 240, 900, 4380, 330);
    optScreen->setChecked(true);

    cmdOk = new QPushButton(QStringLiteral("&Ok"), frame1);
    kit::Name(cmdOk, QStringLiteral("cmdOk"));
    kit::Place(cmdOk, 2400, 1860, 1200, 420);
    cmdClose = new QPushButton(QStringLiteral("&Close"), frame1);
    kit::Name(cmdClose, QStringLiteral("cmdClose"));
    kit::Place(cmdClose, 3720, 1860, 1200, 420);
    kit::SetCausesValidation(cmdClose, false);
    // The cancel button: Escape presses it.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, cmdClose, &QPushButton::click);

    connect(cmdOk, &QPushButton::clicked, this, &RptTermMst::ok);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    kit::InstallFormKeys(this);
}

void RptTermMst::ok()
{
    Cr.Reset();
    SetReportWindow(Cr);
    Cr.ReportFileName = Ctx().InFolder(QStringLiteral("RptTermMst.rpt"));
    Cr.WindowState = 2;
    if (optScreen->isChecked()) {
        Cr.Destination = report::ToWindow;
    } else if (optPrinter->isChecked()) {
        Cr.Destination = report::ToPrinter;
    } else {
        if (txtFileName->text().trimmed().isEmpty()) {
            MsgBox(QStringLiteral("Please enter correct file name."), vb::Information, QStringLiteral("Validation message"));
            txtFileName->setFocus();
            return;
        }
        Cr.Destination = report::ToFile;
        Cr.PrintFileName = txtFileName->text().trimmed();
    }
    Cr.Password = QString(QChar(10)) + Ctx().strDbPwd;
    Cr.Formulas(1) = QStringLiteral("CompName= ") + report::Quote(Ctx().strCompName);
    Cr.Formulas(2) = QStringLiteral("CompAdd1= ") + report::Quote(Ctx().strCompAdd1);
    Cr.Formulas(3) = QStringLiteral("CompAdd2= ") + report::Quote(Ctx().strCompAdd2);
    Cr.Formulas(4) = QStringLiteral("CompCity= ") + report::Quote(Ctx().strCompCity);
    Cr.Formulas(5) = QStringLiteral("CompPin= ") + report::Quote(Ctx().strCompPin);
    Cr.DataFiles(0) = Ctx().strMstDb;
    const int rc = Cr.PrintReport();
    if (rc != report::kOk && rc != report::kErrCancelled)
        MsgBox(Cr.LastError() + QLatin1Char(' ') + QString::number(rc) + QStringLiteral(" ReportControl"), vb::Information,
               QStringLiteral("Informative message"));
}
