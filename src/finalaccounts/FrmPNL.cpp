/*
 * Shows a PLStd run in a four-column list, either as a profit and loss account or as a balance
 * sheet, depending on the window name it is created with, and lets the user open the tally of an
 * account or group from a line. The constructor builds the controls and, when the matching report
 * dialog is open, fills the list from that dialog's run and dates. Each row keeps its group and
 * account ids in four hidden columns. Activating a row turns them into a pop-up list whose tag
 * marks each entry as an account or a group, and choosing an entry opens OpenActTally for it.
 */
#include "finalaccounts/FrmPNL.h"

#include "common/ActGrpType.h"
#include "common/Amounts.h"
#include "finalaccounts/FinalBuild.h"
#include "finalaccounts/RptBS.h"
#include "finalaccounts/RptPNL.h"
#include "finalaccounts/frmTotBal.h"
#include "platform/db/Value.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <cmath>

namespace {

// One class serves both registered names; the name handed to the constructor selects balance-sheet
// or profit-and-loss mode.
const bool kRegPNL = kit::RegisterWindow(QStringLiteral("FrmPNL"), [] { return static_cast<QWidget*>(new FrmPNL(QStringLiteral("FrmPNL"))); });
const bool kRegBS = kit::RegisterWindow(QStringLiteral("FrmBS"), [] { return static_cast<QWidget*>(new FrmPNL(QStringLiteral("FrmBS"))); });

const QColor kBlue(0, 0, 255), kRed(255, 0, 0), kMagenta(255, 0, 255);
// Each pop-up entry keeps the id it opens in this role.
constexpr int kTagRole = Qt::UserRole;

QString amt(double v) { return FormatAmt(v, 0); }
// Positive amounts read Cr; zero and negative ones read Dr with the sign dropped.
QString creditSide(double v) { return v > 0 ? amt(v) + QStringLiteral(" Cr") : amt(std::fabs(v)) + QStringLiteral(" Dr"); }

void bold(QTreeWidgetItem* it, int col, const QColor& colour = QColor())
{
    QFont f = it->font(col);
    f.setBold(true);
    it->setFont(col, f);
    if (colour.isValid()) it->setForeground(col, colour);
}

// Empty when the id has no master row.
QString nameOf(const QString& sql, long long id)
{
    db::Recordset rs = Ctx().cnMst->Query(sql, {id});
    return rs.eof() ? QString() : rs.Field(0).toString();
}

} // namespace

FrmPNL::FrmPNL(const QString& name, QWidget* parent) : QWidget(parent)
{
    const bool bs = name == QLatin1String("FrmBS");
    strPLBS = bs ? QStringLiteral("BS") : QStringLiteral("PNL");
    setObjectName(name);
    kit::Place(this, 10, 10, 11880, 7110);
    lblHdng = new QLabel(this);
    kit::Name(lblHdng, QStringLiteral("lblHdng"));
    kit::Place(lblHdng, 60, 60, 11600, 300);
    QFont f = lblHdng->font();
    f.setBold(true);
    lblHdng->setFont(f);
    LvwPNL = new ListView(this);
    kit::Name(LvwPNL, QStringLiteral("LvwPNL"));
    kit::Place(LvwPNL, 60, 420, 11600, 5900);
    // ShowStatementChoice reads the ids back from these four zero-width columns (4 to 7).
    LvwPNL->SetHeaders({QStringLiteral("Particulars"), QStringLiteral("Amount"), QStringLiteral("Particulars"), QStringLiteral("Amount"),
                        QStringLiteral("GrpId1"), QStringLiteral("ActId1"), QStringLiteral("GrpId2"), QStringLiteral("ActId2")},
                       // The group and account ids are the rows' data, not shown.
                       {4000, 1500, 4000, 1500, 0, 0, 0, 0});
    lstAct = new QListWidget(this);
    kit::Name(lstAct, QStringLiteral("lstAct"));
    kit::Place(lstAct, 3000, 2500, 4000, 600);
    lstAct->setStyleSheet(QStringLiteral("QListWidget { background: #ffffe0; color: #000080; font-weight: bold; }"));
    lstAct->hide();
    cmdClose = new QPushButton(QStringLiteral("C&lose"), this);
    kit::Name(cmdClose, QStringLiteral("cmdClose"));
    kit::Place(cmdClose, 10400, 6420, 1200, 420);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Enter and a double-click both activate a row; a press or Enter on an entry opens it.
    connect(LvwPNL, &QAbstractItemView::activated, this, [this] { ShowStatementChoice(); });
    connect(lstAct, &QListWidget::itemPressed, this, [this] { OpenStatementDrill(); });
    connect(lstAct, &QListWidget::itemActivated, this, [this] { OpenStatementDrill(); });
    kit::InstallFormKeys(this);
    // Escape hides the pop-up list when it shows, else closes the window.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        if (lstAct->isVisible()) lstAct->hide();
        else close();
    });

    // The list is filled only when the matching dialog is open; otherwise the window stays empty.
    // For the balance sheet the dates run from the context's OldFrDt to the dialog's DTPFrDt date,
    // and that date is the as-on date in the heading.
    if (bs) {
        if (auto* dlg = qobject_cast<RptBS*>(kit::FindOpen(QStringLiteral("RptBS"))))
            FillStatementView(dlg->lngPLStdId, *dlg->Work(), Ctx().OldFrDt, dlg->DTPFrDt->date(), dlg->txtHidPNL->text());
    } else if (auto* dlg = qobject_cast<RptPNL*>(kit::FindOpen(QStringLiteral("RptPNL")))) {
        FillStatementView(dlg->lngPLStdId, *dlg->Work(), dlg->DTPFrDt->date(), dlg->DTPToDt->date(), QString());
    }
}

