/*
 * Builds the pending-line picker and drives it from base document to picked set. PopListView fills
 * LvwLnkNew1 with the party's base documents from the year file. Choosing one (a click, Enter, or
 * the focus leaving that list) runs PopPrdList, which lists that base's pending products in
 * LvwLnkNew2. syncPicked copies the ticks into the hidden ArrSelPrd grid, keyed by the LnkNew2Id
 * and LnkNew1Id pair, so ticks made under one base survive a switch to another. intNextRow_ is the
 * next free grid row; Reset empties the grid, and Done syncs once more before handing the rows
 * flagged "1" to the opener's ShowGrid.
 */
#include "billing/frmPrdOrdSel.h"

#include "common/Amounts.h"
#include "common/LibFun01.h"
#include "common/LibProc01.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "sales/LinkSteps.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// LvwLnkNew1's hidden key and LvwLnkNew2's columns.
enum { kBaseId = 3 };
// Columns from kPrdId on are given width 0 in SetHeaders: they carry the ids that syncPicked
// copies into the grid, and kLnk2 with kLnk1 form the key that matches a listed row to a grid row.
enum { kSr = 0, kCode, kName, kBal, kRate, kPrdId, kLnk2, kLnk1, kPOSrNo };
// ArrSelPrd's columns.
enum { aPrd = 0, aBal, aRate, aLnk2, aLnk1, aFlag, aSrNo, aCols };

const QString kValidation = QStringLiteral("Validation Message");

// Every read error is shown the same way: the form's name, the error text and its code, under the
// "Validation Message" title.
void report(const db::Error& e)
{
    MsgBox(QStringLiteral("(Product Selection): ") + e.message() + QLatin1Char(' ') + QString::number(e.code()), vb::Exclamation,
           kValidation);
}

} // namespace

frmPrdOrdSel::frmPrdOrdSel(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmPrdOrdSel"));
    setWindowTitle(QStringLiteral("Product Selection"));
    setModal(true);
    // setFixedSize(size()) after Place freezes the dialog at the size Place gave it.
    kit::Place(this, 1000, 1200, 10140, 6660);
    setFixedSize(size());
    kit::InstallFormKeys(this);

    lblCust = new QLabel(QStringLiteral("Customer Name"), this);
    kit::Name(lblCust, QStringLiteral("lblCust"));
    kit::Place(lblCust, 120, 165, 1400, 255);
    lblCustName = new QLabel(this);
    kit::Name(lblCustName, QStringLiteral("lblCustName"));
    kit::Place(lblCustName, 1560, 120, 5000, 300);
    lblCustName->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    LvwLnkNew1 = new ListView(this);
    kit::Name(LvwLnkNew1, QStringLiteral("LvwLnkNew1"));
    kit::Place(LvwLnkNew1, 120, 540, 6120, 1860);
    LvwLnkNew1->SetHeaders({QStringLiteral("SrNo"), QStringLiteral("Date"), QStringLiteral("Order No"), QStringLiteral("LnkNew1Id")},
                           {700, 2000, 3000, 0});
    LvwLnkNew2 = new ListView(this);
    kit::Name(LvwLnkNew2, QStringLiteral("LvwLnkNew2"));
    kit::Place(LvwLnkNew2, 120, 2520, 9900, 3420);
    // Only the product list has tick boxes; the base list is a plain single choice.
    LvwLnkNew2->SetCheckBoxes(true);
    LvwLnkNew2->SetHeaders({QStringLiteral("SrNo"), QStringLiteral("Product Code"), QStringLiteral("Product Name"),
                            QStringLiteral("Balance Qty"), QStringLiteral("Rate"), QStringLiteral("PrdId"), QStringLiteral("LnkNew2Id"),
                            QStringLiteral("LnkNew1Id"), QStringLiteral("POSrNo")},
                           {700, 1500, 3500, 1500, 2000, 0, 0, 0, 0});
    // Both lists go through eventFilter, where Enter on the base list and focus leaving either
    // list get their meaning.
    for (ListView* l : {LvwLnkNew1, LvwLnkNew2}) {
        l->setRootIsDecorated(false);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        kit::SetTag(l, QStringLiteral("NOENTER"));
        l->installEventFilter(this);
    }

    ChSelAll = new QCheckBox(QStringLiteral("Select All"), this);
    kit::Name(ChSelAll, QStringLiteral("ChSelAll"));
    kit::Place(ChSelAll, 120, 6090, 1800, 375);
    auto button = [this](const char* name, const char* text, int left) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        kit::Name(b, QString::fromLatin1(name));
        kit::Place(b, left, 6090, 1215, 375);
        b->setAutoDefault(false);
        return b;
    };
    CmdReset = button("CmdReset", "&Reset", 6240);
    CmdDone = button("CmdDone", "&Done", 7500);
    CmdClose = button("CmdClose", "&Close", 8760);
    kit::SetCausesValidation(CmdClose, false);

    // ArrSelPrd is never shown and serves only as storage; row 0 carries nothing, so SetRows(1)
    // means an empty set.
    ArrSelPrd = new FlexGrid(this);
    kit::Name(ArrSelPrd, QStringLiteral("ArrSelPrd"));
    ArrSelPrd->SetCols(aCols);
    ArrSelPrd->SetRows(1);
    ArrSelPrd->hide();

    connect(LvwLnkNew1, &QTreeWidget::itemClicked, this, [this] { baseChosen(); });
    connect(ChSelAll, &QCheckBox::clicked, this, [this] { ChSelAll_Click(); });
    connect(CmdReset, &QPushButton::clicked, this, [this] { CmdReset_Click(); });
    connect(CmdDone, &QPushButton::clicked, this, [this] { CmdDone_Click(); });
    // Close only rejects, so the opener's ShowGrid is not called and the picked set is dropped
    // with the dialog.
    connect(CmdClose, &QPushButton::clicked, this, [this] { reject(); });
}

