/*
 * Runs the bill-wise account adjustment window: a party chosen by code (TxtParty) or by name
 * (CboParty) loads its unadjusted debits, its unadjusted credits and its adjusted bills, and the
 * current adjusted bill shows its adjustment detail in LAdj. Ticking one unadjusted item makes it
 * the single item (single_, singleItem_), locks its list and opens the other side, where ticked
 * rows get amounts typed into an overlay box (TxtDr over debits, txtGrid over credits). Adjust
 * writes those rows against the single item, and Remove deletes ticked adjusted bills or ticked
 * detail rows (removal_). Each write carries shownLists(), the party with the stamp_ from the last
 * load. After a write the lists are reloaded and the edit state is reset. loading_ keeps
 * programmatic ticks and moves from reaching itemChanged.
 */
#include "accounts/FrmBilAdjAct.h"

#include "common/Amounts.h"
#include "common/LibFun01.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_WINDOW(FrmBilAdjAct);

namespace {

// Columns shared by all four lists: cId holds the row key (AgA1Id, or AgA2Id in LAdj) and cOri the
// original amount; makeList gives both width 0.
enum Col { cSr = 0, cDate = 1, cDocNo = 2, cType = 3, cAmt = 4, cId = 5, cOri = 6 };
const QString kValidation = QStringLiteral("Validation Message");

// Every list is checkable and multi-select, and it starts disabled; fill enables a list only when
// it receives rows.
ListView* makeList(QWidget* parent, const QString& name, const QString& idHeader)
{
    auto* lv = new ListView(parent);
    kit::Name(lv, name);
    lv->SetCheckBoxes(true);
    lv->SetHeaders({QStringLiteral("SrNo"), QStringLiteral("Date"), QStringLiteral("Doc No"), QStringLiteral("Type"),
                    QStringLiteral("Amount"), idHeader, QStringLiteral("OriAmt")},
                   {740, 1100, 1200, 660, 1400, 0, 0});
    lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv->setEnabled(false);
    return lv;
}

// The tick box of every row lives in column 0.
bool checked(const QTreeWidgetItem* it) { return it->checkState(0) == Qt::Checked; }

} // namespace