void FrmPNL::FillStatementView(long long runId, db::Connection& work, const QDate& from, const QDate& to, const QString& hidPNL)
{
    const bool bs = strPLBS == QLatin1String("BS");
    LvwPNL->clear();
    // The header labels are reset on each fill, and the balance sheet then renames column 0 to
    // Liabilities.
    LvwPNL->setHeaderLabels({QStringLiteral("Particulars"), QStringLiteral("Amount"), bs ? QStringLiteral("Assets") : QStringLiteral("Particulars"),
                             QStringLiteral("Amount"), QStringLiteral("GrpId1"), QStringLiteral("ActId1"), QStringLiteral("GrpId2"),
                             QStringLiteral("ActId2")});
    if (bs) LvwPNL->headerItem()->setText(0, QStringLiteral("Liabilities"));
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    if (bs) {
        lblHdng->setText(QStringLiteral("  Balance Sheet As On ") + to.toString(fmt) + QStringLiteral("  "));
        setWindowTitle(QStringLiteral("Balance Sheet"));
    } else {
        lblHdng->setText(QStringLiteral("  Profit & Loss Amount   From ") + from.toString(fmt) + QStringLiteral("  To ") + to.toString(fmt) +
                         QStringLiteral("  "));
        setWindowTitle(QStringLiteral("Profit & Loss Amount"));
    }
    // Pads every row to eight texts, so result and total rows also have empty id columns, which
    // read back as 0 and open nothing.
    auto add = [&](const QStringList& texts) {
        QStringList t = texts;
        while (t.size() < 8) t << QString();
        QTreeWidgetItem* it = LvwPNL->AddItem(t);
        it->setTextAlignment(1, Qt::AlignRight);
        it->setTextAlignment(3, Qt::AlignRight);
        return it;
    };
    const QString blank = QStringLiteral(" ");
    auto totalsRow = [&](double l, double r) {
        QTreeWidgetItem* it = add({blank, amt(l), blank, amt(r)});
        bold(it, 1, kMagenta);
        bold(it, 3, kMagenta);
    };
    db::Recordset rs = work.Query(bs ? QStringLiteral("SELECT * FROM PLStd WHERE PLStdId = ? ORDER BY PLStdId, SrNo")
                                     : QStringLiteral("SELECT * FROM PLStd WHERE PLStdId = ? ORDER BY SrNo, Sec"),
                                  {runId});
    double left = 0, right = 0;
    int prevSec = 0;
    while (rs.next()) {
        const int sec = rs["Sec"].toInt();
        // The same carry rule as the printed statement: the section's result goes on its short
        // side, both totals show the larger side, and the result opens the next section as left or
        // right.
        if (prevSec != 0 && prevSec != sec) {
            const double d = right - left;
            if (d >= 0) {
                QTreeWidgetItem* g = add({QStringLiteral("Gross Profit"), amt(d), blank, blank});
                bold(g, 0);
                bold(g, 1, kBlue);
                totalsRow(right, right);
                add({blank, blank, blank, blank});
                QTreeWidgetItem* c = add({blank, blank, QStringLiteral("Gross Profit"), amt(d)});
                bold(c, 2);
                bold(c, 3, kBlue);
                left = 0;
                right = d;
            } else {
                QTreeWidgetItem* g = add({blank, blank, QStringLiteral("Gross Loss"), amt(-d)});
                bold(g, 2);
                bold(g, 3, kRed);
                totalsRow(left, left);
                add({blank, blank, blank, blank});
                QTreeWidgetItem* c = add({QStringLiteral("Gross Loss"), amt(-d), blank, blank});
                bold(c, 0);
                bold(c, 1, kRed);
                left = -d;
                right = 0;
            }
        }
        const long g1 = static_cast<long>(rs["GrpId1"].toLongLong()), a1 = static_cast<long>(rs["ActId1"].toLongLong());
        const long g2 = static_cast<long>(rs["GrpId2"].toLongLong()), a2 = static_cast<long>(rs["ActId2"].toLongLong());
        const double v1 = rs["val1"].toDouble(), v2 = rs["val2"].toDouble();
        const QString p1 = rs["Part1"].toString(), p2 = rs["Part2"].toString();
        // The same CountsInTotal rule as the printed statement, so group detail lines are not
        // counted twice.
        if (g1 >= 0 && finalacc::CountsInTotal(g1, a1)) left += v1;
        if (g2 >= 0 && finalacc::CountsInTotal(g2, a2)) right += v2;
        prevSec = sec;
        // An amount is blank when its caption is blank or its value is 0.
        const QString t1 = (p1.trimmed().isEmpty() || v1 == 0) ? blank : (bs ? creditSide(v1) : FormatBal(v1));
        const QString t2 = (p2.trimmed().isEmpty() || v2 == 0) ? blank : (bs ? FormatBal(v2) : creditSide(v2));
        QTreeWidgetItem* it = add({(a1 > 0 ? QStringLiteral("    ") : QString()) + p1, t1, (a2 > 0 ? QStringLiteral("    ") : QString()) + p2, t2,
                                   QString::number(g1), QString::number(a1), QString::number(g2), QString::number(a2)});
        // Group lines (no account, group id above 0) are bold. The left amount shows red when
        // negative and the right amount red when positive; otherwise they show blue.
        if (a1 == 0 && g1 > 0) {
            bold(it, 0);
            bold(it, 1, v1 < 0 ? kRed : kBlue);
        }
        if (a2 == 0 && g2 > 0) {
            bold(it, 2);
            bold(it, 3, v2 > 0 ? kRed : kBlue);
        }
    }
    // The balance sheet ends with its side totals only.
    if (bs) {
        totalsRow(left, right);
        return;
    }
    const double d = right - left;
    // Right 15000 and left 12000 give Net Profit 3000 on the left and totals of left + d = 15000
    // against 15000. A loss goes on the right, and right - d then equals the left total.
    if (d >= 0) {
        QTreeWidgetItem* n = add({QStringLiteral("Net Profit"), amt(d), blank, blank});
        bold(n, 0);
        bold(n, 1, kBlue);
        totalsRow(left + d, right);
    } else {
        QTreeWidgetItem* n = add({blank, blank, QStringLiteral("Net Loss"), amt(-d)});
        bold(n, 2);
        bold(n, 3, kRed);
        totalsRow(left, right - d);
    }
    (void)hidPNL;
}

