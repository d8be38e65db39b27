/*
 * Schedule dialog: builds a TBStd run of one account group's balances as on a date and sends it
 * out. The constructor adds a phone-number check and a group row: a code box and an editable name
 * combo that validate each other. The chosen group's id is kept in the code box's tag, which
 * ChosenGroup reads. SetActGrpId presets the group and hides the row. Ok builds the run and
 * records its id in lngTBWrkId for FrmSchedule. It then routes the output to the screen, the
 * printer, the preview or a file. closeEvent releases the run's rows.
 */
#include "finalaccounts/RptSchedule.h"

#include "common/Dates.h"
#include "common/mdlRptFun.h"
#include "finalaccounts/FinalText.h"
#include "finalaccounts/ui_FinalPrinter.h"
#include "platform/msg/MsgBox.h"
#include "platform/print/TextPrintFile.h"
#include "platform/report/Formula.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

REGISTER_WINDOW(RptSchedule);

namespace {

FinalDialog::Options options()
{
    FinalDialog::Options o{"RptSchedule", "Schedule"};
    o.preview = true;
    o.printerCaption = "&Printer";
    o.widthTw = 6105;
    o.heightTw = 4800;
    return o;
}

// The match ignores case and surrounding blanks and is limited to the current company (NewId). It
// returns 0 when no group matches. The column name is put into the SQL text, so callers pass fixed
// names.
long long groupBy(const QString& column, const QString& value)
{
    db::Recordset rs = Ctx().cnMst->Query(QStringLiteral("SELECT ActGrpId FROM ActGrpMst WHERE NewId = ? AND upper(trim(%1)) = upper(trim(?))")
                                              .arg(column),
                                          {Ctx().NewId, value});
    return rs.eof() ? 0 : rs.Field(0).toLongLong();
}

// Returns an empty string when the id has no group.
QString groupField(const char* column, long long id)
{
    db::Recordset rs = Ctx().cnMst->Query(QStringLiteral("SELECT %1 FROM ActGrpMst WHERE ActGrpId = ?").arg(QLatin1String(column)), {id});
    return rs.eof() ? QString() : rs.Field(0).toString();
}

} // namespace

RptSchedule::RptSchedule(QWidget* parent)
    : FinalDialog(options(), parent), run_(cnDatWk, QStringLiteral("TBStd"), QStringLiteral("TBStdId"))
{
    ChkPhone = new QCheckBox(QStringLiteral("with Phone No"), this);
    kit::Name(ChkPhone, QStringLiteral("ChkPhone"));
    kit::Place(ChkPhone, 3400, 120, 2200, 285);
    lblActGrp = new QLabel(QStringLiteral("Account Group"), this);
    kit::Name(lblActGrp, QStringLiteral("lblActGrp"));
    txtActCode = new QLineEdit(this);
    kit::Name(txtActCode, QStringLiteral("txtActCode"));
    cmbActName = new QComboBox(this);
    kit::Name(cmbActName, QStringLiteral("cmbActName"));
    cmbActName->setEditable(true);
    cmbActName->setInsertPolicy(QComboBox::NoInsert);
    // The group row sits under the date, above the frames.
    const int y = 4800 - 4275;
    kit::Place(lblActGrp, 120, 520, 1420, 285);
    kit::Place(txtActCode, 1560, 480, 840, 330);
    kit::Place(cmbActName, 2450, 480, 3400, 330);
    ShiftLower(y);
    // Made after the dialog's own controls, they take their places in the
    // Tab order after the date.
    setTabOrder(DTPFrDt, ChkPhone);
    setTabOrder(ChkPhone, txtActCode);
    setTabOrder(txtActCode, cmbActName);

    DTPFrDt->setDate(CapToYrEnd(QDate::currentDate()));
    FitOnLeave(DTPFrDt);
    {
        // Group names are listed in id order. NoInsert keeps typed text out of the list.
        db::Recordset rs = Ctx().cnMst->Query(QStringLiteral("SELECT ActGrpName FROM ActGrpMst WHERE NewId = ? ORDER BY ActGrpId"),
                                              {Ctx().NewId});
        while (rs.next()) cmbActName->addItem(rs.Field(0).toString());
    }
    // With no item selected, the tag stays empty and ChosenGroup starts at 0.
    cmbActName->setCurrentIndex(-1);
    kit::DropDownOnFocus(cmbActName);
    kit::OnValidate(cmbActName, [this] {
        const QString text = cmbActName->currentText();
        // Blanking the name clears the code and both tags, so ChosenGroup goes back to 0.
        if (text.trimmed().isEmpty()) {
            txtActCode->clear();
            kit::SetTag(txtActCode, QString());
            kit::SetTag(cmbActName, QString());
            return true;
        }
        const long long id = groupBy(QStringLiteral("ActGrpName"), text);
        // An unknown name is rejected and the tag keeps whatever group it held before.
        if (id < 1) {
            MsgBox(QStringLiteral("There is no Account Group with this name!"), vb::Exclamation, QStringLiteral("Validation message"));
            return false;
        }
        // The id goes into the code box's tag and the box shows that group's code.
        kit::SetTag(txtActCode, QString::number(id));
        txtActCode->setText(groupField("ActGrpCode", id));
        return true;
    });
    kit::OnValidate(txtActCode, [this] {
        const QString text = txtActCode->text();
        // An empty code is accepted and leaves the tag and the name as they were.
        if (text.trimmed().isEmpty()) return true;
        const long long id = groupBy(QStringLiteral("ActGrpCode"), text);
        if (id < 1) {
            MsgBox(QStringLiteral("There is no Account Group with this code!"), vb::Exclamation, QStringLiteral("Validation message"));
            txtActCode->selectAll();
            return false;
        }
        kit::SetTag(txtActCode, QString::number(id));
        // The name is set directly on the combo; the combo's own validation is not run for it.
        cmbActName->setCurrentText(groupField("ActGrpName", id));
        return true;
    });
}