FrmBilAdjAct::FrmBilAdjAct(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmBilAdjAct"));
    setWindowTitle(QStringLiteral("Bill Wise Account Adjustment"));
    kit::Place(this, 0, 0, 11910, 7290);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    auto* lblAcc = new QLabel(QStringLiteral("Account"), this);
    kit::Name(lblAcc, QStringLiteral("lblAcc"));
    kit::Place(lblAcc, 120, 180, 800, 285);
    TxtParty = new QLineEdit(this);
    kit::Name(TxtParty, QStringLiteral("TxtParty"));
    kit::Place(TxtParty, 960, 150, 1500, 315);
    kit::DropApostrophe(TxtParty);
    CboParty = new QComboBox(this);
    kit::Name(CboParty, QStringLiteral("CboParty"));
    CboParty->setEditable(true);
    CboParty->setInsertPolicy(QComboBox::NoInsert);
    kit::Place(CboParty, 2520, 150, 5000, 315);
    kit::DropApostrophe(CboParty->lineEdit());
    CmdAdjust = new QPushButton(QStringLiteral("&Adjust"), this);
    kit::Name(CmdAdjust, QStringLiteral("CmdAdjust"));
    kit::Place(CmdAdjust, 10400, 90, 1300, 420);

    kit::Place(new QLabel(QStringLiteral("Unadjusted Debit"), this), 120, 600, 3000, 285);
    LUnAdDr = makeList(this, QStringLiteral("LUnAdDr"), QStringLiteral("AgA1Id"));
    kit::Place(LUnAdDr, 120, 900, 5700, 2400);
    kit::Place(new QLabel(QStringLiteral("Unadjusted Credit"), this), 6000, 600, 3000, 285);
    LUnAdCr = makeList(this, QStringLiteral("LUnAdCr"), QStringLiteral("AgA1Id"));
    kit::Place(LUnAdCr, 6000, 900, 5700, 2400);
    kit::Place(new QLabel(QStringLiteral("Total :"), this), 3000, 3360, 800, 285);
    lblTotDr = new QLabel(QStringLiteral("0.00"), this);
    kit::Name(lblTotDr, QStringLiteral("lblTotDr"));
    kit::Place(lblTotDr, 3900, 3360, 1500, 285);
    kit::Place(new QLabel(QStringLiteral("Total :"), this), 8880, 3360, 800, 285);
    lblTotCr = new QLabel(QStringLiteral("0.00"), this);
    kit::Name(lblTotCr, QStringLiteral("lblTotCr"));
    kit::Place(lblTotCr, 9780, 3360, 1500, 285);

    kit::Place(new QLabel(QStringLiteral("Adjusted Bills"), this), 120, 3720, 3000, 285);
    LToAd = makeList(this, QStringLiteral("LToAd"), QStringLiteral("AgA1Id"));
    kit::Place(LToAd, 120, 4020, 5700, 2400);
    kit::Place(new QLabel(QStringLiteral("Adjusted detail"), this), 6000, 3720, 3000, 285);
    LAdj = makeList(this, QStringLiteral("LAdj"), QStringLiteral("AgA2Id"));
    kit::Place(LAdj, 6000, 4020, 5700, 2400);

    CmdRemove = new QPushButton(QStringLiteral("&Remove"), this);
    kit::Name(CmdRemove, QStringLiteral("CmdRemove"));
    kit::Place(CmdRemove, 9000, 6540, 1300, 420);
    CmdClose = new QPushButton(QStringLiteral("&Close"), this);
    kit::Name(CmdClose, QStringLiteral("CmdClose"));
    kit::Place(CmdClose, 10400, 6540, 1300, 420);
    kit::SetCausesValidation(CmdClose, false);

    // TxtDr edits amounts of LUnAdDr rows and txtGrid those of LUnAdCr rows; both stay hidden
    // until BeginAmountEdit places one over a row.
    TxtDr = new QLineEdit(this);
    kit::Name(TxtDr, QStringLiteral("TxtDr"));
    txtGrid = new QLineEdit(this);
    kit::Name(txtGrid, QStringLiteral("txtGrid"));
    for (QLineEdit* b : {TxtDr, txtGrid}) {
        kit::SetTag(b, QStringLiteral("NOENTER"));
        b->setAlignment(Qt::AlignRight);
        kit::SetNumericCells(nullptr, b, [] { return true; });
    }

    // Starts with both boxes hidden and no single item, no edited row and no removal mode.
    ResetEditState();
    const WorkContext& c = Ctx();
    // A connection is opened only when the context names its database; on an error the message is
    // shown and the pointer stays null, which FillPartyCombo, the validators, LoadPartyLists and
    // the command handlers test before using it.
    try {
        if (!c.strMstDb.isEmpty()) mst_ = std::make_shared<db::Connection>(c.strMstDb);
        if (!c.strTrnDb.isEmpty()) trn_ = std::make_shared<db::Connection>(c.strTrnDb);
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
    FillPartyCombo();

    kit::InstallFormKeys(this);
    kit::SetKeyPreview(this, [this](QKeyEvent* ke) { return previewKey(ke); });
    kit::OnValidate(TxtParty, [this] { return validateCode(); });
    kit::OnValidate(CboParty, [this] { return validateName(); });
    kit::DropDownOnFocus(CboParty);
    // Picking a name from the list validates it at once, without waiting for the combo box to lose
    // focus.
    connect(CboParty, QOverload<int>::of(&QComboBox::activated), this, [this] { validateName(); });
    // Only column 0 changes are forwarded, so the tick box counts; commitAmount's rewrite of cAmt
    // also raises itemChanged, but with a different column, and is ignored.
    for (ListView* lv : {LUnAdDr, LUnAdCr, LToAd, LAdj})
        connect(lv, &QTreeWidget::itemChanged, this, [this, lv](QTreeWidgetItem* it, int col) {
            if (col == 0) itemChanged(lv, it);
        });
    connect(LToAd, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it) {
        // Reloading LToAd moves its current item, so loading_ keeps that move from filling LAdj.
        if (it && !loading_) ShowBillAdjustments(static_cast<long>(Val(it->text(cId))));
    });
    // Only focus moves that stay inside this window count; the list gets the focus back unless the
    // user went to Adjust or Close, so a click on those buttons is not taken away.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // An amount box left without Enter hides; its list takes the focus.
        if (!now || !isAncestorOf(now)) return;
        for (QLineEdit* box : {TxtDr, txtGrid}) {
            if (old != box || !box->isVisible() || now == box) continue;
            box->hide();
            editItem_ = nullptr;
            ListView* list = box == TxtDr ? LUnAdDr : LUnAdCr;
            if (list->isEnabled() && now != CmdAdjust && now != CmdClose) list->setFocus();
        }
    });
    connect(CmdAdjust, &QPushButton::clicked, this, [this] { CmdAdjust_Click(); });
    connect(CmdRemove, &QPushButton::clicked, this, [this] { CmdRemove_Click(); });
    connect(CmdClose, &QPushButton::clicked, this, &QWidget::close);
}

