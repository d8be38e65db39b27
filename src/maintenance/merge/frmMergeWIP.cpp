/*
 * Builds the merge window and runs a merge from it. The constructor lays out the folder chooser,
 * the company label and a group of check boxes with one per merge kind, then wires the buttons,
 * Escape and the tab order. CmdSelComp_Click checks the folder for a system database, opens
 * frmSelCompWIP modally and reads back the company and year it leaves in the shared work context.
 * Only a successfully built merge::Source replaces source_ and strAppPath. CmdOk_Click turns the
 * ticks into a merge::RunRequest, runs merge::Merger with callbacks that drive the caption and the
 * progress bars, and closes the window only when the result is Merged.
 */
#include "maintenance/merge/frmMergeWIP.h"

#include "maintenance/merge/frmSelCompWIP.h"
#include "maintenance/ui_MaintKit.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>

REGISTER_WINDOW(frmMergeWIP);

using maintui::Make;

frmMergeWIP::frmMergeWIP(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMergeWIP"));
    setWindowTitle(QStringLiteral("Merge"));
    kit::Place(this, 1500, 600, 10800, 7700);
    kit::SetFixedBorder(this);

    Label1 = Make<QLabel>(this, "Label1", 120, 120, 4200, 285);
    Label1->setText(QStringLiteral("Seelct Path of Source Data :"));
    Folders = new kit::FolderChooser(this);
    Drive1 = Folders->Drive1;
    Dir1 = Folders->Dir1;
    kit::Place(Drive1, 120, 450, 4200, 330);
    kit::Place(Dir1, 120, 850, 4200, 3000);
    kit::Place(Folders->chkHidden, 120, 3910, 4200, 285);
    Label1->setBuddy(Drive1);
    CmdSelComp = Make<QPushButton>(this, "CmdSelComp", 120, 4260, 2200, 400);
    CmdSelComp->setText(QStringLiteral("Selec&t Company ..."));
    lblComp = Make<QLabel>(this, "lblComp", 120, 4780, 4200, 285);
    lblComp->setText(QStringLiteral("Import From Company :"));
    lblCompName = Make<QLabel>(this, "lblCompName", 120, 5080, 4200, 570);
    lblCompName->setFrameShape(QFrame::StyledPanel);
    lblCompName->setFrameShadow(QFrame::Sunken);
    lblCompName->setTextFormat(Qt::PlainText);
    CboCompName = Make<QComboBox>(this, "CboCompName", 120, 5750, 4200, 330);
    kit::DropDownOnFocus(CboCompName);

    Frame1 = Make<QGroupBox>(this, "Frame1", 4500, 120, 6180, 5960);
    ChMaster = Make<QCheckBox>(Frame1, "ChMaster", 200, 300, 2800, 285);
    ChMaster->setText(QStringLiteral("Masters"));
    ChTrans = Make<QCheckBox>(Frame1, "ChTrans", 3100, 300, 2900, 285);
    ChTrans->setText(QStringLiteral("Transactions"));
    const auto& kinds = merge::Kinds();
    for (int i = 0; i < merge::kKindCount; ++i) {
        // The first half of the kinds goes in the left column and the rest in the right, each row
        // 500 below the last from 800. With 9 kinds the half is 4, so boxes 0 to 3 go left and
        // boxes 4 to 8 go right, and box 6 sits in right row 2 at 1800.
        const bool left = i < merge::kKindCount / 2;
        const int row = left ? i : i - merge::kKindCount / 2;
        Kind[i] = Make<QCheckBox>(Frame1, kinds[i].box, left ? 200 : 3100, 800 + row * 500, left ? 2800 : 2900, 285);
        Kind[i]->setText(QString::fromLatin1(kinds[i].boxCaption));
    }

    Picture1 = Make<QLabel>(this, "Picture1", 120, 6180, 10560, 330);
    Picture1->setFrameShape(QFrame::StyledPanel);
    Picture1->setTextFormat(Qt::PlainText);
    PrgBar1 = Make<QProgressBar>(this, "PrgBar1", 120, 6560, 10560, 250);
    PrgBar2 = Make<QProgressBar>(this, "PrgBar2", 120, 6860, 10560, 250);
    CmdOk = Make<QPushButton>(this, "CmdOk", 8160, 7180, 1150, 400);
    CmdOk->setText(QStringLiteral("&Ok"));
    CmdCancel = Make<QPushButton>(this, "CmdCancel", 9420, 7180, 1150, 400);
    CmdCancel->setText(QStringLiteral("&Cancel"));
    kit::SetCausesValidation(CmdCancel, false);
    Picture1->hide();
    PrgBar1->hide();
    PrgBar2->hide();

    connect(CmdSelComp, &QPushButton::clicked, this, [this] { CmdSelComp_Click(); });
    connect(ChTrans, &QCheckBox::clicked, this, [this] { ChTrans_Click(); });
    connect(CmdOk, &QPushButton::clicked, this, [this] { CmdOk_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, &QWidget::close);
    // WidgetWithChildrenShortcut limits Escape to this window and its children, and it clicks
    // Cancel rather than closing directly.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, CmdCancel, &QPushButton::click);
    // Tab and Enter: the folder, the company, the boxes, then the buttons.
    QWidget* previous = Drive1;
    // Each call puts w after the previous widget, so the order of the calls below is the tab
    // order.
    auto chain = [&previous](QWidget* w) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    };
    for (QWidget* w : std::initializer_list<QWidget*>{Dir1, CmdSelComp, CboCompName, ChMaster, ChTrans}) chain(w);
    for (QCheckBox* b : Kind) chain(b);
    chain(CmdOk);
    chain(CmdCancel);
    kit::InstallFormKeys(this);
    Folders->SetFolder(QDir::homePath());
}

