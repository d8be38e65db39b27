/*
 * Trial balance screen, plus the list filler that it shares with the schedule screen.
 * FillBalanceList reads a TBStd run's rows from the work connection and looks up names in the
 * master. For each group it adds a heading, the account rows and a group total, and it ends with a
 * grand total. In trial mode, ungrouped accounts are skipped in the grouped pass and listed
 * afterwards in bold. Group rows are keyed "G<id>" and account rows "A<id>". DrillDown reads these
 * keys and opens frmActTally through OpenActTally. The window fills itself only when an rptTotBal
 * dialog is open.
 */
#include "finalaccounts/frmTotBal.h"

#include "common/ActGrpType.h"
#include "common/Amounts.h"
#include "finalaccounts/rptTotBal.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <QShortcut>

REGISTER_WINDOW(frmTotBal);

namespace finalacc {

namespace {

const QColor kBlue(0, 0, 255), kRed(255, 0, 0), kMagenta(255, 0, 255);

// Zero shows as a single space; any other value is the formatted amount followed by the side, for
// example FormatAmt(1500, 0) + "Dr".
QString cell(double v, const char* side) { return v == 0 ? QStringLiteral(" ") : FormatAmt(v, 0) + QLatin1String(side); }

// Returns an empty string when the query finds no row.
QString nameOf(db::Connection& mst, const QString& sql, long long id)
{
    db::Recordset rs = mst.Query(sql, {id});
    return rs.eof() ? QString() : rs.Field(0).toString();
}

// With the default, invalid colour, the foreground is left unchanged.
void style(QTreeWidgetItem* it, int col, bool bold, const QColor& colour = QColor())
{
    QFont f = it->font(col);
    f.setBold(bold);
    it->setFont(col, f);
    if (colour.isValid()) it->setForeground(col, colour);
}

// The key is both the item's key and the text of the fourth, zero-width column.
QTreeWidgetItem* add(ListView* lvw, const QString& text, const QString& dr, const QString& cr, const QString& key)
{
    return lvw->AddItem({text, dr, cr, key}, key);
}

} // namespace

void FillBalanceList(ListView* lvw, db::Connection& work, db::Connection& mst, long long runId, bool trialBalance)
{
    // Trial mode orders rows by SrNo alone and leaves out ungrouped rows (ActGrpId 0). Schedule
    // mode orders by group, then by SrNo.
    const QString sql = trialBalance
                            ? QStringLiteral("SELECT Amt, ActId, ActGrpId FROM TBStd WHERE TBStdId = ? AND ActGrpId <> 0 ORDER BY SrNo")
                            : QStringLiteral("SELECT Amt, ActId, ActGrpId FROM TBStd WHERE TBStdId = ? ORDER BY ActGrpId, SrNo");
    db::Recordset rs = work.Query(sql, {runId});
    // begun records the groups already headed, so no group gets a second heading.
    QSet<long long> begun;
    long long curGrp = 0;
    QString curName;
    double net = 0, grpDr = 0, grpCr = 0, totDr = 0, totCr = 0;
    bool first = true;
    // The total uses the current group's name and its net debit or credit. In trial mode it is
    // keyed G<id> so it can be drilled into; in schedule mode it gets no key.
    auto groupTotal = [&] {
        QTreeWidgetItem* it = add(lvw, QString(10, QLatin1Char(' ')) + QStringLiteral("Total(") + curName + QLatin1Char(')'),
                                  cell(grpDr, "Dr"), cell(grpCr, "Cr"),
                                  trialBalance ? QStringLiteral("G%1").arg(curGrp) : QString());
        style(it, 0, true);
        style(it, 1, true, kBlue);
        style(it, 2, true, kRed);
    };
    while (rs.next()) {
        const double a = rs.Field(0).toDouble();
        const long long act = rs.Field(1).toLongLong(), grp = rs.Field(2).toLongLong();
        if (!begun.contains(grp)) {
            // first stops a total from being written before the first heading.
            if (!first) {
                groupTotal();
                // The blank spacer between groups appears only in trial mode.
                if (trialBalance) add(lvw, QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QString());
            }
            curGrp = grp;
            curName = nameOf(mst, QStringLiteral("SELECT ActGrpName FROM ActGrpMst WHERE ActGrpId = ?"), grp);
            style(add(lvw, curName, QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("G%1").arg(grp)), 0, true);
            begun.insert(grp);
            // The net restarts at zero for each new group.
            net = 0;
        }
        first = false;
        // A positive amount is a debit and a negative one a credit: -250 gives dr 0 and cr 250.
        const double dr = a < 0 ? 0 : a, cr = a < 0 ? -a : 0;
        totDr += dr;
        totCr += cr;
        net += a;
        // The group total shows only the net, on one side. Accounts of +300 and -500 give net
        // -200, so grpDr 0 and grpCr 200, while the grand totals carry 300 Dr and 500 Cr.
        grpDr = net >= 0 ? net : 0;
        grpCr = net >= 0 ? 0 : -net;
        add(lvw, QString(10, QLatin1Char(' ')) + nameOf(mst, QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), act),
            cell(dr, "Dr"), cell(cr, "Cr"), QStringLiteral("A%1").arg(act));
    }
    // An empty run adds no group total; the list then holds only the blank line and a grand total
    // of zero on each side.
    if (!first) groupTotal();
    add(lvw, QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QString());
    if (trialBalance) {
        // Ungrouped accounts come after the groups. They count towards the grand total but get no
        // heading and no group total.
        db::Recordset single = work.Query(
            QStringLiteral("SELECT Amt, ActId FROM TBStd WHERE TBStdId = ? AND ActGrpId = 0 ORDER BY ActGrpId, SrNo"), {runId});
        while (single.next()) {
            const double a = single.Field(0).toDouble();
            const long long act = single.Field(1).toLongLong();
            const double dr = a < 0 ? 0 : a, cr = a < 0 ? -a : 0;
            totDr += dr;
            totCr += cr;
            QTreeWidgetItem* it = add(lvw, nameOf(mst, QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), act),
                                      cell(dr, "Dr"), cell(cr, "Cr"), QStringLiteral("A%1").arg(act));
            for (int c = 0; c < 3; ++c) style(it, c, true);
        }
    }
    // The grand total's caption stands at the right of its column (set
    // there, not pushed by blanks that a wider font would cut short).
    QTreeWidgetItem* tot = add(lvw, QStringLiteral("Total Amount :"), FormatAmt(totDr, 0) + QStringLiteral("Dr"),
                               FormatAmt(totCr, 0) + QStringLiteral("Cr"), QString());
    // Right-aligned so the caption sits next to the amount columns.
    tot->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    style(tot, 0, true, kMagenta);
    style(tot, 1, true, kBlue);
    style(tot, 2, true, kRed);
}