// The chosen party's id is kept as the tag of TxtParty; the validators set it and clear it when a
// party is refused.
long FrmBilAdjAct::partyId() const { return static_cast<long>(Val(kit::Tag(TxtParty))); }

// The master connection, the two year ids, the party and the stamp of the last load, given with
// every write.
billadj::Shown FrmBilAdjAct::shownLists() const
{
    return {mst_.get(), Ctx().NewId, Ctx().OldId, partyId(), stamp_};
}

// Accounts of the current NewId whose group type is none of the listed ones, sorted by name, each
// item carrying its ActId; index -1 leaves nothing picked.
void FrmBilAdjAct::FillPartyCombo()
{
    CboParty->clear();
    if (!mst_) return;
    db::Recordset rs = mst_->Query(QStringLiteral("SELECT ActId, ActName FROM ActMst, ActGrpMst WHERE ActMst.NewId = ? AND "
                                                  "ActMst.ActGrpId = ActGrpMst.ActGrpId AND ActGrpType NOT IN "
                                                  "('CASH','BANK','EXPN','PURC','SALE','INCO') ORDER BY ActName"),
                                   {Ctx().NewId});
    while (rs.next()) kit::AddItem(CboParty, rs["ActName"].toString(), rs["ActId"].toLongLong());
    CboParty->setCurrentIndex(-1);
}

// A blank code, or no master connection, passes unchanged. An unknown code clears the tag and the
// name and keeps the user in the box. The same party as before does not reload, so ticks and typed
// amounts survive.
bool FrmBilAdjAct::validateCode()
{
    const QString code = TxtParty->text();
    if (code.trimmed().isEmpty() || !mst_) return true;
    const long id = billadj::PartyByCode(*mst_, Ctx().NewId, code);
    if (id == 0) {
        MsgBox(QStringLiteral("There is no party with this code."));
        kit::SetTag(TxtParty, QString());
        CboParty->setEditText(QString());
        return false;
    }
    if (id == partyId()) return true;
    kit::SetTag(TxtParty, QString::number(id));
    CboParty->setEditText(GetValue(*mst_, QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {id}).toString());
    LoadPartyLists(id);
    return true;
}

