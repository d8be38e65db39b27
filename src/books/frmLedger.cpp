/*
 * Shows one account's ledger from the ActLedg work rows of a run as a read-only table with two
 * layouts. The ledger layout has interest and days columns, then period and grand totals. The cash
 * layout breaks the lines into periods with closing and opening balance rows, then a period total.
 * Build takes the run id, dates, account and options from the open report dialog, reads the
 * account name from the masters and opens the work rows. It then gives LedgerLinesModel a next
 * function that appends the lines of one work row per call, adds the totals once the rows end, and
 * after that returns false. A click or Enter in the table opens the row's voucher.
 */
#include "books/frmLedger.h"

#include "books/ui_OpenVoucher.h"
#include "books/ui_ReportDialog.h"
#include "common/Amounts.h"
#include "common/TextLayout.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QFontMetrics>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <memory>

REGISTER_WINDOW(frmLedger);
REGISTER_WINDOW(frmLedgerCash);

namespace {

// Cells meant to look empty hold one space; the ledger layout's blanks() still leaves QString() in
// columns before its start index.
const QString kBlank = QStringLiteral(" ");

// Zero shows as kBlank; anything else is formatted with two decimals by FormatAmt.
QString amtOrBlank(double v) { return v == 0 ? kBlank : FormatAmt(v, 2); }
// 1250.00Dr / 1250.00Cr; a blank for 0.
QString signedCell(double v, bool plainNumber = false)
{
    if (v == 0) return kBlank;
    const double a = std::fabs(v);
    // Negative values are written as Cr and positive ones as Dr, always with the absolute value.
    // With plainNumber, -12.5 gives "12.5Cr".
    return (plainNumber ? QString::number(a, 'g', 15) : FormatAmt(a, 2)) + (v < 0 ? QStringLiteral("Cr") : QStringLiteral("Dr"));
}
// Up to 15 significant digits and no fixed decimals: 1250 prints as "1250", and 12.5 as "12.5".
QString plain(double v) { return QString::number(v, 'g', 15); }

// What a view reads of its opener.
struct Opener {
    long long runId = 0;
    QDate from, to;
    long actId = 0;
    bool interest = false;
    // -1 is kept when no opener dialog is found, so neither the day (0) nor the month (1) break of
    // the cash layout is chosen.
    int balMode = -1;
};

// The work rows of a run, read forward on the view's own connection.
struct RunReader {
    db::ConnPtr work;
    db::Recordset rs;
};

} // namespace

frmLedger::frmLedger(QWidget* parent) : frmLedger(false, parent) {}

frmLedgerCash::frmLedgerCash(QWidget* parent) : frmLedger(true, parent) {}

frmLedger::frmLedger(bool cash, QWidget* parent) : QWidget(parent)
{
    setObjectName(cash ? QStringLiteral("frmLedgerCash") : QStringLiteral("frmLedger"));
    setWindowTitle(cash ? QStringLiteral("Cash Ledger") : QStringLiteral("Ledger"));
    kit::Place(this, 10, 10, 11880, 7200);
    // Only the ledger layout loses the maximize button and gets the coloured heading; the cash
    // heading is sized to its text in Build.
    if (!cash) setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    lblHdng_ = new QLabel(this);
    kit::Name(lblHdng_, QStringLiteral("lblHdng"));
    kit::Place(lblHdng_, 120, 60, 11500, 300);
    QFont f = lblHdng_->font();
    f.setBold(true);
    f.setPointSizeF(9.75);
    lblHdng_->setFont(f);
    if (!cash) {
        lblHdng_->setAutoFillBackground(true);
        lblHdng_->setStyleSheet(QStringLiteral("color: rgb(255,255,0); background-color: rgb(0,0,192);"));
    }
    lvw_ = new QTableView(this);
    kit::Name(lvw_, QStringLiteral("lvwLedger"));
    kit::Place(lvw_, 120, 420, 11500, 5900);
    lvw_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvw_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvw_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvw_->setShowGrid(true);
    lvw_->verticalHeader()->setVisible(false);
    lvw_->verticalHeader()->setDefaultSectionSize(kit::Tw(255));
    cmdClose_ = new QPushButton(QStringLiteral("C&lose"), this);
    kit::Name(cmdClose_, QStringLiteral("cmdClose"));
    kit::Place(cmdClose_, 10300, 6400, 1300, 400);
    // Escape clicks the Close button, so both ways of leaving go through its clicked signal.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, cmdClose_, &QPushButton::click);
    connect(cmdClose_, &QPushButton::clicked, this, &QWidget::close);
    connect(lvw_, &QTableView::clicked, this, [this](const QModelIndex& i) { DrillDown(i.row()); });
    // Enter is taken only while the table has focus: it returns true after drilling down, and
    // false for every other key.
    kit::SetKeyPreview(this, [this](QKeyEvent* e) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && lvw_->hasFocus()) {
            DrillDown(lvw_->currentIndex().row());
            return true;
        }
        return false;
    });
    // Build runs last because it fills lblHdng_ and sets the model and spans on lvw_.
    Build(cash);
}

