/*
 * Shows one month of the excise ledger in a grid and lets the user mark which sales clearances
 * count against the credit. ShowExLedger reads the opening balance, the month's rows and a stamp
 * of them in one snapshot, keeps the rows in shown_ and the stamp in shownMonth_, and fills row 1
 * with the opening and rows 2 onward with the documents. RecalcExLedger then works out the balance
 * down the grid from the grid's own cells, so it runs again after each Y or N typed on a Consider
 * cell. Save pairs grid row r with shown_[r - 2], sends each clearance's choice with the stamp,
 * and closes on success.
 */
#include "excise/FrmExLedger.h"

#include "common/Amounts.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "sales/BillLookup.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QShortcut>
#include <cmath>

REGISTER_WINDOW(FrmExLedger);

FrmExLedger::FrmExLedger(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmExLedger"));
    setWindowTitle(QStringLiteral("Excise Ledger"));
    setAttribute(Qt::WA_DeleteOnClose);
    kit::Place(this, 50, 0, 11790, 7170);
    kit::SetFixedBorder(this);

    auto* ld = new QLabel(QStringLiteral("Date : "), this);
    kit::Place(ld, 240, 285, 700, 255);
    DTPDate = new DateBox(this);
    kit::Name(DTPDate, QStringLiteral("DTPDate"));
    DTPDate->setDisplayFormat(QStringLiteral("MMM-yyyy"));
    kit::Place(DTPDate, 960, 240, 1560, 315);
    const QDate today = QDate::currentDate();
    // Day 1 is set here too, so the handler below never has to correct the starting value.
    DTPDate->setDate(QDate(today.year(), today.month(), 1));
    // The picker always holds the first day of the month chosen.
    connect(DTPDate, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (d.day() != 1) DTPDate->setDate(QDate(d.year(), d.month(), 1));
    });
    OptExc = new QRadioButton(QStringLiteral("Excise"), this);
    kit::Name(OptExc, QStringLiteral("OptExc"));
    kit::Place(OptExc, 2880, 240, 1200, 315);
    OptET = new QRadioButton(QStringLiteral("Edu. Cess."), this);
    kit::Name(OptET, QStringLiteral("OptET"));
    kit::Place(OptET, 4200, 240, 1500, 315);
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(OptExc);
    kinds->addButton(OptET);
    OptExc->setChecked(true);
    cmdShow = new QPushButton(QStringLiteral("S&how"), this);
    kit::Name(cmdShow, QStringLiteral("cmdShow"));
    kit::Place(cmdShow, 5880, 195, 1200, 400);

    FG = new FlexGrid(this);
    kit::Name(FG, QStringLiteral("FG"));
    kit::Place(FG, 240, 780, 11280, 5160);
    FG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    kit::SetTag(FG, QStringLiteral("NOENTER"));
    FG->SetFormatString(QStringLiteral("SrNo      |DocType   |DocNo          |Date              |Party                                                      "
                                       "|>Credit Amt      |>Debit Amt      |Consider   |>Balance      |Ex1Id|DocId"));
    // Every shown column inside the grid, beside its scroll bar.
    const int widths[] = {500, 850, 1100, 1250, 2450, 1400, 1400, 850, 1250, 0, 0};
    // Columns 9 and 10 (Ex1Id, DocId) get width 0, so they stay hidden but still hold each row's
    // ids; RecalcExLedger and gridKey read DocId back from the grid to tell clearances from
    // purchases.
    for (int c = 0; c < 11; ++c) FG->SetColWidth(c, widths[c]);
    FG->SetRows(1);

    auto* lc = new QLabel(QStringLiteral("Closing Balance"), this);
    kit::Place(lc, 6600, 6105, 1700, 255);
    LblClBal = new QLabel(this);
    kit::Name(LblClBal, QStringLiteral("LblClBal"));
    kit::SetTag(LblClBal, QStringLiteral("VAL"));
    LblClBal->setFrameStyle(QFrame::Box | QFrame::Plain);
    LblClBal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kit::Place(LblClBal, 8400, 6060, 1800, 330);

    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    kit::Name(cmdSave, QStringLiteral("cmdSave"));
    kit::Place(cmdSave, 3600, 6540, 1200, 400);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    kit::Name(cmdCancel, QStringLiteral("cmdCancel"));
    kit::Place(cmdCancel, 4920, 6540, 1200, 400);
    kit::SetCausesValidation(cmdCancel, false);
    connect(cmdShow, &QPushButton::clicked, this, [this] { ShowExLedger(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, cmdCancel, &QPushButton::click);

    kit::InstallFormKeys(this);
    // Keys go to gridKey only while the grid has the focus; a true result means gridKey has dealt
    // with the key.
    kit::SetKeyPreview(this, [this](QKeyEvent* ke) { return focusWidget() == FG && gridKey(ke); });
    setTabOrder(DTPDate, OptExc);
    setTabOrder(OptExc, OptET);
    setTabOrder(OptET, cmdShow);
    setTabOrder(cmdShow, FG);
    setTabOrder(FG, cmdSave);
    setTabOrder(cmdSave, cmdCancel);
}

QString FrmExLedger::kind() const { return OptET->isChecked() ? QStringLiteral("ET") : QStringLiteral("EX"); }

void FrmExLedger::ShowExLedger()
{
    const WorkContext& c = Ctx();
    const QDate month = DTPDate->date();
    // Whatever was shown before is dropped first, so a failed read leaves a grid with no document
    // rows, from which Save collects nothing.
    shown_.clear();
    shownMonth_.reset();
    FG->SetRows(1);
    double opening = 0;
    try {
        // The opening and the month's rows of one state of the year file.
        db::ReadSnapshot snap(*c.cnTrn);
        // The balance brought into the month: GetExOpBal is asked for the first day of the picked
        // month, for duty or cess as kind() gives.
        opening = GetExOpBal(nullptr, QDate(month.year(), month.month(), 1), kind());
        shown_ = excise::ReadExLedger(*c.cnTrn, *c.cnMst2, month, kind());
        shownMonth_ = excise::ShownMonth{month, excise::ExLedgerStamp(*c.cnTrn, month)};
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        return;
    }
    FG->SetRows(2);
    FG->SetTextMatrix(1, kParty, QStringLiteral("Opening Balance"));
    // Row 1 shows the opening's size as a credit and its signed value as the balance.
    // RecalcExLedger starts at row 2 and reads the opening again from GetExOpBal, not from this
    // row.
    FG->SetTextMatrix(1, kCredit, FormatAmt(std::abs(opening)));
    FG->SetTextMatrix(1, kBal, FormatAmt(opening));
    int r = 2, sr = 0;
    for (const excise::LedgerRow& l : shown_) {
        FG->SetRows(r + 1);
        FG->SetTextMatrix(r, kSr, QString::number(++sr));
        FG->SetTextMatrix(r, kType, l.docType);
        FG->SetTextMatrix(r, kNo, l.docPref + QString::number(l.docNo));
        FG->SetTextMatrix(r, kDate, l.date.toString(QStringLiteral("dd-MM-yyyy")));
        FG->SetTextMatrix(r, kParty, l.party);
        // A clearance goes into the Debit column with YES or NO from Consider(). Any other
        // document goes into Credit with an empty Consider cell, which gridKey then refuses to
        // change.
        const bool sale = l.docId == excise::kClearanceDocId;
        FG->SetTextMatrix(r, sale ? kDebit : kCredit, FormatAmt(l.amount));
        FG->SetTextMatrix(r, kConsider, sale ? (l.Consider() ? QStringLiteral("YES") : QStringLiteral("NO")) : QString());
        FG->SetTextMatrix(r, kEx1Id, QString::number(l.trnId));
        FG->SetTextMatrix(r, kDocId, QString::number(l.docId));
        ++r;
    }
    RecalcExLedger();
}

void FrmExLedger::RecalcExLedger()
{
    const QDate month = DTPDate->date();
    double bal = 0;
    try {
        // The balance starts again from a fresh read of the opening, so each call rebuilds the
        // whole column; if that read fails, the old balances stay as they were.
        bal = GetExOpBal(nullptr, QDate(month.year(), month.month(), 1), kind());
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        return;
    }
    for (int r = 2; r < FG->Rows(); ++r) {
        const int doc = FG->TextMatrix(r, kDocId).toInt();
        // Only a clearance marked YES lowers the balance and only a purchase raises it; a
        // clearance marked NO or a row with any other DocId leaves it unchanged. For example, an
        // opening of 1,000, a purchase of 500, a YES clearance of 300 and a NO clearance of 200
        // show 1,500, 1,200 and 1,200.
        if (doc == excise::kClearanceDocId && FG->TextMatrix(r, kConsider).trimmed().toUpper() == QLatin1String("YES"))
            bal -= Val(FG->TextMatrix(r, kDebit));
        else if (doc == excise::kPurchaseDocId)
            bal += Val(FG->TextMatrix(r, kCredit));
        // Each row shows the running balance rounded to two places, while bal itself keeps adding
        // the unrounded amounts.
        FG->SetTextMatrix(r, kBal, FormatAmt(Round2(bal)));
    }
    LblClBal->setText(FormatAmt(Round2(bal)));
}

// Returns true when the key has been dealt with: Enter, and Y or N anywhere in the grid. Any other
// key returns false.
bool FrmExLedger::gridKey(QKeyEvent* ke)
{
    const int row = FG->Row(), col = FG->Col();
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
        // On to the next column; from the balance to the next row's start.
        if (col >= kBal) FG->setCurrentCell(std::min(row + 1, FG->Rows() - 1), 0);
        else FG->setCurrentCell(row, col + 1);
        return true;
    }
    const QString t = ke->text().toUpper();
    if (t != QLatin1String("Y") && t != QLatin1String("N")) return false;
    // Y or N outside a clearance's Consider cell is swallowed without effect, so it never lands in
    // the header, the opening row or a purchase row.
    if (row < 2 || col != kConsider || FG->TextMatrix(row, kDocId).toInt() != excise::kClearanceDocId) return true;
    FG->SetTextMatrix(row, kConsider, t == QLatin1String("Y") ? QStringLiteral("YES") : QStringLiteral("NO"));
    // The balances below the changed row depend on it, so the whole column is worked out again.
    RecalcExLedger();
    return true;
}