// A blank name clears the code and the party id but leaves the lists as they are. A known name
// fills the code from ActUsrCode1 and, for a new party, reloads the lists.
bool FrmBilAdjAct::validateName()
{
    const QString name = CboParty->currentText();
    if (name.trimmed().isEmpty()) {
        TxtParty->clear();
        kit::SetTag(TxtParty, QString());
        return true;
    }
    if (!mst_) return true;
    const long id = billadj::PartyByName(*mst_, Ctx().NewId, name);
    if (id == 0) {
        MsgBox(QStringLiteral("There is no party with this name."), vb::Information, kValidation);
        TxtParty->clear();
        kit::SetTag(TxtParty, QString());
        return false;
    }
    if (id == partyId()) return true;
    TxtParty->setText(GetValue(*mst_, QStringLiteral("SELECT ActUsrCode1 FROM ActMst WHERE ActId = ?"), {id}).toString());
    kit::SetTag(TxtParty, QString::number(id));
    LoadPartyLists(id);
    return true;
}

// Rows are numbered from 1 and start unticked; callers set loading_ first, because setCheckState
// raises itemChanged.
void FrmBilAdjAct::fill(ListView* list, const std::vector<billadj::Item>& items)
{
    int n = 0;
    for (const billadj::Item& it : items) {
        QTreeWidgetItem* i = list->AddItem({QString::number(++n), it.date.toString(QStringLiteral("dd-MM-yyyy")), it.docNo,
                                            it.type, FormatAmt(it.amount), QString::number(it.id), FormatAmt(it.ori)});
        i->setTextAlignment(cAmt, Qt::AlignRight | Qt::AlignVCenter);
        i->setCheckState(0, Qt::Unchecked);
    }
    list->setEnabled(!items.empty());
}

// loading_ is held for the whole rebuild, so clearing, filling and unticking neither reach
// itemChanged nor fill LAdj. The lists stay hidden while they are rebuilt.
void FrmBilAdjAct::LoadPartyLists(long actId)
{
    loading_ = true;
    for (ListView* lv : {LUnAdDr, LUnAdCr, LToAd, LAdj}) {
        lv->clear();
        lv->hide();
    }
    lblTotDr->setText(QStringLiteral("0.00"));
    lblTotCr->setText(QStringLiteral("0.00"));
    if (trn_) {
        try {
            const billadj::PartyLists p = billadj::LoadPartyLists(*trn_, Ctx().NewId, Ctx().OldId, actId);
            // Kept for every later write through shownLists(); after a database error it keeps the
            // value from the previous load.
            stamp_ = p.stamp;
            // Each name the engine reports gets a box of its own.
            for (const QString& n : p.negative)
                MsgBox(QStringLiteral("Negative differnce found for ") + n, vb::Information, kValidation);
            fill(LUnAdDr, p.unAdDr);
            fill(LUnAdCr, p.unAdCr);
            fill(LToAd, p.toAd);
            lblTotDr->setText(FormatAmt(p.totDr));
            lblTotCr->setText(FormatAmt(p.totCr));
        } catch (const db::Error& e) {
            MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        }
    }
    // LAdj was only cleared here; it is filled, and enabled when it gets rows, once an adjusted
    // bill becomes current.
    LAdj->setEnabled(false);
    single_ = 0;
    singleItem_ = nullptr;
    CmdAdjust->setEnabled(false);
    CmdRemove->setEnabled(false);
    for (ListView* lv : {LUnAdDr, LUnAdCr, LToAd, LAdj}) lv->show();
    loading_ = false;
}

// Fills the detail of the adjusted bill aga1Id; under loading_, so the new unticked rows don't
// change removal_. Without trn_ LAdj stays empty.
void FrmBilAdjAct::ShowBillAdjustments(long aga1Id)
{
    loading_ = true;
    LAdj->clear();
    if (trn_) fill(LAdj, billadj::ShowBillAdjustments(*trn_, Ctx().NewId, aga1Id));
    loading_ = false;
}

