/*
 * Shared base of the bill-wise dialogs. The constructor opens the masters and transaction
 * connections, and each derived constructor adds its own controls and calls buildCommon for the
 * account boxes, date, destination, print mode and buttons. cmdOk_Click drives a run through the
 * virtual hooks in a fixed order: validateRun, then fill into a new run id, then templateName,
 * companyFormulas and setFormulas for printing. runId_ links cmdOk_Click and closeEvent, and both
 * remove that run's rows from the work database.
 */
#include "accounts/ui_BillWiseReport.h"

#include "common/TextLayout.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/LibFun01.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/context/WorkContext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

BillWiseReport::BillWiseReport(const QString& name, const QString& caption, int widthTw, int heightTw, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    kit::Place(this, 2500, 1000, widthTw, heightTw);
    const WorkContext& c = Ctx();
    try {
        // A blank connection string leaves that pointer null, and later code checks it and skips
        // its database work. If the second open fails, the first connection stays open.
        if (!c.strMstDb.isEmpty()) mst_ = std::make_shared<db::Connection>(c.strMstDb);
        if (!c.strTrnDb.isEmpty()) trn_ = std::make_shared<db::Connection>(c.strTrnDb);
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
}

QRadioButton* BillWiseReport::radio(QWidget* parent, const QString& name, const QString& text, int l, int t, int w)
{
    auto* b = new QRadioButton(text, parent);
    kit::Name(b, name);
    // Height is fixed at 285 twips, and left and top are measured inside the given frame.
    kit::Place(b, l, t, w, 285);
    return b;
}

void BillWiseReport::buildCommon(const QString& accountLabel, int destTop)
{
    kit::Place(new QLabel(accountLabel, this), 120, 180, 1300, 285);
    txtActCode = new QLineEdit(this);
    kit::Name(txtActCode, QStringLiteral("txtActCode"));
    kit::Place(txtActCode, 1440, 150, 1300, 315);
    kit::DropApostrophe(txtActCode);
    cmbActName = new QComboBox(this);
    kit::Name(cmbActName, QStringLiteral("cmbActName"));
    cmbActName->setEditable(true);
    cmbActName->setInsertPolicy(QComboBox::NoInsert);
    // The box starts at 2800 and is width minus 2950 wide, so it ends 150 twips short of the
    // dialog's right edge; the derived constructor must have set the size before this call.
    kit::Place(cmbActName, 2800, 150, kit::ToTwips(width()) - 2950, 315);
    kit::DropApostrophe(cmbActName->lineEdit());
    kit::Place(new QLabel(QStringLiteral("As on Date"), this), 120, 600, 1300, 285);
    DTPToDt = new DateBox(this);
    kit::Name(DTPToDt, QStringLiteral("DTPToDt"));
    kit::Place(DTPToDt, 1440, 570, 1600, 315);
    const WorkContext& c = Ctx();
    QDate today = QDate::currentDate();
    // Today is kept within OldFrDt to OldToDt when those are valid, so a today later than OldToDt
    // shows OldToDt.
    if (c.OldFrDt.isValid() && today < c.OldFrDt) today = c.OldFrDt;
    if (c.OldToDt.isValid() && today > c.OldToDt) today = c.OldToDt;
    DTPToDt->setDate(today);

    auto* dest = new QGroupBox(QStringLiteral("Destination"), this);
    kit::Name(dest, QStringLiteral("fraDestination"));
    kit::Place(dest, 120, destTop, 3000, 1500);
    optScreen = radio(dest, QStringLiteral("optScreen"), QStringLiteral("&Screen"), 120, 270, 1300);
    optPrinter = radio(dest, QStringLiteral("optPrinter"), QStringLiteral("&Printer"), 1500, 270, 1300);
    optFile = radio(dest, QStringLiteral("optFile"), QStringLiteral("&File"), 120, 630, 1300);
    txtFileName = new QLineEdit(dest);
    kit::Name(txtFileName, QStringLiteral("txtFileName"));
    kit::Place(txtFileName, 120, 990, 2760, 315);
    optScreen->setChecked(true);

    fraPrintMode = new QGroupBox(QStringLiteral("Print Mode"), this);
    kit::Name(fraPrintMode, QStringLiteral("fraPrintMode"));
    kit::Place(fraPrintMode, 3240, destTop, kit::ToTwips(width()) - 3390, 1500);
    optTextMode = radio(fraPrintMode, QStringLiteral("optTextMode"), QStringLiteral("&Text Mode"), 120, 250, 2200);
    optWinMode = radio(fraPrintMode, QStringLiteral("optWinMode"), QStringLiteral("&Window Mode"), 120, 540, 2200);
    chSelPg = new QCheckBox(QStringLiteral("Selected Pages"), fraPrintMode);
    kit::Name(chSelPg, QStringLiteral("chSelPg"));
    kit::Place(chSelPg, 120, 830, 2200, 285);
    kit::Place(new QLabel(QStringLiteral("From Page No. "), fraPrintMode), 120, 1150, 1400, 285);
    txtPgNo = new QLineEdit(fraPrintMode);
    kit::Name(txtPgNo, QStringLiteral("txtPgNo"));
    kit::Place(txtPgNo, 1500, 1120, 800, 315);
    kit::SetNumeric(txtPgNo, false);
    optTextMode->setChecked(true);
    txtPgNo->setEnabled(false);

    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    kit::Name(cmdOk, QStringLiteral("cmdOk"));
    // Close spans width-1500 to width-200 and Ok spans width-2900 to width-1600, leaving 100 twips
    // between them.
    kit::Place(cmdOk, kit::ToTwips(width()) - 2900, destTop + 1620, 1300, 420);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    kit::Name(cmdClose, QStringLiteral("cmdClose"));
    kit::Place(cmdClose, kit::ToTwips(width()) - 1500, destTop + 1620, 1300, 420);
    // Close is marked not to cause validation, and Esc reaches it through the shortcut below, so
    // both close the dialog through closeEvent.
    kit::SetCausesValidation(cmdClose, false);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, cmdClose, &QPushButton::click);
    pg = new QProgressBar(this);
    kit::Name(pg, QStringLiteral("pg"));
    kit::Place(pg, 120, destTop + 1680, 3000, 240);
    pg->hide();
    // The size is fixed only after all placement, so the dialog keeps the size the derived
    // constructor gave it.
    setFixedSize(size());

    kit::InstallFormKeys(this);
    // An empty code is accepted without a lookup. The name box always runs lookUpName, which
    // itself accepts and clears an empty name.
    kit::OnValidate(txtActCode, [this] { return txtActCode->text().trimmed().isEmpty() || lookUpCode(); });
    kit::OnValidate(cmbActName, [this] { return lookUpName(); });
    // Picking a list entry fills the code at once, without waiting for the focus to leave.
    connect(cmbActName, QOverload<int>::of(&QComboBox::activated), this, [this] { lookUpName(); });
    for (QRadioButton* b : {optScreen, optPrinter, optFile})
        connect(b, &QRadioButton::toggled, this, [this] { destinationChanged(); });
    // The page box follows Selected Pages and starts disabled to match the unchecked box.
    connect(chSelPg, &QCheckBox::toggled, txtPgNo, &QLineEdit::setEnabled);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // This runs once so the starting Screen choice disables the file name box and the print mode
    // frame.
    destinationChanged();
}