frmPrdOrdSel::~frmPrdOrdSel() = default;

void frmPrdOrdSel::Pick(long agQDefId, long partyId, const QDate& date, billing::LinkOpener& opener, QWidget* parent)
{
    frmPrdOrdSel picker(parent);
    // The party id must be in lblCustName's tag before PopListView runs, because PopListView reads
    // it back from there.
    kit::SetTag(picker.lblCustName, QString::number(partyId));
    picker.PopListView(agQDefId, Ctx().NewId, Ctx().OldId, date, &opener);
    picker.exec();
}

void frmPrdOrdSel::PopListView(long KVAgQDefId, int KVNewId, int, const QDate& KVDate, billing::LinkOpener* KVFormName)
{
    lngAgQDefId_ = KVAgQDefId;
    opener_ = KVFormName;
    newId_ = KVNewId;
    const long party = static_cast<long>(Val(kit::Tag(lblCustName)));
    LvwLnkNew1->clear();
    std::vector<billing::BaseDoc> bases;
    bool failed = false;
    try {
        // A missing connection is raised as a db::Error with code 0 so that it takes the same
        // reporting path as a failed query.
        if (!Ctx().cnMst2 || !Ctx().cnTrn) throw db::Error(0, QStringLiteral("No company is open."));
        lblCustName->setText(GetValue(*Ctx().cnMst2, QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"),
                                      {static_cast<long long>(party)})
                                 .toString());
        bases = billing::ListBaseDocs(*Ctx().cnTrn, KVAgQDefId, KVNewId, party, KVDate);
        // years_ is built only when the reads succeed; PopPrdList builds it on demand if it is
        // still absent.
        years_ = std::make_unique<sales::PendingYears>(KVNewId);
    } catch (const db::Error& e) {
        // Reported; the picker can then only be closed.
        failed = true;
        bases.clear();
        report(e);
    }
    // An empty list means either no bases or a failed read. The "No record found." message is
    // skipped after a failure, which was already reported. The customer name is kept across
    // ClearLockControls, and Close is left enabled and focused as the way out.
    if (bases.empty()) {
        if (!failed) MsgBox(QStringLiteral("No record found."), vb::Information, kValidation);
        const QString name = lblCustName->text();
        ClearLockControls(this);
        lblCustName->setText(name);
        CmdClose->setEnabled(true);
        CmdClose->setFocus();
        return;
    }
    int sr = 0;
    for (const billing::BaseDoc& b : bases)
        LvwLnkNew1->AddItem({QString::number(++sr), b.date.toString(QStringLiteral("dd/MM/yyyy")), b.number, QString::number(b.lnkNew1Id)});
    // With signals blocked, the first base becomes current without its products being listed; they
    // appear on a click, on Enter, or when the focus leaves the list.
    const QSignalBlocker block(LvwLnkNew1);
    LvwLnkNew1->setCurrentItem(LvwLnkNew1->topLevelItem(0));
}