// List enabling is left alone; the callers reload the lists right after.
void FrmBilAdjAct::ResetEditState()
{
    TxtDr->hide();
    txtGrid->hide();
    single_ = 0;
    singleItem_ = nullptr;
    editItem_ = nullptr;
    removal_ = 0;
}

// Sums every row's cAmt, ticked or not: rows of 100.00 and 50.00 show 150.00.
void FrmBilAdjAct::RecalcListTotals()
{
    double dr = 0, cr = 0;
    for (int i = 0; i < LUnAdDr->topLevelItemCount(); ++i) dr += Val(LUnAdDr->topLevelItem(i)->text(cAmt));
    for (int i = 0; i < LUnAdCr->topLevelItemCount(); ++i) cr += Val(LUnAdCr->topLevelItem(i)->text(cAmt));
    lblTotDr->setText(FormatAmt(dr));
    lblTotCr->setText(FormatAmt(cr));
}

// Runs the tick rules. The first tick on an unadjusted list, with no single item yet, makes that
// row the single item. Later ticks on the other unadjusted list match no branch and just mark rows
// for adjustment. LToAd ticks switch whole-bill removal on and off. Any LAdj tick switches to
// detail removal.
void FrmBilAdjAct::itemChanged(ListView* list, QTreeWidgetItem* item)
{
    if (loading_) return;
    auto anyTicked = [](ListView* lv) {
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            if (checked(lv->topLevelItem(i))) return true;
        return false;
    };
    // Example: ticking a credit with nothing chosen sets single_ to 2, locks LUnAdCr, LToAd and
    // LAdj, and opens LUnAdDr for the debits that will settle it.
    if ((list == LUnAdDr || list == LUnAdCr) && checked(item) && single_ == 0) {
        single_ = list == LUnAdDr ? 1 : 2;
        singleItem_ = item;
        list->setEnabled(false);
        LAdj->setEnabled(false);
        LToAd->setEnabled(false);
        (list == LUnAdDr ? LUnAdCr : LUnAdDr)->setEnabled(true);
        CmdAdjust->setEnabled(true);
        return;
    }
    // In detail-removal mode (2), LToAd ticks no longer change the mode.
    if (list == LToAd && removal_ != 2) {
        removal_ = anyTicked(LToAd) ? 1 : 0;
        CmdRemove->setEnabled(removal_ == 1);
        return;
    }
    if (list == LAdj) {
        if (anyTicked(LAdj)) {
            removal_ = 2;
            CmdRemove->setEnabled(true);
            LUnAdDr->setEnabled(false);
            LUnAdCr->setEnabled(false);
            LToAd->setEnabled(false);
            // Only the bill whose detail is shown stays ticked; loading_ keeps these ticks from
            // coming back through itemChanged.
            loading_ = true;
            for (int i = 0; i < LToAd->topLevelItemCount(); ++i) LToAd->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
            if (QTreeWidgetItem* cur = LToAd->currentItem()) cur->setCheckState(0, Qt::Checked);
            loading_ = false;
            single_ = 0;
            singleItem_ = nullptr;
        } else {
            removal_ = 0;
            CmdRemove->setEnabled(false);
        }
    }
}

// ------------------------------------------------------------------ amounts

bool FrmBilAdjAct::previewKey(QKeyEvent* ke)
{
    QWidget* focus = QApplication::focusWidget();
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    const QString text = ke->text();
    const int code = text.size() == 1 ? text.at(0).unicode() : 0;
    if (focus == TxtDr || focus == txtGrid) {
        auto* box = static_cast<QLineEdit*>(focus);
        if (enter) {
            commitAmount(box);
            return true;
        }
        if (ke->key() == Qt::Key_Backspace || code == 0 || code < 32) return false;
        return !(code >= 46 && code <= 57);
    }
    ListView* settling = single_ == 1 ? LUnAdCr : single_ == 2 ? LUnAdDr : nullptr;
    if (settling && (focus == settling || settling->isAncestorOf(focus))) {
        const bool digit = code >= '0' && code <= '9';
        if (digit || ke->key() == Qt::Key_Backspace) {
            BeginAmountEdit(settling, ke->key() == Qt::Key_Backspace ? 8 : code, text);
            return true;
        }
    }
    return false;
}

