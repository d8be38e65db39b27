/*
 * Shows and edits one document's bill-wise adjustment in a modal dialog, while the BillWiseEngine
 * held in engine_ keeps the rows, the totals and the saving. PopGrid loads the engine for a
 * document. Answer runs a copy of a caller's engine and copies it back only when it is saved.
 * Amounts are typed into the "Amt. Adjusted" column through the txtGrid overlay, which commits
 * through engine_.SetAdjusted. Save & Close (button or F12) either accepts the answer or saves
 * through the engine. Any other close, a new PopGrid or destruction cancels work the engine still
 * has pending and tells the user.
 */
#include "accounts/FrmBilAdjDoc.h"

#include "common/Amounts.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Grid column holding the adjusted amount; grid row g shows engine row g - 1, below one heading
// row.
constexpr int kAdjCol = 6;
const QColor kCurrentCell(192, 255, 255);
const QColor kLightYellow(255, 255, 192);

// Boxed light-yellow value label; amounts are right-aligned.
QLabel* valueLabel(QWidget* parent, const QString& name, bool amount)
{
    auto* l = new QLabel(parent);
    kit::Name(l, name);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, kLightYellow);
    l->setPalette(p);
    if (amount) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLabel* caption(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    return l;
}

} // namespace

// A framed dialog with its title, to be moved off what it covers; closing
// it is Escape.
FrmBilAdjDoc::FrmBilAdjDoc(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmBilAdjDoc"));
    setWindowTitle(QStringLiteral("Bill Wise Adjustment"));
    setModal(true);
    setFixedSize(kit::Tw(9165), kit::Tw(6495));

    kit::Place(caption(this, QStringLiteral("Account")), 120, 150, 900, 285);
    lblAccount = valueLabel(this, QStringLiteral("lblAccount"), false);
    kit::Place(lblAccount, 1080, 120, 5000, 315);

    Fg = new FlexGrid(this);
    kit::Name(Fg, QStringLiteral("Fg"));
    kit::Place(Fg, 120, 540, 8925, 3600);

    ChZero = new QCheckBox(QStringLiteral("Accept &Total Amount On Account"), this);
    kit::Name(ChZero, QStringLiteral("ChZero"));
    kit::Place(ChZero, 120, 4230, 4200, 285);

    fraAmount = new QGroupBox(QStringLiteral("Current Document Amount"), this);
    kit::Name(fraAmount, QStringLiteral("fraAmount"));
    kit::Place(fraAmount, 120, 4590, 5600, 1785);
    const QString captions[] = {QStringLiteral("Total Document Amount :"), QStringLiteral("Adjusted By Other Document :"),
                                QStringLiteral("Adjusted Against Other Document :"),
                                QStringLiteral("Avialable for Adjustment :")};
    // Caption texts, member pointers and object names in the same order, so the loop places four
    // rows 360 apart (the third caption at 300 + 2 × 360 = 1020).
    QLabel** values[] = {&lblTotal, &lblAdjBy, &lblAdjust, &lblUnAdjust};
    const QString names[] = {QStringLiteral("lblTotal"), QStringLiteral("lblAdjBy"), QStringLiteral("lblAdjust"),
                             QStringLiteral("lblUnAdjust")};
    for (int i = 0; i < 4; ++i) {
        kit::Place(caption(fraAmount, captions[i]), 120, 300 + i * 360, 3200, 285);
        *values[i] = valueLabel(fraAmount, names[i], true);
        kit::Place(*values[i], 3420, 270 + i * 360, 2030, 315);
    }
    // Hidden; PopGrid and Answer store the engine's PreAmt here with 2 decimals.
    lblPreAmt = new QLabel(this);
    kit::Name(lblPreAmt, QStringLiteral("lblPreAmt"));
    lblPreAmt->hide();

    CmdAdjust = new QPushButton(QStringLiteral("&Auto Adjust"), this);
    kit::Name(CmdAdjust, QStringLiteral("CmdAdjust"));
    kit::Place(CmdAdjust, 5820, 5850, 1300, 450);
    CmdSaveClose = new QPushButton(QStringLiteral("&Save && Close (F12)"), this);
    kit::Name(CmdSaveClose, QStringLiteral("CmdSaveClose"));
    kit::Place(CmdSaveClose, 7200, 5850, 1845, 450);
    // Neither button reacts to Enter, which goes to previewKey to commit or move in the grid.
    for (QPushButton* b : {CmdAdjust, CmdSaveClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    txtGrid = new QLineEdit(this);
    kit::Name(txtGrid, QStringLiteral("txtGrid"));
    kit::SetTag(txtGrid, QStringLiteral("NOENTER"));
    txtGrid->setAlignment(Qt::AlignRight);
    kit::SetNumericCells(Fg, txtGrid, [] { return true; });
    txtGrid->hide();

    // Loading: empty amounts and the grid's heading.
    lblTotal->setText(QStringLiteral("0.00"));
    lblAdjust->setText(QStringLiteral("0.00"));
    lblUnAdjust->setText(QStringLiteral("0.00"));
    // Ten columns; columns 7 to 9 get width 0 and hold aga1Id, aga2Id and the loaded amount that
    // refresh writes.
    Fg->SetFormatString(QStringLiteral("SrNo |Date            |Doc No           |Type            |>Amount            |Dr/Cr    "
                                       "|>Amt. Adjusted    |   |   |   "));
    Fg->SetRows(2);
    Fg->SetCols(10);
    Fg->SetTextMatrix(1, 0, QStringLiteral("1"));
    for (int c = 7; c <= 9; ++c) Fg->SetColWidth(c, 0);
    // Rows as tall as the edit box, so the overlay fits a cell.
    Fg->verticalHeader()->setMinimumSectionSize(txtGrid->sizeHint().height());
    Fg->verticalHeader()->setDefaultSectionSize(txtGrid->sizeHint().height());

    kit::InstallFormKeys(this);
    kit::SetKeyPreview(this, [this](QKeyEvent* ke) { return previewKey(ke); });

    connect(CmdSaveClose, &QPushButton::clicked, this, [this] { CmdSaveClose_Click(); });
    connect(CmdAdjust, &QPushButton::clicked, this, [this] { CmdAdjust_Click(); });
    connect(ChZero, &QCheckBox::toggled, this, [this](bool on) {
        // filling_ keeps PopGrid's reset of the box from reaching the engine.
        if (filling_) return;
        engine_.SetAcceptOnAccount(on);
        // With the total accepted on account, auto adjust is off and previewKey stops typing in
        // the grid.
        CmdAdjust->setEnabled(!on);
        refresh();
    });
    connect(Fg, &QTableWidget::currentCellChanged, this, [this](int r, int c, int pr, int pc) {
        // Moving to another cell closes the box without committing its text.
        txtGrid->hide();
        paintCurrent(r, c, pr, pc);
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The edit box gives the focus back to the grid when another control
        // of this window takes it (a message box over the window does not).
        if (old == txtGrid && txtGrid->isVisible() && now && isAncestorOf(now)) {
            txtGrid->hide();
            if (Fg->isEnabled()) Fg->setFocus();
        }
    });
}

FrmBilAdjDoc::~FrmBilAdjDoc()
{
    // Unloaded by its caller with the settlement unsaved.
    cancelIfPending();
}

// A pending settlement from an earlier document is cancelled first. ChZero is unticked under
// filling_ so the engine is not told.
void FrmBilAdjDoc::PopGrid(db::ConnPtr KVMst, db::ConnPtr KVCon, int KVNewId, int KVOldId, long KVActId,
                           const QString& SvActEff, int LocId, int KVDocId, const QString& KVDocPref, long KVDocNo,
                           const QDate& KVDocDate, const QDate& KVDueDate, const QString& KVActEff, long KVFile1Id,
                           double KVAmt, billwise::HandOver Stts)
{
    cancelIfPending();
    outcome_ = Outcome::None;
    filling_ = true;
    ChZero->setChecked(false);
    CmdAdjust->setEnabled(true);
    filling_ = false;
    engine_.PopGrid(std::move(KVMst), std::move(KVCon), KVNewId, KVOldId, KVActId, SvActEff, LocId, KVDocId, KVDocPref,
                    KVDocNo, KVDocDate, KVDueDate, KVActEff, KVFile1Id, KVAmt, Stts);
    if (engine_.mode() == billwise::BillWiseEngine::Mode::None) return;   // Reverse leaves the window as it is
    lblAccount->setText(engine_.AccountName());
    lblPreAmt->setText(QString::number(engine_.PreAmt(), 'f', 2));
    refresh();
}

// The dialog works on a copy of the engine; only a Saved outcome writes it back to the caller's
// engine, so any other close leaves the caller's engine as it was. Mode None returns false without
// showing anything.
bool FrmBilAdjDoc::Answer(billwise::BillWiseEngine& engine, QWidget* parent)
{
    if (engine.mode() == billwise::BillWiseEngine::Mode::None) return false;
    FrmBilAdjDoc frm(parent);
    frm.answerOnly_ = true;
    frm.engine_ = engine;
    frm.lblAccount->setText(engine.AccountName());
    frm.lblPreAmt->setText(QString::number(engine.PreAmt(), 'f', 2));
    frm.refresh();
    frm.exec();
    if (frm.outcome_ != Outcome::Saved) return false;
    engine = frm.engine_;
    return true;
}

void FrmBilAdjDoc::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Over the document it settles, not over the main window's toolbar.
    kit::PlaceOver(this, parentWidget());
}

// Sizes the grid to one heading row plus one row per engine row and rewrites every cell. The
// loaded amount (column 9) is written only for rows with an aga2Id; others get an empty cell.
void FrmBilAdjDoc::refresh()
{
    const auto& rows = engine_.Rows();
    Fg->SetRows(1 + static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const billwise::BillRow& r = rows[i];
        const int g = i + 1;
        Fg->SetTextMatrix(g, 0, QString::number(g));
        Fg->SetTextMatrix(g, 1, r.date.toString(QStringLiteral("dd-MM-yyyy")));
        Fg->SetTextMatrix(g, 2, r.docNo);
        Fg->SetTextMatrix(g, 3, r.docType);
        Fg->SetTextMatrix(g, 4, FormatAmt(r.amount));
        Fg->SetTextMatrix(g, 5, r.drCr);
        Fg->SetTextMatrix(g, 6, FormatAmt(r.adjusted));
        Fg->SetTextMatrix(g, 7, QString::number(r.aga1Id));
        Fg->SetTextMatrix(g, 8, QString::number(r.aga2Id));
        Fg->SetTextMatrix(g, 9, r.aga2Id ? QString::number(r.loaded, 'f', 2) : QString());
    }
    refreshLabels();
}

// Total, adjusted and available amounts from the engine; "Adjusted By Other Document" stays blank
// unless the engine says to show it.
void FrmBilAdjDoc::refreshLabels()
{
    lblTotal->setText(FormatAmt(engine_.Total()));
    lblAdjBy->setText(engine_.AdjByShown() ? FormatAmt(engine_.AdjBy()) : QString());
    lblAdjust->setText(FormatAmt(engine_.Adjust()));
    lblUnAdjust->setText(FormatAmt(engine_.UnAdjust()));
}

// Fixed cells are never painted; the cell left goes back to white.
void FrmBilAdjDoc::paintCurrent(int row, int col, int prevRow, int prevCol)
{
    if (prevRow >= Fg->FixedRows() && prevCol >= Fg->FixedCols())
        if (QTableWidgetItem* it = Fg->item(prevRow, prevCol)) it->setBackground(Qt::white);
    if (row >= Fg->FixedRows() && col >= Fg->FixedCols())
        if (QTableWidgetItem* it = Fg->item(row, col)) it->setBackground(kCurrentCell);
}

void FrmBilAdjDoc::CmdAdjust_Click()
{
    engine_.AutoAdjust();
    refresh();
}

// A row the check refused becomes current, for the user to correct.
void FrmBilAdjDoc::showRefusedRow()
{
    int bad = -1;
    QString msg;
    if (!engine_.ValidateAdjustments(&msg, &bad) && bad >= 0) {
        Fg->setFocus();
        Fg->setCurrentCell(bad + 1, kAdjCol);
    }
}

void FrmBilAdjDoc::CmdSaveClose_Click()
{
    // Hiding the box drops any amount typed but not committed with Enter.
    if (txtGrid->isVisible()) txtGrid->hide();
    if (answerOnly_) {
        if (!engine_.AcceptAnswer()) {
            showRefusedRow();
            return;
        }
        outcome_ = Outcome::Saved;
        accept();
        return;
    }
    // Refused keeps the dialog open for correction. Saved accepts it. Any other result is Failed
    // and rejects it, and the reject runs done(), which cancels a pending settlement.
    const billwise::SaveResult r = engine_.SaveAdjustments();
    if (r == billwise::SaveResult::Refused) {
        // The user corrects the amounts; a row the check named is made current.
        refresh();
        showRefusedRow();
        return;
    }
    outcome_ = r == billwise::SaveResult::Saved ? Outcome::Saved : Outcome::Failed;
    if (r == billwise::SaveResult::Saved) accept();
    else reject();
}

// Saves through the engine and marks the outcome Saved without closing the dialog.
void FrmBilAdjDoc::SaveNegative()
{
    engine_.SaveNegative();
    outcome_ = Outcome::Saved;
}

void FrmBilAdjDoc::cancelIfPending()
{
    // Only work the engine still holds is cancelled, so an accepted save or an empty engine shows
    // no message.
    if (!engine_.Pending()) return;
    engine_.CancelPending(QStringLiteral("the bill-wise adjustment was closed without saving"));
    outcome_ = Outcome::Cancelled;
    MsgBox(QStringLiteral("The bill-wise adjustment was closed without Save & Close, so this document is not saved."
                          "\r\nSave the document again and save its bill-wise adjustment."),
           vb::Information, QStringLiteral("Bill Wise Adjustment"));
}

void FrmBilAdjDoc::done(int r)
{
    // Every close except Accepted (Escape, the close button, reject) cancels pending work; an
    // accepted close keeps it.
    if (r != QDialog::Accepted) cancelIfPending();
    QDialog::done(r);
}

// ------------------------------------------------------------------ keys

bool FrmBilAdjDoc::previewKey(QKeyEvent* ke)
{
    // F12 works wherever the focus is.
    if (ke->key() == Qt::Key_F12) {
        CmdSaveClose_Click();
        return true;
    }
    QWidget* focus = QApplication::focusWidget();
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    const QString text = ke->text();
    const int code = text.size() == 1 ? text.at(0).unicode() : 0;
    if (focus == txtGrid) {
        if (enter) {
            commitCell();
            return true;
        }
        if (ke->key() == Qt::Key_Backspace || code == 0 || code < 32) return false;
        return !(code >= 46 && code <= 57);   // digits, "." and "/" only
    }
    if (focus == Fg || (focus && Fg->isAncestorOf(focus))) {
        // With ChZero ticked, every remaining key except Tab gets true, so no amount can be typed.
        // Code 39 also gets true. On the adjusted column of a data row, a printable character or
        // Backspace opens the box. Other printable keys get true too.
        if (enter || code == 0) return false;                 // Enter moves on; arrows move in the grid
        if (ChZero->isChecked()) return ke->key() != Qt::Key_Tab;
        if (code == 39) return true;
        if (Fg->Col() == kAdjCol && Fg->Row() >= 1 && Fg->Rows() > 1 && (code >= 32 || ke->key() == Qt::Key_Backspace)) {
            beginCellEdit(ke->key() == Qt::Key_Backspace ? 8 : code, text);
            return true;
        }
        return code >= 32;
    }
    return false;
}

// Key 32 opens the box on the cell's text, all selected. Backspace drops the last character. Codes
// 46 to 57 start the box with the typed character. Any other printable key opens it empty.
void FrmBilAdjDoc::beginCellEdit(int key, const QString& text)
{
    const int row = Fg->Row();
    const QString cellText = Fg->TextMatrix(row, kAdjCol);
    if (key == 8 && cellText.isEmpty()) return;
    txtGrid->setGeometry(Fg->CellRect(row, kAdjCol));
    txtGrid->show();
    txtGrid->raise();
    txtGrid->setFocus();
    if (key == 32) {
        txtGrid->setText(cellText);
        txtGrid->selectAll();
        return;
    }
    if (key == 8) txtGrid->setText(cellText.left(cellText.size() - 1));
    else if (key >= 46 && key <= 57) txtGrid->setText(text);
    else txtGrid->clear();
    txtGrid->end(false);
}

// Grid row minus the heading row is the engine row. The cell then shows the engine's stored value,
// not the typed text, and only the labels are redrawn, not the whole grid.
bool FrmBilAdjDoc::commitCell()
{
    const int row = Fg->Row() - 1;
    if (!engine_.SetAdjusted(row, Val(txtGrid->text()))) return false;   // the box stays open
    Fg->SetTextMatrix(row + 1, kAdjCol, FormatAmt(engine_.Rows()[row].adjusted));
    Fg->setFocus();
    txtGrid->hide();
    refreshLabels();
    return true;
}
