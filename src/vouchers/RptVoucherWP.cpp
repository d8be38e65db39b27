/*
 * Prints one stored voucher, picked by the working context's document id and transaction id,
 * either through a report template or as a text print. The constructor builds the fixed-size form,
 * sets Screen and Text Mode as the defaults, and opens the masters and year connections.
 * applyOutput enables only the controls that the chosen output uses. CmdOk_Click finds the
 * document's row in the static report table, then fills the report control's template, selection,
 * destination, formulas and data files before running it; with Printer and Text Mode it calls the
 * text printer instead. exec pulls the dialog out of an MDI frame so that it can run modally.
 */
#include "vouchers/RptVoucherWP.h"

#include "common/TextLayout.h"
#include "common/mdlRptFun.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/report/Formula.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "vouchers/VoucherText.h"

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

REGISTER_WINDOW(RptVoucherWP);

namespace {

// Picks the database path that one template table reads: Year maps to the context's strTrnDb and
// Masters to strMstDb.
enum FileKind { Year, Masters };

// One row for each printable document id; ReportFor finds it, and both the caption and the print
// are driven from it.
struct VoucherReport {
    int docId;
    const char* caption;
    const char* templateName;
    bool joinLines;                 // the selection also joins the lines (File2, or File4 for 62)
    // Entry i becomes DataFiles(i); for document 63, {Year, Masters} sets table 0 to the year
    // database and table 1 to the masters database.
    std::vector<FileKind> files;    // data files in table order
};

// The table is built once, on the first call; ReportFor hands out pointers into it, and these stay
// valid because the vector never changes.
const std::vector<VoucherReport>& Reports()
{
    static const std::vector<VoucherReport> r = {
        {62, "Cash Deposit Report", "RptCashDep.rpt", true, {Year, Year, Masters}},
        {63, "Cash Withdrawal Report", "RptCashWi.rpt", false, {Year, Masters}},
        {67, "Receipt Voucher Report", "RptRctVchrWP.rpt", true, {Year, Year, Masters, Masters, Masters}},
        {68, "Payment Voucher Report", "RptPayVchrWP.rpt", true, {Year, Year, Masters, Masters}},
        {69, "Jernal Voucher Report", "RptJVWP.rpt", true, {Year, Year, Masters, Masters}},
        {70, "Debit Note Report", "RptDrNoteWP.rpt", true, {Year, Year, Masters, Masters}},
        {71, "Credit Note Report", "RptCrNoteWP.rpt", true, {Year, Year, Masters, Masters}},
    };
    return r;
}

// A linear search that returns nullptr for an id not in the table, so CaptionFor falls back to its
// default caption and CmdOk_Click does nothing.
const VoucherReport* ReportFor(int docId)
{
    for (const VoucherReport& r : Reports())
        if (r.docId == docId) return &r;
    return nullptr;
}

// With document 67 and id 15 the result is "{File1.File1Id} = 15 and {File1.File1Id} =
// {File2.File1Id}"; document 63 gets only the first clause; document 62 joins File4.
QString SelectionFor(const VoucherReport& r, long long id)
{
    QString s = QStringLiteral("{File1.File1Id} = ") + QString::number(id);
    if (r.joinLines)
        s += r.docId == 62 ? QStringLiteral(" and {File1.File1Id} = {File4.File1Id}") : QStringLiteral(" and {File1.File1Id} = {File2.File1Id}");
    return s;
}

const QString kInfoTitle = QStringLiteral("Information message");

// Builds "(Printing) description number source"; callers pass 0 as the number when the failure
// carries no code of its own.
void PrintingError(const QString& description, long long number, const QString& source)
{
    MsgBox(QStringLiteral("(Printing) ") + description + QLatin1Char(' ') + QString::number(number) + QLatin1Char(' ') + source,
           vb::Information, kInfoTitle);
}

} // namespace

QString RptVoucherWP::CaptionFor(int docId)
{
    const VoucherReport* r = ReportFor(docId);
    return r ? QString::fromLatin1(r->caption) : QStringLiteral("Report View");
}