// Uses an open frmActTally, or opens one, and does nothing if neither gives a window. It sets
// whichever of the three boxes it finds by object name, calls DecideDisp by name, and then shows
// the window.
void OpenActTally(const QString& level, long long actId, long long grpId)
{
    QWidget* w = kit::FindOpen(QStringLiteral("frmActTally"));
    if (!w) w = kit::OpenWindow(QStringLiteral("frmActTally"));
    if (!w) return;
    if (auto* t = w->findChild<QLineEdit*>(QStringLiteral("txtAct(0)"))) t->setText(level);
    if (auto* t = w->findChild<QLineEdit*>(QStringLiteral("txtAct(1)"))) t->setText(QString::number(actId));
    if (auto* t = w->findChild<QLineEdit*>(QStringLiteral("txtActGrp"))) t->setText(QString::number(grpId));
    QMetaObject::invokeMethod(w, "DecideDisp");
    kit::ShowChild(w);
}

} // namespace finalacc

frmTotBal::frmTotBal(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTotBal"));
    setWindowTitle(QStringLiteral("Total Balance"));
    kit::Place(this, 0, 0, 11235, 7155);
    lvwTotBal = new ListView(this);
    kit::Name(lvwTotBal, QStringLiteral("lvwTotBal"));
    kit::Place(lvwTotBal, 60, 60, 11000, 6300);
    lvwTotBal->SetHeaders({QStringLiteral("Particulars"), QStringLiteral("Debit Amt"), QStringLiteral("Credit Amt"), QStringLiteral("ActId")},
                          {6000, 2000, 2000, 0});
    // The header's amount captions are right-aligned to match the rows.
    lvwTotBal->headerItem()->setTextAlignment(1, Qt::AlignRight);
    lvwTotBal->headerItem()->setTextAlignment(2, Qt::AlignRight);
    cmdClose = new QPushButton(QStringLiteral("C&lose"), this);
    kit::Name(cmdClose, QStringLiteral("cmdClose"));
    kit::Place(cmdClose, 9800, 6480, 1200, 420);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, cmdClose, &QPushButton::click);
    // Enter and a double-click both activate a row.
    connect(lvwTotBal, &QAbstractItemView::activated, this, [this] { DrillDown(); });
    kit::InstallFormKeys(this);
    // The window fills only when an rptTotBal dialog is open; otherwise the list stays empty.
    if (auto* dlg = qobject_cast<rptTotBal*>(kit::FindOpen(QStringLiteral("rptTotBal"))))
        FillTrialBalanceView(dlg->lngTBWrkId, *dlg->Work());
}

void frmTotBal::FillTrialBalanceView(long long runId, db::Connection& work)
{
    lvwTotBal->clear();
    // true selects trial mode: ungrouped accounts listed separately, and group totals that can be
    // drilled into.
    finalacc::FillBalanceList(lvwTotBal, work, *Ctx().cnMst, runId, true);
    for (int i = 0; i < lvwTotBal->topLevelItemCount(); ++i) {
        lvwTotBal->topLevelItem(i)->setTextAlignment(1, Qt::AlignRight);
        lvwTotBal->topLevelItem(i)->setTextAlignment(2, Qt::AlignRight);
    }
}

void frmTotBal::DrillDown()
{
    // Rows without a key (blank lines, the grand total) do not start with 'G', so they reach the
    // account branch with account id 0.
    const QString key = ListView::Key(lvwTotBal->SelectedItem());
    if (key.startsWith(QLatin1Char('G'))) {
        // A group row, such as key "G12", opens the tally at level "ACT" with no account and group
        // 12.
        finalacc::OpenActTally(QStringLiteral("ACT"), 0, key.mid(1).toLongLong());
        return;
    }
    const long long act = key.mid(1).toLongLong();
    // An account row opens at level "YER", with the account's group looked up in the master.
    finalacc::OpenActTally(QStringLiteral("YER"), act, ActGroupOf(*Ctx().cnMst, static_cast<long>(act)));
}