void RptSchedule::SetActGrpId(qlonglong id)
{
    // The id is stored even when it is below 1; ActGrpId returns it as given.
    lngActGrpId_ = id;
    if (id < 1) return;
    const QString name = groupField("ActGrpName", id);
    cmbActName->setCurrentText(name);
    // For an id with no group, the row stays visible and no tag is set, so the user still has to
    // choose a group.
    if (name.isEmpty()) return;
    kit::SetTag(txtActCode, QString::number(id));
    // Once a group is preset, the row is hidden, and runTemplate titles the preview with the
    // dialog's title alone.
    txtActCode->hide();
    cmbActName->hide();
    lblActGrp->hide();
}

// The tag's text is turned into a number; per the header, no group reads as 0.
long long RptSchedule::ChosenGroup() const { return static_cast<long long>(db::Val(kit::Tag(txtActCode))); }

bool RptSchedule::CheckScheduleGroup()
{
    if (ChosenGroup() != 0) return true;
    MsgBox(QStringLiteral("Select Account Group."), vb::Information, QStringLiteral("Validation Message"));
    txtActCode->setFocus();
    return false;
}

void RptSchedule::Ok()
{
    if (!CheckScheduleGroup()) return;
    const QDate asOn = DTPFrDt->date();
    try {
        // On a database error, the progress display is closed, the code and message are shown, and
        // nothing is output. lngTBWrkId keeps its earlier value.
        BuildSchedule(run_, CurrentBooks(), ChosenGroup(), asOn, ProgressSink());
    } catch (const db::Error& e) {
        EndProgress();
        MsgBox(QStringLiteral("(Printing)") + QString::number(e.code()) + QChar(10) + e.message(), vb::Information,
               QStringLiteral("Information message"));
        return;
    }
    EndProgress();
    // This is set before FrmSchedule is opened, because that window reads the id from this dialog
    // while it is being built.
    lngTBWrkId = run_.Id();
    const QString group = cmbActName->currentText();
    // The date and group name are captured by value; the run id is read through this when the text
    // is written.
    const auto text = [this, asOn, group](books::LineSink& out) {
        finalacc::BalanceTextInfo info{lngTBWrkId, asOn, true, group, PageLength(), StartPage()};
        return finalacc::WriteBalanceText(*cnDatWk, *Ctx().cnMst, info, out);
    };
    bool out = true;
    if (optScreen->isChecked()) {
        // The screen path leaves out as true, so Ok is disabled after it.
        kit::OpenWindow(QStringLiteral("FrmSchedule"));
    } else if (optPrinter->isChecked()) {
        // A missing page number returns with Ok still enabled.
        if (PageNumberMissing()) return;
        if (optTextMode->isChecked()) {
            SetLocalFolder(Ctx().NewId);
            // Text mode writes Schedule.txt into the company's local folder.
            out = WriteText(TextPrintPath(QStringLiteral("Schedule.txt")), text, true);
        } else {
            out = runTemplate(report::ToPrinter);
        }
    } else if (optPreview && optPreview->isChecked()) {
        out = runTemplate(report::ToWindow);
    } else {
        const QString path = FilePath();
        // If no file path is chosen, Ok returns and stays enabled.
        if (path.isEmpty()) return;
        out = WriteText(path, text, false);
    }
    // One schedule an opening; one that did not come out may be asked for again.
    if (out) cmdOk->setEnabled(false);
}