frmMergeWIP::~frmMergeWIP() = default;

int frmMergeWIP::SourceNewId() const { return source_ ? source_->newId() : 0; }
int frmMergeWIP::SourceOldId() const { return source_ ? source_->oldId() : 0; }

void frmMergeWIP::CmdSelComp_Click()
{
    const QString folder = Folders->Folder();
    // An empty result means no system database was found in the folder. The check comes before the
    // context is touched, so an earlier choice survives.
    if (merge::SystemDbIn(folder).isEmpty()) {
        MsgBox(QStringLiteral("Database files not found in the Selected path."), vb::Critical, QStringLiteral("Validation Message"));
        return;
    }
    WorkContext& c = Ctx();
    // Zeroing both ids first means a picker closed without a choice leaves them below 1, which the
    // check after ShowModal reads as a cancel.
    c.intSrcNewId = 0;
    c.intSrcOldId = 0;
    auto* picker = new frmSelCompWIP;
    picker->setWindowTitle(QStringLiteral("Select Company & Financial Year"));
    // OpenConnection has already shown the error when it fails. The picker was never shown, so it
    // is deleted here.
    if (!picker->OpenConnection(folder)) {
        delete picker;
        return;
    }
    kit::ShowModal(picker, this);
    // Cancelled: the earlier source, its folder included, stays chosen.
    if (c.intSrcNewId < 1 || c.intSrcOldId < 1) return;
    try {
        // The source is built in a local first. If construction or CompanyText throws, source_,
        // the label and strAppPath all keep the earlier choice.
        auto chosen = std::make_unique<merge::Source>(folder, c.intSrcNewId, c.intSrcOldId);
        lblCompName->setText(chosen->CompanyText());
        source_ = std::move(chosen);
        strAppPath = folder;
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Critical, QStringLiteral("Validation Message"));
    }
}

void frmMergeWIP::ChTrans_Click()
{
    // Ticking Transactions also ticks Masters and every kind. Unticking clears every kind but
    // leaves Masters as it was.
    const bool on = ChTrans->isChecked();
    if (on) ChMaster->setChecked(true);
    for (QCheckBox* b : Kind) b->setChecked(on);
}

void frmMergeWIP::FillCompCombo()
{
    CboCompName->clear();
    if (!source_) return;
    try {
        // Lists the source's companies except the current one (Ctx().NewId). If a read fails, the
        // rows added before the error stay.
        db::Recordset rs = source_->sys().Query(QStringLiteral("SELECT NewId, NewName FROM NewMst WHERE NewId <> ?"), {Ctx().NewId});
        while (rs.next()) kit::AddItem(CboCompName, rs["NewName"].toString(), rs["NewId"].toLongLong());
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Critical, QStringLiteral("Validation Message"));
    }
    if (CboCompName->count() > 0) CboCompName->setCurrentIndex(0);
}

void frmMergeWIP::CmdOk_Click()
{
    if (!source_) {
        MsgBox(QStringLiteral("No Company to import data."), vb::Information, QStringLiteral("validation Message"));
        return;
    }
    // The same rule as ChTrans_Click is applied again, since the boxes can be changed one by one
    // after Transactions is ticked.
    if (ChTrans->isChecked()) ChMaster->setChecked(true);
    merge::RunRequest req;
    req.masters = ChMaster->isChecked();
    for (int i = 0; i < merge::kKindCount; ++i) req.kinds[i] = Kind[i]->isChecked();
    req.sourceText = lblCompName->text();

    merge::Feedback fb;
    fb.caption = [this](const QString& text) {
        Picture1->setText(text);
        maintui::Repaint();
    };
    fb.bar1 = [this](int value, int maximum) { maintui::MoveBar(PrgBar1, value, maximum); };
    fb.bar2 = [this](int value, int maximum) {
        // A maximum of zero or less hides the second bar instead of moving it.
        if (maximum <= 0) PrgBar2->hide();
        else maintui::MoveBar(PrgBar2, value, maximum);
    };
    Picture1->clear();
    Picture1->show();
    PrgBar1->setValue(0);
    PrgBar1->show();
    // The whole window is disabled while Run executes synchronously, so no second run or change of
    // ticks can start. It is re-enabled and the feedback widgets are hidden again afterwards.
    setEnabled(false);
    const merge::RunResult r = merge::Merger(*source_, fb).Run(req);
    setEnabled(true);
    PrgBar1->hide();
    PrgBar2->hide();
    Picture1->clear();
    Picture1->hide();
    // What was merged and what was left out, or why nothing was.
    merge::ShowResult(r);
    // Nothing (or only the masters) landed: the window stays for another try.
    if (r.outcome != merge::RunResult::Merged) return;
    // Inside an MDI area the hosting subwindow is closed; otherwise the widget closes itself.
    if (auto* s = qobject_cast<QMdiSubWindow*>(parentWidget())) s->close();
    else close();
}
