/*
 * Prints one saved excise sales invoice, either through a report template or as a text bill. The
 * constructor copies the request's document id, bill id and amount in words into the working
 * context and opens the company's print-format database, which only the text path uses.
 * cmdOk_Click hands off to PrintTextBill when Printer and Text Mode are both chosen. Otherwise it
 * fills Cr with the destination, template, record selection, formulas and data files, then runs
 * it. request_ keeps the bill window's gross, net and duty for one template's formulas.
 */
#include "billing/RptSales.h"

#include "billing/BillPrint.h"
#include "billing/BillReport.h"
#include "billing/ui_BillPrintFrames.h"
#include "billing/WipBill.h"
#include "common/Amounts.h"
#include "common/TextLayout.h"
#include "common/mdlRptFun.h"
#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/print/Printers.h"
#include "platform/print/TextPrintFile.h"
#include "platform/ui/Kit.h"
#include "shell/PrintFormats.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Compared with the template name after trimming and upper-casing, so this name in any letter case
// picks the duty-and-net formula set.
const QString kVarnik = QStringLiteral("RPTSALVARNIK.RPT");
// The text bill is written under this name, in the local folder that PrintTextBill selects just
// before opening it.
const QString kTextBill = QStringLiteral("WIPBill.txt");
} // namespace