void frmPrdOrdSel::baseChosen()
{
    QTreeWidgetItem* it = LvwLnkNew1->SelectedItem();
    // Nothing selected, or an empty list, is ignored; an id that does not parse gives 0 and is
    // ignored too.
    if (!it || LvwLnkNew1->topLevelItemCount() == 0) return;
    const long id = it->text(kBaseId).toLong();
    if (id > 0) PopPrdList(id);
}

void frmPrdOrdSel::PopPrdList(long lnkNew1Id)
{
    // Sorting is switched off before the rows are added, so the rows keep the order PendingLines
    // returns them in.
    LvwLnkNew2->setSortingEnabled(false);
    LvwLnkNew2->clear();
    std::vector<billing::PendingLine> lines;
    try {
        if (!Ctx().cnMst2 || !Ctx().cnTrn) throw db::Error(0, QStringLiteral("No company is open."));
        // years_ is built here when PopListView failed before creating it; a newId_ of 0 falls
        // back to the context's NewId.
        if (!years_) years_ = std::make_unique<sales::PendingYears>(newId_ ? newId_ : Ctx().NewId);
        lines = billing::PendingLines(*Ctx().cnTrn, *Ctx().cnMst2, *years_, lnkNew1Id);
    } catch (const db::Error& e) {
        lines.clear();
        report(e);
    }
    // The list is disabled when it is empty, and that includes after a read error.
    LvwLnkNew2->setEnabled(!lines.empty());
    const bool all = ChSelAll->isChecked();
    int sr = 0;
    for (const billing::PendingLine& l : lines) {
        // The balance uses 'g' with 15 digits, so 2.5 shows as "2.5" and 3 shows as "3", with no
        // padding zeros.
        QTreeWidgetItem* it = LvwLnkNew2->AddItem({QString::number(++sr), l.code, l.name, QString::number(l.balQty, 'g', 15), FormatAmt(l.rate),
                                                   QString::number(l.prdId), QString::number(l.lnkNew2Id), QString::number(l.lnkNew1Id),
                                                   QString::number(l.srNo)});
        // The tick first follows Select All and is then overridden by the grid's flag when the
        // pair is already in the set. For example, a row ticked earlier under this base comes back
        // ticked even with Select All off.
        it->setCheckState(0, all ? Qt::Checked : Qt::Unchecked);
        // The ticks of the picked set.
        for (int r = 1; r < ArrSelPrd->Rows(); ++r) {
            if (ArrSelPrd->TextMatrix(r, aLnk2) == it->text(kLnk2) && ArrSelPrd->TextMatrix(r, aLnk1) == it->text(kLnk1)) {
                it->setCheckState(0, Val(ArrSelPrd->TextMatrix(r, aFlag)) == 1 ? Qt::Checked : Qt::Unchecked);
                break;
            }
        }
    }
}