void FrmPNL::ShowStatementChoice()
{
    QTreeWidgetItem* row = LvwPNL->SelectedItem();
    lstAct->clear();
    // Row 0 of the pop-up belongs to the left half and row 1 to the right; the two-character tag
    // marks each as account A, group G or nothing 0.
    QString tag = QStringLiteral("00");
    // Without a selected row the list is cleared, its tag reset and nothing shown.
    if (!row) {
        kit::SetTag(lstAct, tag);
        return;
    }
    const long long g1 = row->text(4).toLongLong(), a1 = row->text(5).toLongLong();
    const long long g2 = row->text(6).toLongLong(), a2 = row->text(7).toLongLong();
    auto entry = [&](const QString& text, long long id) {
        auto* it = new QListWidgetItem(text, lstAct);
        it->setData(kTagRole, id);
    };
    // An account takes precedence over its group: a detail line opens the account, a group line
    // opens the group.
    if (a1 > 0) {
        tag[0] = QLatin1Char('A');
        entry(nameOf(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), a1), a1);
    } else if (g1 > 0) {
        tag[0] = QLatin1Char('G');
        entry(nameOf(QStringLiteral("SELECT ActGrpName FROM ActGrpMst WHERE ActGrpId = ?"), g1), g1);
    }
    if (a2 > 0 || g2 > 0) {
        tag[1] = a2 > 0 ? QLatin1Char('A') : QLatin1Char('G');
        // When the left half has nothing, a blank entry with id 0 takes row 0 so the right entry
        // sits at row 1, matching tag[1]: only a right account 30 gives tag 0A and entries "" (0)
        // and its name (30).
        if (tag[0] == QLatin1Char('0')) entry(QString(), 0);
        entry(a2 > 0 ? nameOf(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), a2)
                     : nameOf(QStringLiteral("SELECT ActGrpName FROM ActGrpMst WHERE ActGrpId = ?"), g2),
              a2 > 0 ? a2 : g2);
    }
    kit::SetTag(lstAct, tag);
    // The list is shown, focused and on its first row only when some half has an entry.
    if (tag != QLatin1String("00")) {
        lstAct->show();
        lstAct->raise();
        lstAct->setFocus();
        lstAct->setCurrentRow(0);
    }
}

void FrmPNL::OpenStatementDrill()
{
    const int index = lstAct->currentRow();
    if (index < 0) return;
    const long long id = lstAct->item(index)->data(kTagRole).toLongLong();
    // The blank placeholder entry carries id 0 and opens nothing.
    if (id == 0) return;
    const QString tag = kit::Tag(lstAct);
    // Row 0 reads tag[0] and any other row tag[1]; a tag of another length gives no kind. With tag
    // AG, row 1 is a group.
    const QChar kind = tag.size() == 2 ? tag.at(index == 0 ? 0 : 1) : QLatin1Char('0');
    if (kind == QLatin1Char('A')) {
        // An account opens with its group looked up by ActGroupOf; a group passes its own id
        // twice.
        finalacc::OpenActTally(QStringLiteral("YER"), id, ActGroupOf(*Ctx().cnMst, static_cast<long>(id)));
    } else if (kind == QLatin1Char('G')) {
        finalacc::OpenActTally(QStringLiteral("ACT"), id, id);
    }
}