// The size comes from kit::Place and is then fixed. The last title set comes from CaptionFor and
// the context's current document id.
RptVoucherWP::RptVoucherWP(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RptVoucherWP"));
    setWindowTitle(QStringLiteral("Report View"));
    kit::Place(this, 2500, 2500, 5280, 3420);
    setFixedSize(size());

    auto* frame1 = new QFrame(this);
    kit::Name(frame1, QStringLiteral("Frame1"));
    frame1->setFrameShape(QFrame::Box);
    kit::Place(frame1, 60, 60, 5160, 3300);

    Frame2 = new QGroupBox(QStringLiteral("Out Put"), frame1);
    kit::Name(Frame2, QStringLiteral("Frame2"));
    kit::Place(Frame2, 120, 120, 4920, 1500);
    optScreen = new QRadioButton(QStringLiteral("&Screen"), Frame2);
    kit::Name(optScreen, QStringLiteral("optScreen"));
    kit::Place(optScreen, 240, 360, 1400, 300);
    optPrinter = new QRadioButton(QStringLiteral("&Printer"), Frame2);
    kit::Name(optPrinter, QStringLiteral("optPrinter"));
    kit::Place(optPrinter, 1800, 360, 1400, 300);
    optFile = new QRadioButton(QStringLiteral("&File"), Frame2);
    kit::Name(optFile, QStringLiteral("optFile"));
    kit::Place(optFile, 3400, 360, 1300, 300);
    txtFileName = new QLineEdit(Frame2);
    kit::Name(txtFileName, QStringLiteral("txtFileName"));
    kit::Place(txtFileName, 240, 900, 4440, 330);

    frPrMode = new QGroupBox(QStringLiteral("Print Mode"), frame1);
    kit::Name(frPrMode, QStringLiteral("frPrMode"));
    kit::Place(frPrMode, 120, 1740, 4920, 780);
    optTextMode = new QRadioButton(QStringLiteral("Text Mode"), frPrMode);
    kit::Name(optTextMode, QStringLiteral("optTextMode"));
    kit::Place(optTextMode, 240, 360, 1800, 300);
    optWinMode = new QRadioButton(QStringLiteral("Window Mode"), frPrMode);
    kit::Name(optWinMode, QStringLiteral("optWinMode"));
    kit::Place(optWinMode, 2400, 360, 2000, 300);

    cmdOk = new QPushButton(QStringLiteral("&Ok"), frame1);
    kit::Name(cmdOk, QStringLiteral("cmdOk"));
    kit::Place(cmdOk, 2520, 2700, 1200, 420);
    cmdClose = new QPushButton(QStringLiteral("&Close"), frame1);
    kit::Name(cmdClose, QStringLiteral("cmdClose"));
    kit::Place(cmdClose, 3840, 2700, 1200, 420);
    kit::SetCausesValidation(cmdClose, false);
    cmdOk->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    // Escape presses Close.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, cmdClose, &QPushButton::click);

    // The defaults are set before the toggled handlers are connected, so applyOutput is called
    // once by hand to set the enabled states.
    optScreen->setChecked(true);
    optTextMode->setChecked(true);
    applyOutput();
    for (QRadioButton* o : {optScreen, optPrinter, optFile})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on) applyOutput();
        });
    connect(cmdOk, &QPushButton::clicked, this, &RptVoucherWP::CmdOk_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    kit::InstallFormKeys(this);

    setWindowTitle(CaptionFor(Ctx().intRptDocId));
    // If this fails, its message box shows but construction still completes; openConnections is
    // tried again at print time.
    openConnections();
}

RptVoucherWP::~RptVoucherWP() = default;

// Returns at once when both connections exist. If opening fails, cn_ is cleared so that the next
// call tries again, and false lets callers abandon the print.
bool RptVoucherWP::openConnections()
{
    if (cn_.mst && cn_.trn) return true;
    try {
        cn_ = vchr::OpenVoucherConnections();
        return true;
    } catch (const std::exception& e) {
        cn_ = {};
        PrintingError(QString::fromUtf8(e.what()), 0, QStringLiteral("RptVoucherWP"));
        return false;
    }
}

// The context's document id can change between uses of the same dialog, so the caption is worked
// out again on every show.
void RptVoucherWP::showEvent(QShowEvent* e)
{
    setWindowTitle(CaptionFor(Ctx().intRptDocId));
    QDialog::showEvent(e);
}

int RptVoucherWP::exec()
{
    // This applies only when the dialog is already visible and modeless, as a child window of the
    // work area.
    if (isVisible() && !isModal()) {
        QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        hide();
        // Taken out of its frame first, so that closing the frame leaves it alone.
        if (sub) sub->setWidget(nullptr);
        QWidget* owner = kit::MdiArea() ? kit::MdiArea()->window() : nullptr;
        // Qt::Dialog makes it a top-level window owned by the main window; the owner is null when
        // there is no MDI area.
        setParent(owner, Qt::Dialog);
        if (sub) sub->close();
        // Reparenting drops the earlier geometry, so the standard placement is applied again.
        kit::Place(this, 2500, 2500, 5280, 3420);
    }
    return QDialog::exec();
}