// Brings the set in line with the ticks on show. A row already in the set gets its flag rewritten
// as "1" or "0" and is never removed. An unticked new row is skipped, and a ticked new row is
// appended. Example: with an empty set (Rows 1), ticking one row writes it at row 1, grows Rows to
// 2 and moves intNextRow_ to 2.
void frmPrdOrdSel::syncPicked()
{
    for (int i = 0; i < LvwLnkNew2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = LvwLnkNew2->topLevelItem(i);
        const bool ticked = ListView::IsChecked(it);
        int found = 0;
        // The search starts at row 1, so a found value of 0 can only mean no match.
        for (int r = 1; r < ArrSelPrd->Rows() && !found; ++r)
            if (ArrSelPrd->TextMatrix(r, aLnk2) == it->text(kLnk2) && ArrSelPrd->TextMatrix(r, aLnk1) == it->text(kLnk1)) found = r;
        if (found) {
            ArrSelPrd->SetTextMatrix(found, aFlag, ticked ? QStringLiteral("1") : QStringLiteral("0"));
            continue;
        }
        if (!ticked) continue;
        const int r = intNextRow_++;
        ArrSelPrd->SetRows(r + 1);
        // The cells follow the column order aPrd to aSrNo, and a new row is always flagged "1".
        const QString cells[aCols] = {it->text(kPrdId), it->text(kBal),  it->text(kRate), it->text(kLnk2),
                                      it->text(kLnk1),  QStringLiteral("1"), it->text(kPOSrNo)};
        for (int c = 0; c < aCols; ++c) ArrSelPrd->SetTextMatrix(r, c, cells[c]);
    }
}

void frmPrdOrdSel::ChSelAll_Click()
{
    const Qt::CheckState state = ChSelAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    // setCheckState does not pass through eventFilter, so syncPicked is called here to record the
    // new ticks at once.
    for (int i = 0; i < LvwLnkNew2->topLevelItemCount(); ++i) LvwLnkNew2->topLevelItem(i)->setCheckState(0, state);
    syncPicked();
}

void frmPrdOrdSel::CmdReset_Click()
{
    // The set goes back to row 0 alone and the next free row to 1; the Select All box itself is
    // left as it was.
    ArrSelPrd->SetRows(1);
    intNextRow_ = 1;
    for (int i = 0; i < LvwLnkNew2->topLevelItemCount(); ++i) LvwLnkNew2->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

std::vector<billing::PickedLine> frmPrdOrdSel::PickedSet() const
{
    std::vector<billing::PickedLine> out;
    // Unticked rows (flag "0") are included with picked false; CmdDone_Click filters them out.
    for (int r = 1; r < ArrSelPrd->Rows(); ++r) {
        auto cell = [&](int c) { return ArrSelPrd->TextMatrix(r, c); };
        out.push_back({static_cast<long>(Val(cell(aPrd))), Val(cell(aBal)), Val(cell(aRate)), static_cast<long>(Val(cell(aLnk2))),
                       static_cast<long>(Val(cell(aLnk1))), Val(cell(aFlag)) == 1, static_cast<int>(Val(cell(aSrNo)))});
    }
    return out;
}

void frmPrdOrdSel::CmdDone_Click()
{
    // Every tick on show counts, those "Select All" set on a newly listed base too.
    syncPicked();
    // With no opener, Done simply accepts and passes nothing on.
    if (opener_) {
        std::vector<billing::PickedLine> picked;
        for (const billing::PickedLine& l : PickedSet())
            if (l.picked) picked.push_back(l);
        opener_->ShowGrid(picked);
    }
    accept();
}

bool frmPrdOrdSel::eventFilter(QObject* o, QEvent* e)
{
    if (o == LvwLnkNew1 && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        // Enter on the base list lists its products and is consumed, so it does not also trigger a
        // dialog button.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            baseChosen();
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Focus lost to another window or to a popup is not treated as leaving. This keeps a
        // switch of application from relisting or resyncing.
        const bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (o == LvwLnkNew1 && leaving) baseChosen();
        // Leaving the product list saves its ticks. When a base is then clicked, the ticks are
        // already in the set before PopPrdList rebuilds the list.
        if (o == LvwLnkNew2 && leaving) syncPicked();
    }
    // Every event is still passed on, except the Enter consumed above.
    return QDialog::eventFilter(o, e);
}