bool RptSchedule::runTemplate(int destination)
{
    const WorkContext& c = Ctx();
    Cr.Reset();
    // With the phone check set, the phone-number template is used; otherwise the trial balance
    // template RptTotBal.rpt.
    Cr.ReportFileName = c.InFolder(ChkPhone->isChecked() ? QStringLiteral("RptSchedulePh.rpt") : QStringLiteral("RptTotBal.rpt"));
    Cr.WindowState = 2;
    // The selection limits the report to this run's rows.
    Cr.SelectionFormula = QStringLiteral("{TBStd.TBStdId} = ") + QString::number(lngTBWrkId);
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    Cr.Destination = destination;
    // The first data file is the work database; the next three all point at the master database.
    Cr.DataFiles(0) = c.strDataWorkDb;
    Cr.DataFiles(1) = c.strMstDb;
    Cr.DataFiles(2) = c.strMstDb;
    Cr.DataFiles(3) = c.strMstDb;
    CompanyFormulas();
    Cr.Formulas(3) = QStringLiteral("OnDate = ") + report::Quote(DTPFrDt->date().toString(QStringLiteral("dd/MM/yyyy")));
    Cr.Formulas(4) = QStringLiteral("RptHdng = ") + report::Quote(QStringLiteral("Scedule of ") + cmbActName->currentText() + QLatin1Char(' '));
    Cr.Formulas(5) = QStringLiteral("FrmCall = '2'");
    // The preview is titled by this dialog (the template may be the trial balance's).
    Cr.WindowTitle = cmbActName->isHidden() ? windowTitle() : windowTitle() + QStringLiteral(" - ") + cmbActName->currentText();
    const int rc = Cr.PrintReport();
    // A cancelled print is not reported but still returns false, so Ok stays enabled.
    if (rc != report::kOk && rc != report::kErrCancelled)
        MsgBox(QStringLiteral("(Printing)") + QString::number(rc) + QChar(10) + Cr.LastError(), vb::Information,
               QStringLiteral("Information message"));
    return rc == report::kOk;
}

bool RptSchedule::PrintScheduleOnPrinter()
{
    // Prints the run named by lngTBWrkId as on the date box's date, and returns false when
    // printing fails.
    printers::WindowPrinter pr;
    return finalacc::PrintBalanceOnPrinter(pr, *cnDatWk, *Ctx().cnMst, lngTBWrkId, DTPFrDt->date());
}

void RptSchedule::closeEvent(QCloseEvent* e)
{
    try {
        // If the rows cannot be removed, the failure is shown and the window still closes.
        run_.Release();
    } catch (const db::Error& err) {
        MsgBox(QStringLiteral("The work rows of the schedule could not be removed: ") + err.message(), vb::Exclamation,
               QStringLiteral("Informative message"));
    }
    // The run id is cleared along with the rows.
    lngTBWrkId = 0;
    e->accept();
}