// Screen: no file name, no print mode; Printer: the print mode; File: the file name.
void RptVoucherWP::applyOutput()
{
    txtFileName->setEnabled(optFile->isChecked());
    frPrMode->setEnabled(optPrinter->isChecked());
}

void RptVoucherWP::CmdOk_Click()
{
    // Both ids are read at click time, so a window that drives the dialog without showing it must
    // set the context first.
    const int docId = Ctx().intRptDocId;
    const long long id = Ctx().lngPrnTrnId;
    const VoucherReport* r = ReportFor(docId);
    // An id missing from the table ends the click silently, with no message.
    if (!r) return;
    try {
        // Only its notice about a missing format file matters here.
        GetPrintFormat(docId, 1);

        // Resetting clears every setting of an earlier print, so nothing from a previous
        // destination or formula carries over.
        Cr.Reset();
        SetReportWindow(Cr);
        Cr.ReportFileName = Ctx().InFolder(QString::fromLatin1(r->templateName));
        Cr.WindowState = 2;
        Cr.SelectionFormula = SelectionFor(*r, id);
        Cr.WindowTitle = CaptionFor(docId);

        // Text mode on a printer skips the template entirely and returns before any destination,
        // password, formula or data file is set.
        if (optPrinter->isChecked()) {
            if (optTextMode->isChecked()) {
                if (!openConnections()) return;
                vprint::PrintVoucherText(*cn_.trn, *cn_.mst, docId, id);
                return;
            }
            Cr.Destination = report::ToPrinter;
        } else if (optFile->isChecked()) {
            // A name made only of spaces counts as empty. Focus goes back to the box so the user
            // can correct it.
            if (txtFileName->text().trimmed().isEmpty()) {
                MsgBox(QStringLiteral("Please enter correct file name."), vb::Information, QStringLiteral("Validation message"));
                txtFileName->setFocus();
                return;
            }
            Cr.Destination = report::ToFile;
            Cr.PrintFileName = txtFileName->text().trimmed();
        } else {
            Cr.Destination = report::ToWindow;
        }

        Cr.Password = QString(QChar(10)) + Ctx().strDbPwd;
        const WorkContext& c = Ctx();
        Cr.Formulas(1) = QStringLiteral("CompName= ") + report::Quote(c.strCompName);
        Cr.Formulas(2) = QStringLiteral("Address= ") + report::Quote(JoinParts({c.strCompAdd1, c.strCompAdd2}, QStringLiteral(" ")));
        Cr.Formulas(3) = QStringLiteral("City= ") + report::Quote(JoinParts({c.strCompCity, c.strCompPin}, QStringLiteral(" - ")));
        // The templates spell the amount as the text prints do.
        if (!openConnections()) return;
        // The amount is read from the stored header; a missing row gives 0, which is then spelled
        // out.
        db::Recordset rs = cn_.trn->Query(QStringLiteral("SELECT DocAmt FROM File1 WHERE File1Id = ?"), {id});
        const double amount = rs.eof() ? 0.0 : rs.Field(0).toDouble();
        rs.Close();
        Cr.Formulas(4) = QStringLiteral("AmtWords= ") + report::Quote(AmtToWords(amount, 0) + QStringLiteral(" Only"));

        // The position in the table decides the index: Year entries get the year database path and
        // Masters entries the masters path.
        for (size_t i = 0; i < r->files.size(); ++i)
            Cr.DataFiles(static_cast<int>(i)) = r->files[i] == Year ? c.strTrnDb : c.strMstDb;

        // A cancelled print shows nothing, a missing template shows its full path, and any other
        // failure shows the control's last error with its code.
        const int rc = Cr.PrintReport();
        if (rc == report::kErrTemplateMissing)
            MsgBox(QStringLiteral("Following file is missing.") + QChar(13) + QChar(13) + Cr.ReportFileName, vb::Information, kInfoTitle);
        else if (rc != report::kOk && rc != report::kErrCancelled)
            PrintingError(Cr.LastError(), rc, QStringLiteral("ReportControl"));
    } catch (const db::Error& e) {
        // A db::Error keeps its own code in the message, while other exceptions report 0.
        PrintingError(e.message(), e.code(), QStringLiteral("RptVoucherWP"));
    } catch (const std::exception& e) {
        PrintingError(QString::fromUtf8(e.what()), 0, QStringLiteral("RptVoucherWP"));
    }
}