void BillWiseReport::destinationChanged()
{
    // The file name counts only for File, and print mode only for Printer.
    txtFileName->setEnabled(optFile->isChecked());
    fraPrintMode->setEnabled(optPrinter->isChecked());
}

void BillWiseReport::fillNames(const QString& sql, const db::Params& p)
{
    cmbActName->clear();
    if (!mst_) return;
    try {
        // Column 1 is shown and column 0 is kept as the item's id; an error keeps the rows read so
        // far.
        db::Recordset rs = mst_->Query(sql, p);
        while (rs.next()) kit::AddItem(cmbActName, rs.Field(1).toString(), rs.Field(0).toLongLong());
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
    // No entry is preselected, so the name box starts empty.
    cmbActName->setCurrentIndex(-1);
}

void BillWiseReport::companyFormulas()
{
    const WorkContext& c = Ctx();
    Cr.Formulas(1) = QStringLiteral("CompName= ") + report::Quote(c.strCompName);
    Cr.Formulas(2) = QStringLiteral("CompAdd1= ") + report::Quote(c.strCompAdd1);
    Cr.Formulas(3) = QStringLiteral("CompAdd2= ") + report::Quote(c.strCompAdd2);
    Cr.Formulas(4) = QStringLiteral("CompCity= ") + report::Quote(c.strCompCity);
    Cr.Formulas(5) = QStringLiteral("CompPin= ") + report::Quote(c.strCompPin);
    // Both phones are joined by " / ", and formula 7 is left for setFormulas.
    Cr.Formulas(6) = QStringLiteral("CompPhone=") + report::Quote(JoinParts({c.strCompPhone, c.strCompPhone2}, QStringLiteral(" / ")));
    Cr.Formulas(8) = QStringLiteral("OnDate=") +
                     report::Quote(QLocale(QLocale::English).toString(DTPToDt->date(), QStringLiteral("dd-MMM-yyyy")));
}

void BillWiseReport::cmdOk_Click()
{
    const WorkContext& c = Ctx();
    // These checks come before any database work: the dialog's own test, then a file name when
    // File is chosen.
    if (!validateRun()) return;
    if (optFile->isChecked() && txtFileName->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Please enter correct file name."), vb::Information, QStringLiteral("Validation message"));
        txtFileName->setFocus();
        return;
    }
    DTPToDt->setDate(FitToFinYr(c.OldFrDt, c.OldToDt, DTPToDt->date()));
    Cr.Reset();
    SetReportWindow(Cr);
    // Reset and SetReportWindow have run by now, but with no work or transaction connection
    // nothing is filled or shown.
    if (!c.cnDataWork || !trn_) return;
    bwrpt::Conns conns;
    conns.trn = trn_.get();
    conns.mst = mst_.get();
    conns.datSet = c.cnDatSet.get();
    conns.work = c.cnDataWork.get();
    conns.newId = c.NewId;
    conns.oldId = c.OldId;
    int bills = 0;
    try {
        // The previous run's rows go first. runId_ is zeroed before the new id is taken, so a
        // later failure does not leave it pointing at rows already removed, and it takes the new
        // id only once fill has returned.
        bwrpt::RemoveRun(*c.cnDataWork, runId_);
        runId_ = 0;
        const long run = bwrpt::NewRunId(*c.cnDataWork);
        bills = fill(conns, run);
        runId_ = run;
    } catch (const db::Error& e) {
        // Nothing of the run is left and nothing is printed.
        MsgBox(QStringLiteral("(Processing) ") + e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        return;
    }
    // An empty run still goes on to print after the message.
    if (bills == 0) MsgBox(emptyMessage(), vb::Information, QStringLiteral("Informative message"));

    if (optPrinter->isChecked()) {
        Cr.Destination = report::ToPrinter;
    } else if (optFile->isChecked()) {
        Cr.Destination = report::ToFile;
        Cr.PrintFileName = txtFileName->text().trimmed();
    } else {
        Cr.Destination = report::ToWindow;
    }
    Cr.WindowState = 2;
    Cr.ReportFileName = c.InFolder(templateName());
    // The template shows only this run's rows; for example, run 42 gives {TmpBW.TmpBWId} = 42.
    Cr.SelectionFormula = QStringLiteral("{TmpBW.TmpBWId} = ") + QString::number(runId_);
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    companyFormulas();
    // setFormulas runs after companyFormulas, so the dialog's own formulas are set last.
    setFormulas();
    Cr.DataFiles(0) = c.strDataWorkDb;
    const int rc = Cr.PrintReport();
    // A print the user cancels is not reported.
    if (rc != report::kOk && rc != report::kErrCancelled)
        MsgBox(QStringLiteral("(Reporting) ") + Cr.LastError(), vb::Information, QStringLiteral("Information message"));
}

void BillWiseReport::closeEvent(QCloseEvent* e)
{
    // The last run's rows go however the dialog closes.
    if (runId_ && Ctx().cnDataWork) {
        try {
            // runId_ is cleared only when the removal succeeds; on an error the message shows and
            // the close still goes on.
            bwrpt::RemoveRun(*Ctx().cnDataWork, runId_);
            runId_ = 0;
        } catch (const db::Error& err) {
            MsgBox(err.message(), vb::Exclamation, QStringLiteral("Informative message"));
        }
    }
    QWidget::closeEvent(e);
}

// This is the id that lookUpCode or lookUpName stored as the code box's tag, and lookUpName clears
// it when the name is emptied.
long BillWiseReport::chosenId() const { return static_cast<long>(Val(kit::Tag(txtActCode))); }

BillWiseReport::LookUpSql BillWiseReport::lookUpSql() const
{
    // The queries look up the id by user code or by name, both ignoring case and outer spaces and
    // joined to the group master. Then come the code and name of an id, and the account's group id
    // as the name box's tag.
    return {QStringLiteral("SELECT ActId FROM ActMst, ActGrpMst WHERE ActMst.NewId = ? AND ActMst.ActGrpId = "
                           "ActGrpMst.ActGrpId AND upper(trim(ActUsrCode1)) = upper(trim(?))"),
            QStringLiteral("SELECT ActId FROM ActMst, ActGrpMst WHERE ActMst.NewId = ? AND ActMst.ActGrpId = "
                           "ActGrpMst.ActGrpId AND upper(trim(ActName)) = upper(trim(?))"),
            QStringLiteral("SELECT ActUsrCode1 FROM ActMst WHERE ActId = ?"), QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"),
            QStringLiteral("SELECT ActGrpId FROM ActMst WHERE ActId = ?")};
}

QString BillWiseReport::nameTag(const LookUpSql& q, long id) const
{
    // With no tag query the id itself is stored; the base query stores the account's group id.
    return q.nameTag.isEmpty() ? QString::number(id) : GetValue(*mst_, q.nameTag, {id}).toString();
}

bool BillWiseReport::lookUpCode()
{
    // Without a masters connection any code is accepted.
    if (!mst_) return true;
    const LookUpSql q = lookUpSql();
    const long id = static_cast<long>(GetValue(*mst_, q.idByCode, {Ctx().NewId, txtActCode->text()}).toLongLong());
    // No match refuses the focus change and selects the code for retyping, keeping the previous
    // tags.
    if (id == 0) {
        MsgBox(QStringLiteral("There is no Account with this code!"), vb::Exclamation, QStringLiteral("Validation message"));
        txtActCode->selectAll();
        return false;
    }
    kit::SetTag(txtActCode, QString::number(id));
    cmbActName->setEditText(GetValue(*mst_, q.nameOf, {id}).toString());
    kit::SetTag(cmbActName, nameTag(q, id));
    return true;
}

bool BillWiseReport::lookUpName()
{
    const QString name = cmbActName->currentText();
    // An emptied name clears the code and both tags and is accepted, so no account is chosen.
    if (name.trimmed().isEmpty()) {
        txtActCode->clear();
        kit::SetTag(txtActCode, QString());
        kit::SetTag(cmbActName, QString());
        return true;
    }
    if (!mst_) return true;
    const LookUpSql q = lookUpSql();
    const long id = static_cast<long>(GetValue(*mst_, q.idByName, {Ctx().NewId, name}).toLongLong());
    // An unknown name is refused and leaves the code box and tags as they were.
    if (id == 0) {
        MsgBox(QStringLiteral("There is no Account with this name!"), vb::Exclamation, QStringLiteral("Validation message"));
        return false;
    }
    kit::SetTag(txtActCode, QString::number(id));
    txtActCode->setText(GetValue(*mst_, q.codeOf, {id}).toString());
    kit::SetTag(cmbActName, nameTag(q, id));
    return true;
}