RptSales::RptSales(const BillPrintRequest& request, QWidget* parent) : QDialog(parent), request_(request)
{
    WorkContext& c = Ctx();
    // GetBillFormatFile and both selection formulas read these context values later, so they are
    // set before any print can start.
    c.intRptDocId = request.docId;
    c.lngPrnTrnId = static_cast<long>(request.spId);
    c.strAmtWords = request.amtWords;

    setObjectName(QStringLiteral("RptSales"));
    setWindowTitle(QStringLiteral("Report View"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    kit::Place(this, 2500, 2500, 5130, 2940);
    setFixedSize(size());

    MakeControls(this, 60, 1320, 2220);

    connect(cmdOk, &QPushButton::clicked, this, &RptSales::cmdOk_Click);
    kit::InstallFormKeys(this);

    try {
        // An empty path leaves frmt_ null, and PrintTextBill then stops with "No company is
        // open.". A failed open shows its message and the dialog still opens, with template
        // printing still usable.
        if (!c.strFrmtDb.isEmpty()) frmt_ = db::OpenDatabase(c.strFrmtDb, db::DbKind::Frmt);
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
}

void RptSales::ShowFor(const BillPrintRequest& request, QWidget* opener)
{
    // The dialog lives on the stack and exec() blocks until it closes. Its parent is the opener's
    // top-level window, or none when there is no opener.
    RptSales dlg(request, opener ? opener->window() : nullptr);
    dlg.exec();
}

void RptSales::cmdOk_Click()
{
    WorkContext& c = Ctx();
    // Text Mode counts only together with Printer; Screen and File always go through a template.
    if (optPrinter->isChecked() && optTextMode->isChecked()) {
        PrintTextBill();
        return;
    }
    // A file destination without a name stops here, before Cr is touched.
    if (bookskit::FileNameMissing(dest)) return;
    const QString tpl = GetBillFormatFile(c.intRptDocId);
    // An empty name means no template is set for this document id in the print formats.
    if (tpl.isEmpty()) {
        MsgBox(QStringLiteral("Please set Report File"), vb::Information, QStringLiteral("Validation Message"));
        return;
    }
    // The two formula sets differ: what an earlier run named must not reach this one.
    Cr.Reset();
    bookskit::SetDestination(Cr, dest);
    if (Cr.Destination == report::ToFile) Cr.PrintFileName = txtFileName->text().trimmed();
    Cr.ReportFileName = c.InFolder(tpl);
    Cr.WindowState = 2;
    // For bill 42 this gives "{Sp.SPId} = 42 and {SP.SPId} = {SPDet.SPId}", which keeps the report
    // to that bill's header and its detail rows.
    Cr.SelectionFormula = QStringLiteral("{Sp.SPId} = ") + QString::number(c.lngPrnTrnId) + QStringLiteral(" and {SP.SPId} = {SPDet.SPId}");
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    const bool varnik = tpl.trimmed().toUpper() == kVarnik;
    // Each formula is written as name, "= " and the quoted value; for example, slot 2 becomes
    // Gross= followed by the quoted formatted gross.
    auto formula = [this](int i, const QString& name, const QString& value) { Cr.Formulas(i) = name + QStringLiteral("= ") + report::Quote(value); };
    if (varnik) {
        formula(1, QStringLiteral("ExcValInWords"), AmtToWords(request_.excise, 0));
        formula(2, QStringLiteral("Gross"), FormatAmt(request_.gross));
        formula(3, QStringLiteral("Net"), FormatAmt(request_.net));
        formula(4, QStringLiteral("NetInWords"), AmtToWords(request_.net, 0));
    } else {
        // Templates other than the duty one get the company formulas, then four more in slots 10
        // to 13.
        SetCompanyFormulas(Cr, QStringLiteral("CompState"), true);
        formula(10, QStringLiteral("CompEccNo"), c.strEccNo);
        formula(11, QStringLiteral("CompExRegNo"), c.strExRegNo);
        formula(12, QStringLiteral("RptHdng"), QStringLiteral("INVOICE CUM CHALLAN"));
        formula(13, QStringLiteral("RIW"), c.strAmtWords.toUpper() + QStringLiteral(" ONLY"));
    }
    const int last = varnik ? 6 : 8;
    // Slots 0 and 1 point at the transaction database and the rest at the master one. That gives 7
    // data files for the duty template (0 to 6) and 9 for any other (0 to 8).
    for (int i = 0; i <= last; ++i) Cr.DataFiles(i) = i <= 1 ? c.strTrnDb : c.strMstDb;
    bookskit::Run(Cr, QStringLiteral("Informative message"));
}

bool RptSales::PrintTextBill()
{
    WorkContext& c = Ctx();
    try {
        // The print-format file and both company connections are needed below; without any one of
        // them the error path shows a message and returns false.
        if (!frmt_ || !c.cnTrn || !c.cnMst2) throw db::Error(0, QStringLiteral("No company is open."));
        const std::optional<prnfrmt::Margin> m = prnfrmt::ReadMargin(*frmt_, c.intRptDocId);
        if (!m) {
            MsgBox(QStringLiteral("Please define Print format for this document.") + MarginsWhere(), vb::Information,
                   QStringLiteral("Validation Mesasge"));
            return false;
        }
        const std::optional<wipbill::Doc> doc = wipbill::ReadDoc(*c.cnTrn, *c.cnMst2, c.lngPrnTrnId);
        if (!doc) {
            MsgBox(QStringLiteral("Bill is deleted by somebody."), vb::Exclamation, QStringLiteral("Message"));
            return false;
        }
        // Negative margins from the print format are raised to 0 before they reach the layout.
        const QStringList lines = wipbill::Lines(*doc, static_cast<int>(std::max(0LL, m->TopMargin)), static_cast<int>(std::max(0LL, m->BotMargin)));
        // The local folder is set from c.NewId before the file is opened, so the text bill is
        // written there.
        SetLocalFolder(c.NewId);
        TextPrintFile out(kTextBill);
        for (const QString& line : lines) out.WriteLine(line);
        // A failed close returns false before anything is sent.
        if (!out.Close()) return false;
        // The result is that of sending the file to the printer named for c.NewId.
        return out.Send(GetPrinterName(c.NewId));
    } catch (const db::Error& e) {
        // A database error shows its code and message on two lines.
        MsgBox(QString::number(e.code()) + QChar(10) + e.message(), vb::Critical, QStringLiteral("Error"));
        return false;
    }
}