// Only a ticked current row opens. Backspace (8) on an empty cell does nothing; otherwise the box
// starts with the cell minus its last character ("125.50" becomes "125.5"), or with just the typed
// digit, so typing replaces the old amount.
void FrmBilAdjAct::BeginAmountEdit(ListView* list, int key, const QString& text)
{
    QTreeWidgetItem* it = list->currentItem();
    if (!it || !checked(it)) return;
    const QString cell = it->text(cAmt);
    if (key == 8 && cell.isEmpty()) return;
    QLineEdit* box = list == LUnAdDr ? TxtDr : txtGrid;
    const QRect r = list->visualItemRect(it);
    // Laid over the row: a fixed offset into the list, below the header, as tall as the row.
    box->setGeometry(list->x() + kit::Tw(3900 + 50), list->y() + r.top() + kit::Tw(50) + list->header()->height(),
                     kit::Tw(1200), r.height());
    editItem_ = it;
    box->show();
    box->raise();
    box->setFocus();
    box->setText(key == 8 ? cell.left(cell.size() - 1) : text);
    box->end(false);
}

bool FrmBilAdjAct::commitAmount(QLineEdit* box)
{
    ListView* list = box == TxtDr ? LUnAdDr : LUnAdCr;
    QTreeWidgetItem* it = editItem_;
    if (!it) return false;
    const double v = Round2(Val(box->text()));
    double others = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* o = list->topLevelItem(i);
        if (o != it && checked(o)) others += Val(o->text(cAmt));
    }
    // With no single item this limit is 0, so every non-zero amount is refused.
    const double single = singleItem_ ? Val(singleItem_->text(cAmt)) : 0;
    QString msg;
    if (v == 0) msg = QStringLiteral("Amount can not be zero.");
    else if (v > Val(it->text(cOri))) msg = QStringLiteral("Amount can not be more than original amount.");
    else if (Round2(v + others) > Round2(single))
        msg = box == TxtDr ? QStringLiteral("Total Amount can not be more than selected Adjusted Cr amount.")
                           : QStringLiteral("Total Amount can not be more than selected Adjusted Dr amount.");
    if (!msg.isEmpty()) {
        MsgBox(msg, vb::Information, kValidation);
        box->setFocus();
        return false;
    }
    it->setText(cAmt, FormatAmt(v));
    box->clear();
    box->hide();
    editItem_ = nullptr;
    if (list->isEnabled()) list->setFocus();
    return true;
}

// ------------------------------------------------------------------ writing

std::vector<billadj::Tick> FrmBilAdjAct::ticked(ListView* list) const
{
    std::vector<billadj::Tick> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = list->topLevelItem(i);
        if (checked(it)) out.push_back({static_cast<long>(Val(it->text(cId))), Round2(Val(it->text(cAmt)))});
    }
    return out;
}

// Stores the rounded sum of the ticked debits in *sum, when given, before the checks run. It
// refuses when the debit list has no rows at all. Since the credit list locks after its first
// tick, the first ticked credit is the single item. Example: a credit of 300.00 against ticked
// debits of 120.00 and 200.00 (320.00) is refused.
bool FrmBilAdjAct::CheckDebitTotal(double* sum)
{
    double s = 0;
    for (const billadj::Tick& t : ticked(LUnAdDr)) s += t.amount;
    if (sum) *sum = Round2(s);
    if (LUnAdDr->topLevelItemCount() == 0) {
        MsgBox(QStringLiteral("You have not selected any record for adjustment."), vb::Information, kValidation);
        return false;
    }
    const std::vector<billadj::Tick> cr = ticked(LUnAdCr);
    if (!cr.empty() && Round2(s) > cr.front().amount) {
        MsgBox(QStringLiteral("Total of Dr amount is more than Adjusted Cr Amount."), vb::Information, kValidation);
        return false;
    }
    return true;
}