void FrmExLedger::cmdSave_Click()
{
    // The rows top down: a document on two rows takes its lower row's choice.
    std::vector<excise::LedgerChoice> choices;
    // The bound on shown_.size() keeps r - 2 inside shown_. A clearance's identity comes from
    // shown_, and its choice comes from the grid's cell.
    for (int r = 2; r < FG->Rows() && r - 2 < static_cast<int>(shown_.size()); ++r) {
        const excise::LedgerRow& l = shown_[static_cast<size_t>(r - 2)];
        if (l.docId != excise::kClearanceDocId) continue;
        choices.push_back({l.trnId, l.docPref, l.docNo, l.date, FG->TextMatrix(r, kConsider).trimmed().toUpper() == QLatin1String("YES")});
    }
    const WorkContext& c = Ctx();
    try {
        // With no clearance shown, nothing is sent to SaveExLedger and the window goes straight on
        // to "Changes Saved.". Otherwise the stamp read by ShowExLedger goes with the choices.
        if (!choices.empty()) excise::SaveExLedger(*c.cnTrn, c.NewId, c.OldId, choices, shownMonth_);
    } catch (const db::Error& e) {
        // On failure the window stays open with the grid's choices intact, so Save can be tried
        // again.
        MsgBox(QStringLiteral("The changes were not saved: ") + e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        return;
    }
    MsgBox(QStringLiteral("Changes Saved."), vb::Information);
    close();
}
