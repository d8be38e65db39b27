/*
 * Shows a fixed-size dialog that prints the term master report from the masters file to the
 * screen, a printer or a file. The constructor builds the output choice with
 * bookskit::MakeDestination and adds the OK and Close buttons. ok fills the report control from
 * that choice and the company details, then runs it.
 */
#include "books/RptTermMst.h"

#include "books/ui_BooksKit.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

REGISTER_WINDOW(RptTermMst);

RptTermMst::RptTermMst(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RptTermMst"));
    setWindowTitle(QStringLiteral("Term Master Report"));
    kit::Place(this, 1000, 1000, 5340, 3120);
    // Fixing the size to what kit::Place just set keeps the dialog from being resized.
    setFixedSize(size());

    auto* frame1 = new QFrame(this);
    kit::Name(frame1, QStringLiteral("Frame1"));
    frame1->setFrameShape(QFrame::Box);
    kit::Place(frame1, 60, 60, 5100, 2520);
    const bookskit::DestinationNames names{QStringLiteral("Frame2"), QStringLiteral("optScreen"), QStringLiteral("optPrinter"),
                                           QStringLiteral("optFile"), QStringLiteral("txtFileName"), QStringLiteral("&Screen"),
                                           QStringLiteral("&Printer"), QStringLiteral("&File")};
    dest_ = bookskit::MakeDestination(frame1, names, QStringLiteral("Out Put"), 120, 120, 4860, 1560, false);
    bookskit::MakeButtons(frame1, cmdOk, QStringLiteral("cmdOk"), cmdClose, QStringLiteral("cmdClose"), QStringLiteral("&Close"),
                          2400, 1860);

    connect(cmdOk, &QPushButton::clicked, this, &RptTermMst::ok);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    kit::InstallFormKeys(this);
}

void RptTermMst::ok()
{
    // A file destination with no name stops here, before the report control is touched.
    if (bookskit::FileNameMissing(dest_)) return;
    const WorkContext& c = Ctx();
    Cr.Reset();
    SetReportWindow(Cr);
    Cr.ReportFileName = c.InFolder(QStringLiteral("RptTermMst.rpt"));
    Cr.WindowState = 2;
    bookskit::SetDestination(Cr, dest_);
    // Only the file destination takes a name, trimmed of surrounding spaces.
    if (Cr.Destination == report::ToFile) Cr.PrintFileName = dest_.fileName->text().trimmed();
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    Cr.Formulas(1) = bookskit::Company(QStringLiteral("CompName"), c.strCompName);
    Cr.Formulas(2) = bookskit::Company(QStringLiteral("CompAdd1"), c.strCompAdd1);
    Cr.Formulas(3) = bookskit::Company(QStringLiteral("CompAdd2"), c.strCompAdd2);
    Cr.Formulas(4) = bookskit::Company(QStringLiteral("CompCity"), c.strCompCity);
    Cr.Formulas(5) = bookskit::Company(QStringLiteral("CompPin"), c.strCompPin);
    // The template reads only the masters file. bookskit::Run prints the report and reports errors
    // under the given caption.
    Cr.DataFiles(0) = c.strMstDb;
    bookskit::Run(Cr, QStringLiteral("Informative message"));
}