// The mirror of CheckDebitTotal: ticked credits measured against the single debit, the first
// ticked row of LUnAdDr.
bool FrmBilAdjAct::CheckCreditTotal(double* sum)
{
    double s = 0;
    for (const billadj::Tick& t : ticked(LUnAdCr)) s += t.amount;
    if (sum) *sum = Round2(s);
    if (LUnAdCr->topLevelItemCount() == 0) {
        MsgBox(QStringLiteral("You have not selected any record for adjustment."), vb::Information, kValidation);
        return false;
    }
    const std::vector<billadj::Tick> dr = ticked(LUnAdDr);
    if (!dr.empty() && Round2(s) > dr.front().amount) {
        MsgBox(QStringLiteral("Total of Cr amount is more than Adjusted Dr Amount."), vb::Information, kValidation);
        return false;
    }
    return true;
}

// Writes the ticked debits against the single credit's id. The lists are reloaded whether or not
// the write succeeds, so the window shows what is stored and typed amounts are dropped.
void FrmBilAdjAct::AdjustAgainstCredit()
{
    if (!CheckDebitTotal(nullptr) || !singleItem_) return;
    QString err;
    const billadj::Shown shown = shownLists();
    if (!billadj::WriteDebitAdjustments(*trn_, Ctx().NewId, static_cast<long>(Val(singleItem_->text(cId))), ticked(LUnAdDr),
                                        &err, &shown))
        MsgBox(err, vb::Exclamation, QStringLiteral("Informative message"));
    LoadPartyLists(partyId());
    ResetEditState();
}

void FrmBilAdjAct::AdjustAgainstDebit()
{
    if (!CheckCreditTotal(nullptr) || !singleItem_) return;
    QString err;
    const billadj::Shown shown = shownLists();
    if (!billadj::WriteCreditAdjustments(*trn_, Ctx().NewId, static_cast<long>(Val(singleItem_->text(cId))), ticked(LUnAdCr),
                                         &err, &shown))
        MsgBox(err, vb::Exclamation, QStringLiteral("Informative message"));
    LoadPartyLists(partyId());
    ResetEditState();
}

// single_ 1 (a debit chosen) settles it with credits; single_ 2 settles a credit with debits.
void FrmBilAdjAct::CmdAdjust_Click()
{
    if (!trn_) return;
    if (single_ == 1) AdjustAgainstDebit();
    else if (single_ == 2) AdjustAgainstCredit();
}

// Mode 1 removes the ticked adjusted bills and mode 2 the ticked detail rows; in both the id comes
// from cId through Tick::aga1Id. In mode 0 nothing is written, but the lists still reload.
void FrmBilAdjAct::CmdRemove_Click()
{
    if (!trn_) return;
    QString err;
    bool ok = true;
    const billadj::Shown shown = shownLists();
    if (removal_ == 1) {
        std::vector<long> ids;
        for (const billadj::Tick& t : ticked(LToAd)) ids.push_back(t.aga1Id);
        ok = billadj::RemoveBills(*trn_, ids, &err, &shown);
    } else if (removal_ == 2) {
        std::vector<long> ids;
        for (const billadj::Tick& t : ticked(LAdj)) ids.push_back(t.aga1Id);
        ok = billadj::RemoveAdjustments(*trn_, ids, &err, &shown);
    }
    if (!ok) MsgBox(err, vb::Exclamation, QStringLiteral("Informative message"));
    LoadPartyLists(partyId());
    ResetEditState();
}

void FrmBilAdjAct::ShowBillIds()
{
    if (!trn_) return;
    // One message box for each id the engine returns.
    for (const QString& id : billadj::ShowBillIds(*trn_)) MsgBox(id);
}
