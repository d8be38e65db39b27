/*
 * Edits the profit share of each account in a grid whose only editable column is the share, and
 * saves only when the shares total 100. The plain constructor loads with acc::LoadShares and saves
 * with acc::SaveShares. The list constructor sets inMemory_; its Save keeps the list in saved_ and
 * accepts without writing. An event filter on the grid and on the overlay txtGrid does all the
 * editing: a key on a share cell opens the box, and Enter stores a two-decimal value and refreshes
 * the total. Save, Close and reject all refuse to proceed while the total is not 100.
 */
#include "accounts/FrmProfitShrDist.h"

#include "accounts/AccountEngine.h"
#include "platform/db/LockMessage.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kShareCol = 2;
constexpr int kIdCol = 3;
// Two decimals, used for each share cell and for the total.
QString amt(double v) { return QString::number(v, 'f', 2); }
} // namespace

FrmProfitShrDist::FrmProfitShrDist(QWidget* parent) : QDialog(parent)
{
    Build();
    FillGrid(acc::LoadShares());
}

FrmProfitShrDist::FrmProfitShrDist(const std::vector<acc::Share>& shares, QWidget* parent) : QDialog(parent), inMemory_(true)
{
    Build();
    FillGrid(shares);
}

void FrmProfitShrDist::Build()
{
    setObjectName(QStringLiteral("FrmProfitShrDist"));
    setWindowTitle(QStringLiteral("Profit Share Distribution"));
    setModal(true);

    Fg = new FlexGrid(this);
    kit::Name(Fg, QStringLiteral("Fg"));
    kit::Place(Fg, 120, 120, 5640, 3360);
    txtGrid = new QLineEdit(this);
    kit::Name(txtGrid, QStringLiteral("txtGrid"));
    kit::Place(txtGrid, 0, 0, 1200, 300);
    // The predicate limits numeric handling of txtGrid to the share column.
    kit::SetNumericCells(Fg, txtGrid, [this] { return Fg->Col() == kShareCol; });

    auto* total = new QLabel(QStringLiteral("Total"), this);
    kit::Place(total, 2640, 3630, 900, 285);
    LblNet = new QLabel(this);
    kit::Name(LblNet, QStringLiteral("LblNet"));
    kit::Place(LblNet, 3600, 3600, 1800, 315);
    LblNet->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblNet->setStyleSheet(QStringLiteral("QLabel { color: white; background: blue; font-weight: bold; }"));

    CmdSave = new QPushButton(QStringLiteral("&Save"), this);
    kit::Name(CmdSave, QStringLiteral("CmdSave"));
    kit::Place(CmdSave, 2880, 4080, 1200, 400);
    CmdClose = new QPushButton(QStringLiteral("&Close"), this);
    kit::Name(CmdClose, QStringLiteral("CmdClose"));
    kit::Place(CmdClose, 4200, 4080, 1200, 400);
    // With no auto-default button, Enter is left to the event filter instead of clicking Save.
    CmdSave->setAutoDefault(false);
    CmdClose->setAutoDefault(false);

    // Grid: serial, name, share (the one editable column), hidden id.
    Fg->Clear();
    Fg->SetRows(2);
    Fg->SetFormatString(QStringLiteral("Sr.  |Account Name                                                                     |>Share           |"));
    Fg->SetCols(4);
    // The blanks of the format string only gave the widths.
    for (int c = 0; c < 3; ++c) Fg->SetTextMatrix(0, c, Fg->TextMatrix(0, c).trimmed());
    Fg->SetFixedRows(1);
    Fg->SetFixedCols(0);
    Fg->SetColWidth(0, 600);
    Fg->SetColWidth(1, 3400);
    Fg->SetColWidth(2, 1300);
    // The account id column is hidden; CmdSave_Click reads it back.
    Fg->SetColWidth(kIdCol, 0);
    Fg->SetColAlignment(kShareCol, Qt::AlignRight | Qt::AlignVCenter);
    Fg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Fg->setStyleSheet(QStringLiteral("QTableWidget::item:focus, QTableWidget::item:selected { background: #C0FFFF; color: black; }"));
    Fg->SetTextMatrix(1, 0, QStringLiteral("1"));
    kit::SetTag(Fg, QStringLiteral("NOENTER"));
    kit::SetTag(txtGrid, QStringLiteral("NOENTER"));
    // Rows are at least as tall as txtGrid, so the box placed over a cell fits.
    Fg->verticalHeader()->setMinimumSectionSize(txtGrid->height());
    txtGrid->hide();
    kit::Place(this, 500, 2500, 5970, 4860);

    kit::InstallFormKeys(this);
    Fg->installEventFilter(this);
    txtGrid->installEventFilter(this);
    // Moving to another cell hides the box without storing what was typed.
    connect(Fg, &QTableWidget::currentCellChanged, this, [this] { if (txtGrid->isVisible()) txtGrid->hide(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(CmdClose, &QPushButton::clicked, this, [this] { CmdClose_Click(); });
}

void FrmProfitShrDist::FillGrid(const std::vector<acc::Share>& shares)
{
    // Rows are the header, one per share and a blank last row; for example, 3 shares give 5 rows,
    // with row 4 blank.
    Fg->SetRows(static_cast<int>(shares.size()) + 2);
    int r = 1;
    for (const acc::Share& s : shares) {
        Fg->SetTextMatrix(r, 0, QString::number(r));
        Fg->SetTextMatrix(r, 1, s.name);
        Fg->SetTextMatrix(r, kShareCol, amt(s.share));
        Fg->SetTextMatrix(r, kIdCol, QString::number(s.actId));
        ++r;
    }
    ComputeTotal();
    // Starts on the first share cell, or on the name column of the blank row when there are no
    // shares.
    if (Fg->Rows() > 1) Fg->setCurrentCell(1, shares.empty() ? 1 : kShareCol);
}

void FrmProfitShrDist::ComputeTotal()
{
    double total = 0;
    for (int r = 1; r < Fg->Rows(); ++r) total += db::Val(Fg->TextMatrix(r, kShareCol));
    LblNet->setText(amt(total));
}

bool FrmProfitShrDist::TotalIsRight()
{
    // The total is compared exactly with 100, after parsing the two-decimal label text. For
    // example, shares 33.33, 33.33 and 33.34 show "100.00" and pass.
    if (db::Val(LblNet->text()) == 100.0) return true;
    MsgBox(QStringLiteral("Please make total of all profit share as 100"), vb::Information, QStringLiteral("Validation message"));
    Fg->setFocus();
    return false;
}

void FrmProfitShrDist::StartEdit(int key, const QString& text)
{
    const int r = Fg->Row(), c = Fg->Col();
    const QString cell = Fg->TextMatrix(r, c);
    // Backspace on an empty cell opens nothing.
    if (key == Qt::Key_Backspace && cell.isEmpty()) return;
    const QRect rc = Fg->CellRect(r, c);
    txtGrid->setGeometry(rc.left(), rc.top(), rc.width(), txtGrid->height());
    // Space reopens the cell's text, Backspace drops its last character, and any other key
    // replaces the text with the typed character.
    if (key == Qt::Key_Space) txtGrid->setText(cell);
    else if (key == Qt::Key_Backspace) txtGrid->setText(cell.left(cell.size() - 1));
    else txtGrid->setText(text);
    txtGrid->show();
    txtGrid->raise();
    txtGrid->setFocus();
    txtGrid->deselect();
    txtGrid->setCursorPosition(txtGrid->text().size());
}

void FrmProfitShrDist::EndEdit()
{
    const int r = Fg->Row(), c = Fg->Col();
    // An empty box leaves the cell unchanged, so a share can only be cleared by typing 0.
    if (txtGrid->text().isEmpty()) {
        txtGrid->hide();
        Fg->setFocus();
        return;
    }
    if (c == kShareCol) {
        Fg->SetTextMatrix(r, c, amt(db::Val(txtGrid->text())));
        ComputeTotal();
    }
    txtGrid->clear();
    txtGrid->hide();
    Fg->setFocus();
    // After a share, the cursor moves to the next row's name column; Enter there leads back to the
    // share.
    if (c == kShareCol && r + 1 < Fg->Rows()) Fg->setCurrentCell(r + 1, 1);
}

bool FrmProfitShrDist::eventFilter(QObject* o, QEvent* e)
{
    if (o == Fg && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int r = Fg->Row(), c = Fg->Col();
        // Tab, Backtab, Escape and the navigation keys keep their usual grid behaviour.
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Escape) return false;
        const bool arrow = k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_Left ||
                           k->key() == Qt::Key_Right || k->key() == Qt::Key_Home || k->key() == Qt::Key_End;
        if (arrow) return false;
        if (c == kShareCol && r == Fg->Rows() - 1) return true;   // the blank last row takes no share
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (c == kShareCol) {
                // Enter on a share moves to the next row's serial column; Enter on other columns
                // moves one column right.
                if (r + 1 < Fg->Rows()) Fg->setCurrentCell(r + 1, 0);
            } else if (c + 1 < Fg->Cols()) {
                Fg->setCurrentCell(r, c + 1 == kIdCol ? c : c + 1);
            }
            return true;
        }
        // Only the share column opens the box; other keys on the grid are swallowed.
        if (c == kShareCol && (k->key() == Qt::Key_Backspace || !k->text().isEmpty())) StartEdit(k->key(), k->text());
        return true;
    }
    if (o == txtGrid) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                EndEdit();
                return true;
            }
            // Backspace and keys without text pass to the box. An apostrophe is swallowed, and in
            // the share column only codes 46 to 57 get through.
            if (k->key() == Qt::Key_Backspace || k->text().isEmpty()) return false;
            const QChar ch = k->text().at(0);
            if (ch == QLatin1Char('\'')) return true;
            if (Fg->Col() == kShareCol && !(ch.unicode() >= 46 && ch.unicode() <= 57)) return true;
            return false;
        }
        if (e->type() == QEvent::FocusOut && txtGrid->isVisible()) {
            // Leaving the box without Enter drops what was typed.
            txtGrid->hide();
            txtGrid->clear();
            // Focus returns to the grid only while the grid is enabled.
            if (Fg->isEnabled()) Fg->setFocus();
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmProfitShrDist::CmdSave_Click()
{
    if (!TotalIsRight()) return;
    std::vector<acc::Share> shares;
    // The blank last row is left out; each share is read as id, name and value.
    for (int r = 1; r < Fg->Rows() - 1; ++r)
        shares.push_back({Fg->TextMatrix(r, kIdCol).toLongLong(), Fg->TextMatrix(r, 1), db::Val(Fg->TextMatrix(r, kShareCol))});
    if (inMemory_) {
        // The in-memory form writes nothing; saved_ holds the list for the caller.
        saved_ = std::move(shares);
        QDialog::accept();
        return;
    }
    try {
        acc::SaveShares(shares);
    } catch (const db::Error& e) {
        // When ReportLockConflict returns true nothing more is shown; otherwise the error text is
        // shown. In both cases the window stays open.
        if (db::ReportLockConflict(e)) return;
        MsgBox(QStringLiteral("The shares could not be saved.") + QStringLiteral("\r\n") + e.message(), vb::Critical,
               QStringLiteral("Information message"));
        return;
    }
    QDialog::accept();
}

void FrmProfitShrDist::CmdClose_Click()
{
    if (TotalIsRight()) QDialog::reject();
}

// Escape and the window's close button both go through reject, so the window cannot be left while
// the total is not 100.
void FrmProfitShrDist::reject()
{
    if (TotalIsRight()) QDialog::reject();
}

REGISTER_WINDOW(FrmProfitShrDist);
