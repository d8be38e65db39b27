/*
 * Builds and runs the print dialog for the sales and purchase bills. The constructor copies the
 * request into the working context, lays out the kind buttons (bill, annexure, summary bill), the
 * four copy buttons, the destination frame and a hidden print-mode frame, and wires them. Each
 * click on Print reads the current choices and picks the template and the amount to spell in
 * words. It then sets the copy heading and amount-in-words formulas and the data files on Cr and
 * runs it. The dialog stays open, so several copies can be printed in turn.
 */
#include "billing/RptWIPSales.h"

#include "billing/BillReport.h"
#include "books/ui_BooksKit.h"
#include "common/TextLayout.h"
#include "platform/context/WorkContext.h"
#include "platform/ui/Kit.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The index matches the four copy buttons and copy_ (0 to 3); the chosen entry is printed as the
// RptHdng1 heading.
const char* const kCopies[] = {"Original", "Duplicate for Transport", "Triplicate for Accessee", "Extra Copy"};

} // namespace

RptWIPSales::RptWIPSales(const BillPrintRequest& request, QWidget* parent) : QDialog(parent), request_(request)
{
    WorkContext& c = Ctx();
    c.intRptDocId = request.docId;
    c.lngPrnTrnId = static_cast<long>(request.spId);
    c.strAmtWords = request.amtWords;

    setObjectName(QStringLiteral("RptWIPSales"));
    setWindowTitle(QStringLiteral("Report View"));
    kit::Place(this, 2500, 2500, 5130, 3555);
    setFixedSize(size());

    optBill = new QRadioButton(QStringLiteral("Print &Bill"), this);
    kit::Name(optBill, QStringLiteral("optBill"));
    kit::Place(optBill, 120, 180, 2040, 300);
    optAnnex = new QRadioButton(QStringLiteral("Print &Annexture"), this);
    kit::Name(optAnnex, QStringLiteral("optAnnex"));
    kit::Place(optAnnex, 120, 540, 2040, 300);
    optSumBill = new QRadioButton(QStringLiteral("Print Summary &Bill"), this);
    kit::Name(optSumBill, QStringLiteral("optSumBill"));
    kit::Place(optSumBill, 120, 900, 2040, 300);
    auto* kinds = new QButtonGroup(this);
    // The button group keeps exactly one of the three kinds checked at a time.
    for (QRadioButton* o : {optBill, optAnnex, optSumBill}) kinds->addButton(o);

    frType = new QGroupBox(QStringLiteral("Report for"), this);
    kit::Name(frType, QStringLiteral("frType"));
    kit::Place(frType, 2220, 60, 2790, 1440);
    for (int i = 0; i < 4; ++i) {
        optRptType[i] = new QRadioButton(QString::fromLatin1(kCopies[i]), frType);
        kit::Name(optRptType[i], QStringLiteral("optRptType"), i);
        kit::Place(optRptType[i], 120, 250 + i * 280, 2580, 280);
        // This follows clicks rather than toggles, so copy_ changes only when the person picks a
        // copy. The initial check of button 0 agrees with copy_ starting at 0.
        connect(optRptType[i], &QRadioButton::clicked, this, [this, i] { copy_ = i; });
    }

    const bookskit::DestinationNames names{QStringLiteral("frDest"), QStringLiteral("optScreen"), QStringLiteral("optPrinter"),
                                           QStringLiteral("optFile"), QStringLiteral("txtFileName"), QStringLiteral("&Screen"),
                                           QStringLiteral("&Printer"), QStringLiteral("&File")};
    dest_ = bookskit::MakeDestination(this, names, QStringLiteral("Destination"), 60, 1560, 4950, 1200, false);
    frDest = dest_.frame;
    optScreen = dest_.screen;
    optPrinter = dest_.printer;
    optFile = dest_.file;
    txtFileName = dest_.fileName;
    auto* lblFile = new QLabel(QStringLiteral("File Name"), frDest);
    kit::Name(lblFile, QStringLiteral("lblFileName"));
    kit::Place(lblFile, 120, 740, 1000, 300);
    lblFile->setBuddy(txtFileName);
    // The file name box is moved to sit beside its label inside the destination frame.
    kit::Place(txtFileName, 1140, 720, 3690, 315);

    // Never shown: the mode the printer prints in.
    frPrMode = new QGroupBox(QStringLiteral("Print Mode"), this);
    kit::Name(frPrMode, QStringLiteral("frPrMode"));
    kit::Place(frPrMode, 60, 1560, 4950, 700);
    optTextMode = new QRadioButton(QStringLiteral("Text Mode"), frPrMode);
    kit::Name(optTextMode, QStringLiteral("optTextMode"));
    kit::Place(optTextMode, 120, 300, 2000, 300);
    optWinMode = new QRadioButton(QStringLiteral("Window Mode"), frPrMode);
    kit::Name(optWinMode, QStringLiteral("optWinMode"));
    kit::Place(optWinMode, 2400, 300, 2000, 300);
    optTextMode->setChecked(true);
    frPrMode->setEnabled(false);
    frPrMode->hide();

    bookskit::MakeButtons(this, cmdOk, QStringLiteral("cmdOk"), cmdClose, QStringLiteral("cmdClose"), QStringLiteral("&Close"), 2490, 2880);
    // With auto-default off, neither button turns into the default button when it takes focus.
    cmdOk->setAutoDefault(false);
    cmdClose->setAutoDefault(false);

    optBill->setChecked(true);
    optRptType[0]->setChecked(true);
    // The file name box stays disabled until File is chosen, matching the Screen or Printer start.
    txtFileName->setEnabled(false);
    auto destinationChosen = [this] {
        txtFileName->setEnabled(optFile->isChecked());
        frPrMode->setEnabled(optPrinter->isChecked());
        // Focus moves to the file name only when the File button itself has focus, which is when
        // the person has just picked it.
        if (optFile->isChecked() && optFile->hasFocus()) txtFileName->setFocus();
    };
    for (QRadioButton* o : {optScreen, optPrinter, optFile})
        connect(o, &QRadioButton::toggled, this, [destinationChosen](bool on) {
            // The button being switched off also emits toggled(false); only the one turned on runs
            // the update.
            if (on) destinationChosen();
        });
    connect(cmdOk, &QPushButton::clicked, this, &RptWIPSales::cmdOk_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    kit::InstallFormKeys(this);
}

void RptWIPSales::ShowFor(const BillPrintRequest& request, QWidget* opener)
{
    RptWIPSales dlg(request, opener ? opener->window() : nullptr);
    dlg.exec();
}

void RptWIPSales::cmdOk_Click()
{
    WorkContext& c = Ctx();
    // The printer prints the template as the screen shows it.
    if (bookskit::FileNameMissing(dest_)) return;
    // The destination is applied to Cr only after the file-name check has passed.
    bookskit::SetDestination(Cr, dest_);
    if (Cr.Destination == report::ToFile) Cr.PrintFileName = txtFileName->text().trimmed();

    // By default the bill template is used and the net is spelt. For example, with the annexure
    // chosen, RptSalesAnex.rpt is used and the gross is spelt instead.
    QString tpl = QStringLiteral("RptSales165.rpt");
    double amount = request_.net;
    if (optAnnex->isChecked()) {
        tpl = QStringLiteral("RptSalesAnex.rpt");
        amount = request_.gross;
    } else if (optSumBill->isChecked()) {
        tpl = QStringLiteral("RptSalesBill.rpt");
    }
    // This replaces the context's amount in words taken from the request with the amount just
    // chosen. Later readers of strAmtWords see this value.
    c.strAmtWords = AmtToWords(amount, 0);

    Cr.WindowState = 2;
    Cr.SelectionFormula = QStringLiteral("{Sp.SPId} = ") + QString::number(c.lngPrnTrnId) + QStringLiteral(" and {SP.SPId} = {SPDet.SPId}");
    Cr.ReportFileName = c.InFolder(tpl);
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    SetCompanyFormulas(Cr, QStringLiteral("CompState"), true);
    // copy_ is always 0 to 3, so the lookup stays inside kCopies.
    Cr.Formulas(10) = QStringLiteral("RptHdng1= ") + report::Quote(QString::fromLatin1(kCopies[copy_]));
    Cr.Formulas(11) = QStringLiteral("RIW= ") + report::Quote(c.strAmtWords + QStringLiteral(" only"));
    // There are 12 data files: slots 0 and 1 use the transaction database, 2 to 10 the master one,
    // and 11 the system one.
    for (int i = 0; i <= 11; ++i) Cr.DataFiles(i) = i <= 1 ? c.strTrnDb : i <= 10 ? c.strMstDb : c.strSysDb;
    bookskit::Run(Cr, QStringLiteral("Informative message"));
}