void frmLedger::DrillDown(int row)
{
    if (!model_ || row < 0) return;
    // The voucher comes from the row's trnCol_ and docCol_ cells; narration, cheque and total
    // lines hold empty or blank text there.
    const long trnId = static_cast<long>(db::Val(model_->Text(row, trnCol_)));
    const int docId = static_cast<int>(db::Val(model_->Text(row, docCol_)));
    books::OpenLedgerVoucher(trnId, docId);
}

void frmLedger::Build(bool cash)
{
    WorkContext& c = Ctx();
    // Cash reads rptLedgerCash; otherwise an intRptDocId of 1 reads rptLedger, and any other value
    // reads rptLedgerBank.
    const QString openerName = cash ? QStringLiteral("rptLedgerCash")
                                    : (c.intRptDocId == 1 ? QStringLiteral("rptLedger") : QStringLiteral("rptLedgerBank"));
    Opener op;
    // With no such dialog open, Opener keeps its defaults: run 0, invalid dates, account 0, no
    // interest and balMode -1.
    if (auto* d = qobject_cast<ReportDialog*>(kit::FindOpen(openerName))) {
        op.runId = d->lngActLedgId;
        op.from = d->DTPFrDt->date();
        op.to = d->DTPToDt->date();
        op.actId = static_cast<long>(db::Val(kit::Tag(d->txtActCode)));
        op.interest = d->chkInt && d->chkInt->isChecked();
        op.balMode = d->BalMode();
    }
    auto reader = std::make_shared<RunReader>();
    QString name;
    // A database error is only shown; the heading then has no account name, and the table is built
    // from whatever reader holds.
    try {
        db::ConnPtr mst = db::OpenDatabase(c.strMstDb, db::DbKind::Masters);
        db::Recordset n = mst->Query(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {static_cast<long long>(op.actId)});
        if (!n.eof()) name = n.Field(0).toString();
        reader->work = db::OpenDatabase(c.strDataWorkDb, db::DbKind::DataWork);
        reader->rs = reader->work->Query(QStringLiteral("SELECT * FROM ActLedg WHERE ActLedgId = ? ORDER BY SrNo"), {op.runId});
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Working) ") + e.message() + QLatin1Char(' ') + QString::number(e.code()), vb::Information,
               QStringLiteral("Information message"));
    }
    // The cash heading writes dates with slashes, the ledger heading with dashes; table dates are
    // always dd/MM/yyyy.
    const QString fmt = cash ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd-MM-yyyy");
    lblHdng_->setText(QStringLiteral("  Ledger of ") + name + QStringLiteral("  From : ") + op.from.toString(fmt) +
                      QStringLiteral("  To : ") + op.to.toString(fmt) + QStringLiteral("  "));
    if (cash) lblHdng_->adjustSize();

    books::LedgerLinesModel::Source next;
    QStringList heads;
    std::vector<bool> right;
    QList<int> widths;
    if (!cash) {
        heads = {QStringLiteral("Date"), QStringLiteral("Doc No"), QStringLiteral("Type"), QStringLiteral("Particulars"),
                 QStringLiteral("Inner Col"), QStringLiteral("Debit Amt"), QStringLiteral("Credit Amt"), QStringLiteral("Balance Amt"),
                 QStringLiteral("TrnId"), QStringLiteral("DocId"), QStringLiteral("MdlId"), QStringLiteral("Interest"), QStringLiteral("Days")};
        right = {false, false, false, false, true, true, true, true, false, false, false, true, true};
        // Interest and its days show only when they were asked for: the list
        // then holds every other column within its width.
        widths = {1100, 900, 750, 2500, 1300, 1400, 1400, 1600, 0, 0, 0, op.interest ? 1400 : 0, op.interest ? 900 : 0};
        // Shared across calls: pDr/pCr sum only rows whose DocIND is not "0", gDr/gCr sum every
        // row, interest and days feed the grand total, and done ends the lines.
        struct State {
            double pDr = 0, pCr = 0, gDr = 0, gCr = 0, interest = 0, days = 0;
            bool done = false;
        };
        auto st = std::make_shared<State>();
        next = [reader, st, op](std::vector<books::ViewLine>& out) {
            if (st->done) return false;
            // Pads a line to 13 cells, with kBlank from index `from` on and an empty string before
            // it. For example, a narration line with 4 cells gains nine kBlank cells.
            auto blanks = [](books::ViewLine& l, int from) { while (l.cells.size() < 13) l.cells << (l.cells.size() >= from ? kBlank : QString()); };
            if (!reader->rs.eof() && reader->rs.next()) {
                const db::Recordset& rs = reader->rs;
                const QDate date = rs["DocDate"].toDate();
                const double dr = rs["DrAmt"].toDouble(), cr = rs["CrAmt"].toDouble(), bal = rs["BalAmt"].toDouble();
                const db::Value interest = rs["Interest"];
                books::ViewLine l;
                const qint64 days = op.interest ? (date.isValid() ? date.daysTo(op.to) : 0) : 0;
                l.cells << (date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString()) << rs["DocNo"].toString()
                        << rs["DocType"].toString() << rs["Particulars"].toString() << signedCell(rs["InnerCol"].toDouble())
                        << amtOrBlank(dr) << amtOrBlank(cr) << signedCell(bal) << rs["TrnId"].toString() << rs["DocId"].toString()
                        << QString() << (interest.isNull() ? QString() : FormatAmt(interest.toDouble(), 2))
                        << (op.interest ? QString::number(days) : kBlank);
                // Bit 7 is the Balance Amt column, drawn red when the balance is negative, which
                // signedCell writes as Cr.
                if (bal < 0) l.red = 1u << 7;
                out.push_back(std::move(l));
                const QString narration = rs["Narration"].toString();
                if (!narration.isEmpty()) {
                    QString n = narration;
                    books::ViewLine nl;
                    nl.cells << QString() << kBlank << kBlank << NarrationOneLine(n);
                    blanks(nl, 4);
                    // runsOn lines are spanned from Particulars by spanRows after the model is
                    // set.
                    nl.runsOn = true;
                    out.push_back(std::move(nl));
                }
                if (!rs["ChNo"].toString().isEmpty()) {
                    books::ViewLine cl;
                    cl.cells << QString() << kBlank << kBlank << rs["ChBank"].toString() + QStringLiteral("  Ch.No. ") + rs["ChNo"].toString();
                    blanks(cl, 4);
                    cl.runsOn = true;
                    out.push_back(std::move(cl));
                }
                // A row whose DocIND is "0" still counts in the grand total, but not in the period
                // total.
                if (rs["DocIND"].toString().trimmed() != QLatin1String("0")) { st->pDr += dr; st->pCr += cr; }
                st->gDr += dr;
                st->gCr += cr;
                st->interest += interest.toDouble();
                st->days += static_cast<double>(days);
                return true;
            }
            // Once the rows end, the recordset is closed and the two totals are appended a single
            // time; done makes the next call return false.
            reader->rs.Close();
            books::ViewLine p;
            p.cells << QString() << kBlank << kBlank << kBlank << QStringLiteral("Period Total") << plain(Round2(st->pDr)) << plain(Round2(st->pCr));
            blanks(p, 7);
            p.bold = (1u << 4) | (1u << 5) | (1u << 6);
            books::ViewLine g;
            g.cells << QString() << kBlank << kBlank << kBlank << QStringLiteral("Grand Total") << plain(Round2(st->gDr)) << plain(Round2(st->gCr))
                    << kBlank << kBlank << kBlank << kBlank << FormatAmt(st->interest, 2) << (op.interest ? plain(st->days) : kBlank);
            // Bold covers the caption, both amounts, and the interest and days columns (bits 11
            // and 12).
            g.bold = (1u << 4) | (1u << 5) | (1u << 6) | (1u << 11) | (1u << 12);
            out.push_back(std::move(p));
            out.push_back(std::move(g));
            st->done = true;
            return true;
        };
    } else {
        heads = {QStringLiteral("Date"), QStringLiteral("DocNo"), QStringLiteral("Type"), QStringLiteral("Particulars"),
                 QStringLiteral("InnerCol"), QStringLiteral("DebitAmt"), QStringLiteral("Credit Amt"), QStringLiteral("TrnId"),
                 QStringLiteral("DocId"), QStringLiteral("MdlId")};
        right = {false, false, false, false, true, true, true, false, false, false};
        widths = {1100, 900, 750, 4300, 1300, 1300, 1300, 0, 0, 0};
        // These point DrillDown at the hidden TrnId and DocId columns of the cash layout.
        trnCol_ = 7;
        docCol_ = 8;
        // Cash state: format and key drive period breaks, text/debit/credit carry the last dated
        // balance, row counts output lines, and pDr/pCr build the period total.
        struct State {
            QString format;
            bool chosen = false;
            QString key, text;
            double debit = 0, credit = 0, pDr = 0, pCr = 0;
            int row = 1;
            bool done = false;
        };
        auto st = std::make_shared<State>();
        // balMode 0 breaks by day (yyyyMMdd) and 1 by month (yyyyMM); any other value leaves
        // chosen false, so the key is never compared.
        st->chosen = op.balMode == 0 || op.balMode == 1;
        st->format = op.balMode == 0 ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyyMM");
        const unsigned boldRed = (1u << 3) | (1u << 5) | (1u << 6);
        // The carried text goes under Debit when the balance was negative, and under Credit
        // otherwise. For example, a balance of -300 closes as "300 Dr" in DebitAmt, and the next
        // opening shows "300 Cr" in Credit Amt. A zero balance leaves both blank.
        auto closing = [st, boldRed]() {
            books::ViewLine l;
            l.cells << kBlank << kBlank << kBlank << QStringLiteral("Closing Balance C/F") << kBlank
                    << (st->credit != 0 ? st->text : kBlank) << (st->debit != 0 ? st->text : kBlank) << kBlank << kBlank << kBlank;
            l.bold = boldRed;
            l.red = 1u << 6;
            return l;
        };
        next = [reader, st, closing, boldRed](std::vector<books::ViewLine>& out) {
            if (st->done) return false;
            auto blanks = [](books::ViewLine& l) { while (l.cells.size() < 10) l.cells << kBlank; };
            if (!reader->rs.eof() && reader->rs.next()) {
                const db::Recordset& rs = reader->rs;
                const QDate date = rs["DocDate"].toDate();
                const bool dated = date.isValid();
                const QString key = st->chosen ? date.toString(st->format) : QString();
                // A break needs a dated row and a row count above 2; with no mode chosen, every
                // such row breaks. It writes closing, empty and opening lines, adds 3 to row and
                // clears the carried balance.
                if (dated && (!st->chosen || key != st->key) && st->row > 2) {
                    out.push_back(closing());
                    books::ViewLine e;
                    blanks(e);
                    out.push_back(std::move(e));
                    books::ViewLine o;
                    o.cells << QString() << kBlank << kBlank << QStringLiteral("Opening Balance B/F") << kBlank
                            << (st->debit != 0 ? plain(st->debit) + QStringLiteral(" Dr") : kBlank)
                            << (st->credit != 0 ? plain(st->credit) + QStringLiteral(" Cr") : kBlank) << kBlank << kBlank << kBlank;
                    o.bold = boldRed;
                    o.red = 1u << 6;
                    out.push_back(std::move(o));
                    st->row += 3;
                    st->debit = st->credit = 0;
                }
                const double dr = rs["DrAmt"].toDouble(), cr = rs["CrAmt"].toDouble(), bal = rs["BalAmt"].toDouble();
                books::ViewLine l;
                l.cells << (dated ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString()) << rs["DocNo"].toString() << rs["DocType"].toString()
                        << rs["Particulars"].toString() << signedCell(rs["InnerCol"].toDouble(), true)
                        << (dr == 0 ? kBlank : plain(dr)) << (cr == 0 ? kBlank : plain(cr)) << rs["TrnId"].toString()
                        << rs["DocId"].toString() << rs["MdlId"].toString();
                // The first row is bold in Particulars, InnerCol and both amounts.
                if (st->row == 1) l.bold = (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6);
                out.push_back(std::move(l));
                if (dated) {
                    // Undated rows leave the carried balance unchanged.
                    if (bal < 0) { st->text = plain(std::fabs(bal)) + QStringLiteral(" Dr"); st->credit = std::fabs(bal); st->debit = 0; }
                    else { st->text = plain(bal) + QStringLiteral(" Cr"); st->debit = bal; st->credit = 0; }
                }
                if (!rs["Narration"].toString().isEmpty()) {
                    books::ViewLine n;
                    n.cells << QString() << kBlank << kBlank << rs["Narration"].toString();
                    blanks(n);
                    n.runsOn = true;
                    out.push_back(std::move(n));
                    // Narration and cheque lines also advance row, so the row > 2 threshold counts
                    // output lines, not work rows.
                    ++st->row;
                }
                if (!rs["ChNo"].toString().isEmpty()) {
                    books::ViewLine ch;
                    ch.cells << QString() << kBlank << kBlank << rs["ChBank"].toString() + QStringLiteral("  Ch.No. ") + rs["ChNo"].toString();
                    blanks(ch);
                    ch.runsOn = true;
                    out.push_back(std::move(ch));
                    ++st->row;
                }
                if (rs["DocIND"].toString().trimmed() != QLatin1String("0")) { st->pDr += dr; st->pCr += cr; }
                // The first row never sets the key. As a result, the earliest break possible is on
                // the third counted line, after the second row has stored its key.
                if (st->row > 1 && dated && st->chosen) st->key = key;
                ++st->row;
                return true;
            }
            // The cash layout ends with the last closing line and a period total; it has no grand
            // total.
            reader->rs.Close();
            out.push_back(closing());
            books::ViewLine p;
            p.cells << QString() << kBlank << kBlank << kBlank << QStringLiteral("Period Total") << plain(Round2(st->pDr)) << plain(Round2(st->pCr));
            blanks(p);
            p.bold = (1u << 4) | (1u << 5) | (1u << 6);
            out.push_back(std::move(p));
            st->done = true;
            return true;
        };
    }
    model_ = new books::LedgerLinesModel(heads, right, std::move(next), this);
    lvw_->setModel(model_);
    // A narration or a cheque (bank and number) is read whole: it spans
    // Particulars and the amount columns after it, which it leaves empty.
    const int runTo = heads.indexOf(QStringLiteral("TrnId"));
    // Spans run from Particulars (3) up to just before TrnId. With TrnId at 8 that is 5 columns;
    // at 7 it is 4.
    auto spanRows = [this, runTo](int first, int last) {
        for (int r = first; r <= last; ++r)
            if (model_->RunsOn(r) && runTo > 4) lvw_->setSpan(r, 3, 1, runTo - 3);
    };
    // The model adds lines as it reads, so inserted rows get their spans here; the next call
    // covers rows present already.
    connect(model_, &QAbstractItemModel::rowsInserted, lvw_, [spanRows](const QModelIndex&, int first, int last) { spanRows(first, last); });
    spanRows(0, model_->rowCount() - 1);
    // A column is never narrower than its caption, a whole date or the bold
    // total captions: the screen font is wider than the one the widths were
    // drawn for.
    QFont bold = lvw_->font();
    bold.setBold(true);
    const QFontMetrics plainFm(lvw_->font()), boldFm(bold), headFm(lvw_->horizontalHeader()->font());
    // pad is twice the style's focus-frame margin plus 8 pixels; headers get another 8.
    const int pad = 2 * lvw_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lvw_) + 8;
    for (int i = 0; i < widths.size(); ++i) {
        // A width of 0 hides the column: TrnId, DocId and MdlId always, and Interest and Days when
        // interest was not asked for.
        lvw_->setColumnHidden(i, widths[i] <= 0);
        if (widths[i] <= 0) continue;
        int w = headFm.horizontalAdvance(heads.value(i)) + pad + 8;
        if (i == 0) w = std::max(w, plainFm.horizontalAdvance(QStringLiteral("00/00/0000")) + pad);
        // Column 4 holds the bold "Period Total" and "Grand Total" captions, so it is widened to
        // fit them.
        if (i == 4)
            for (const QString& t : {QStringLiteral("Period Total"), QStringLiteral("Grand Total")})
                w = std::max(w, boldFm.horizontalAdvance(t) + pad);
        // The larger of the converted design width and the measured minimum wins for each shown
        // column.
        lvw_->setColumnWidth(i, std::max(kit::Tw(widths[i]), w));
    }
}
