/*
 * Drills down through the year's figures in five steps: from account groups to the accounts of one
 * group, then one account's twelve months with a balance chart, then the days of one month with
 * movement, then the vouchers of one day, from which a voucher can be opened. Hidden text boxes
 * hold the path: txtAct[0] a level code, txtAct[1] the account, txtActGrp the group, and txtMonth,
 * txtYear and txtDay the chosen period. enter moves one level down and escape one level up, driven
 * by item clicks and the key filter. Each level fills its own list, and showOnly shows just that
 * one. The shared context's arrTallyIds[1] tells daysLevel whether to rebuild the day list.
 */
#include "books/frmActTally.h"

#include "accounts/BalanceEngine.h"
#include "books/LedgerBuild.h"
#include "books/ui_OpenVoucher.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/DocTypes.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QScrollBar>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>

REGISTER_WINDOW(frmActTally);

TallyChart::TallyChart(QWidget* parent) : QWidget(parent) {}

// Draws one bar per value around a middle line, scaled to the largest absolute value. With values
// {100, -50} on a 200 by 104 widget, mid is 52 and each slot 100 wide. So 100 gives a blue bar at
// (20, 4), 60 wide and 48 high, and -50 a red bar at (120, 52), 24 high below the line.
void TallyChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (values_.empty()) return;
    double top = 0;
    for (double v : values_) top = std::max(top, std::fabs(v));
    // All-zero values would divide by zero; with a top of 1 they draw as empty bars.
    if (top == 0) top = 1;
    const int n = static_cast<int>(values_.size());
    const double w = static_cast<double>(width()) / n;
    const int mid = height() / 2;
    p.drawLine(0, mid, width(), mid);
    for (int i = 0; i < n; ++i) {
        const int h = static_cast<int>(values_[static_cast<size_t>(i)] / top * (mid - 4));
        const QRect bar(static_cast<int>(i * w + w * 0.2), h >= 0 ? mid - h : mid, static_cast<int>(w * 0.6), std::abs(h));
        p.fillRect(bar, h >= 0 ? QColor(0, 0, 192) : QColor(192, 0, 0));
    }
}

namespace {

QString amt(double v) { return FormatAmt(v, 2); }

// Every level's list is placed in the same rectangle and starts hidden; showOnly later picks the
// one in view. The given column indexes are right-aligned in the header.
ListView* makeList(QWidget* parent, const QString& name, const QStringList& heads, const QList<int>& widths, QList<int> right)
{
    auto* lv = new ListView(parent);
    kit::Name(lv, name);
    kit::Place(lv, 120, 1300, 11500, 4300);
    lv->SetHeaders(heads, widths);
    for (int c : right) lv->headerItem()->setTextAlignment(c, Qt::AlignRight);
    lv->setVisible(false);
    return lv;
}

QTreeWidgetItem* addRow(ListView* lv, const QStringList& cells, const QList<int>& right)
{
    auto* it = lv->AddItem(cells);
    for (int c : right) it->setTextAlignment(c, Qt::AlignRight);
    return it;
}

} // namespace

frmActTally::frmActTally(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmActTally"));
    setWindowTitle(QStringLiteral("Drill Down"));
    kit::Place(this, 0, 0, 11930, 7290);

    // The hidden boxes hold the drill-down state read by code(), account() and group(), not
    // anything the user types.
    auto box = [this](const QString& name, int index = -1) {
        auto* t = new QLineEdit(this);
        kit::Name(t, name, index);
        t->setVisible(false);
        return t;
    };
    txtAct[0] = box(QStringLiteral("txtAct"), 0);
    txtAct[1] = box(QStringLiteral("txtAct"), 1);
    txtActGrp = box(QStringLiteral("txtActGrp"));
    txtMonthName = box(QStringLiteral("txtMonthName"));
    txtMonth = box(QStringLiteral("txtMonth"));
    txtYear = box(QStringLiteral("txtYear"));
    txtDay = box(QStringLiteral("txtDay"));

    // Each path label pairs a caption with a value label 950 units to its right. The value label
    // is cleared or filled as the drill moves between levels.
    auto path = [this](const QString& caption, const QString& name, int left, int top) {
        auto* cap = new QLabel(caption, this);
        kit::Place(cap, left, top, 900, 255);
        auto* l = new QLabel(this);
        kit::Name(l, name);
        kit::Place(l, left + 950, top, 4500, 255);
        return l;
    };
    lblGrp = path(QStringLiteral("Group"), QStringLiteral("lblGrp"), 120, 120);
    lblAct = path(QStringLiteral("Account"), QStringLiteral("lblAct"), 6000, 120);
    lblMonth = path(QStringLiteral("Month"), QStringLiteral("lblMonth"), 120, 450);
    lblDay = path(QStringLiteral("Day"), QStringLiteral("lblDay"), 6000, 450);
    picMsg = new QLabel(this);
    kit::Name(picMsg, QStringLiteral("picMsg"));
    kit::Place(picMsg, 120, 800, 8000, 300);
    pg = new QProgressBar(this);
    kit::Name(pg, QStringLiteral("pg"));
    kit::Place(pg, 8300, 820, 3300, 240);
    pg->setTextVisible(false);

    // The trailing columns, zero or narrow in width, carry ids, month numbers, dates and file ids.
    // enter, daysLevel, vouchersLevel and openVoucher read them back by column index, so their
    // order must match those reads.
    lwActGrp = makeList(this, QStringLiteral("lwActGrp"), {"Groups", "Dr Amt.", "Cr Amt.", "Balance", "GrpId"}, {4000, 1500, 1500, 1800, 0}, {1, 2, 3});
    lwAct = makeList(this, QStringLiteral("lwAct"), {"Accounts", "Dr Amt.", "Cr Amt.", "Balance", "ActId", "GrpId"},
                     {4000, 1500, 1500, 1800, 0, 0}, {1, 2, 3});
    lwYear = makeList(this, QStringLiteral("lwYear"), {"Months", "Dr Amt.", "Cr Amt.", "Balance", "Month", "Year"},
                      {2300, 2000, 2000, 2500, 0, 0}, {1, 2, 3});
    lwMonth = makeList(this, QStringLiteral("lwMonth"), {"Date", "Dr Amt.", "Cr Amt.", "Balance", "Date"}, {2000, 2000, 2000, 2500, 0},
                       {1, 2, 3});
    lwDay = makeList(this, QStringLiteral("lwDay"), {"Date", "Doc No.", "Type", "Account", "Dr. Amt", "Cr. Amt", "File1", "File2Id", "DocId"},
                     {1200, 1000, 800, 2800, 1500, 1500, 200, 0, 0}, {1, 2, 3, 4, 5});
    // The months list shows its four columns whole; the chart takes the
    // rest of the line beside it.
    int monthsWidth = 2 * lwYear->frameWidth() + lwYear->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < lwYear->columnCount(); ++c)
        if (!lwYear->isColumnHidden(c)) monthsWidth += lwYear->columnWidth(c);
    lwYear->setGeometry(lwYear->x(), lwYear->y(), monthsWidth, lwYear->height());
    chrt = new TallyChart(this);
    kit::Name(chrt, QStringLiteral("chrt"));
    // The chart starts 60 units (converted by kit::Tw) right of the months list and ends at 11620,
    // where the lists placed by makeList end (120 + 11500).
    const int chartLeft = lwYear->geometry().right() + 1 + kit::Tw(60);
    chrt->setGeometry(chartLeft, lwYear->y(), kit::Tw(11620) - chartLeft, lwYear->height());
    chrt->setVisible(false);

    cmdClose = new QPushButton(QStringLiteral("C&lose"), this);
    kit::Name(cmdClose, QStringLiteral("cmdClose"));
    kit::Place(cmdClose, 10300, 5800, 1300, 400);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Return, Enter and Escape on any list reach eventFilter, and a single click calls enter. On
    // the groups list only a double-click goes down, because enter ignores clicks there.
    for (ListView* lv : {lwActGrp, lwAct, lwYear, lwMonth, lwDay}) {
        lv->installEventFilter(this);
        connect(lv, &QTreeWidget::itemClicked, this, [this, lv] { enter(lv, true); });
    }
    connect(lwActGrp, &QTreeWidget::itemDoubleClicked, this, [this] { enter(lwActGrp, false); });
}

QString frmActTally::code() const { return txtAct[0]->text().trimmed().toUpper(); }
long frmActTally::account() const { return static_cast<long>(db::Val(txtAct[1]->text())); }
long frmActTally::group() const { return static_cast<long>(db::Val(txtActGrp->text())); }

void frmActTally::message(const QString& text)
{
    picMsg->setText(text);
}

void frmActTally::showOnly(ListView* list)
{
    for (ListView* lv : {lwActGrp, lwAct, lwYear, lwMonth, lwDay}) lv->setVisible(lv == list);
}

// Picks the level from the code in txtAct[0]. GRP, ACT and YER rebuild the groups, accounts or
// months list; MON, DAY and TRN leave the window as it is; any other code closes it.
void frmActTally::DecideDisp()
{
    const QString c = code();
    if (c == QLatin1String("GRP")) groupsLevel();
    else if (c == QLatin1String("ACT")) accountsLevel();
    else if (c == QLatin1String("YER")) monthsLevel();
    else if (c == QLatin1String("MON") || c == QLatin1String("DAY") || c == QLatin1String("TRN")) return;
    else close();
}

void frmActTally::groupsLevel()
{
    const WorkContext& c = Ctx();
    showOnly(lwActGrp);
    for (QLabel* l : {lblGrp, lblAct, lblMonth, lblDay}) l->clear();
    lwActGrp->clear();
    pg->setValue(0);
    try {
        // The Dr and Cr totals cover the old year's from-to range, while the balance is the
        // closing one at its end. Each comes as a map keyed by group id, for all groups at once.
        const auto sides = GetAllGrpDrCr(*c.cnTrn2, c.OldFrDt, c.OldToDt, 1, c.NewId, c.OldId);
        const auto bal = GetAllGrpBal(*c.cnTrn2, QStringLiteral("CL"), c.OldToDt, c.NewId, c.OldId);
        db::Recordset rs = c.cnMst->Query(QStringLiteral("SELECT ActGrpId, ActGrpName FROM ActGrpMst WHERE NewId = ? ORDER BY ActGrpName"), {c.NewId});
        std::vector<std::pair<long, QString>> groups;
        while (rs.next()) groups.emplace_back(static_cast<long>(rs.Field(0).toLongLong()), rs.Field(1).toString());
        // With no groups the message is shown and the list stays empty.
        if (groups.empty()) {
            MsgBox(QStringLiteral("There are no accounts groups."), vb::Information, QStringLiteral("Informative message"));
            return;
        }
        listTotals(lwActGrp, groups, sides, bal, false);
        message(QStringLiteral("Completed %1 A/c groups").arg(groups.size()));
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Accounts Tally) ") + e.message() + QLatin1Char(' ') + QString::number(e.code()), vb::Information,
               QStringLiteral("Information message"));
    }
}

// Adds one row per id with rounded debit and credit totals and its balance, taking zero for an id
// missing from a map. blankCell appends an empty sixth cell so account rows fill the accounts
// list's extra GrpId column.
void frmActTally::listTotals(ListView* list, const std::vector<std::pair<long, QString>>& rows,
                             const std::unordered_map<long, DrCrTotals>& sides, const std::unordered_map<long, double>& bal,
                             bool blankCell)
{
    pg->setMaximum(static_cast<int>(rows.size()));
    int n = 0;
    for (const auto& [id, name] : rows) {
        ++n;
        message(name);
        const auto s = sides.find(id);
        const double dr = s == sides.end() ? 0 : Round2(s->second.dr), cr = s == sides.end() ? 0 : Round2(s->second.cr);
        const auto b = bal.find(id);
        const double balance = b == bal.end() ? 0 : b->second;
        // A row whose debit, credit and balance are all zero is left out. The bar is set only for
        // rows that are kept.
        if (dr == 0 && cr == 0 && balance == 0) continue;
        pg->setValue(n);
        QStringList cells{name, amt(dr), amt(cr), FormatBal(balance), QString::number(id)};
        if (blankCell) cells << QString();
        addRow(list, cells, {1, 2, 3});
    }
}

void frmActTally::accountsLevel()
{
    const WorkContext& c = Ctx();
    showOnly(lwAct);
    chrt->setVisible(false);
    lwAct->clear();
    pg->setValue(0);
    try {
        // The group name for the path label comes from the id in txtActGrp; when no row matches,
        // the label is left empty.
        db::Recordset g = c.cnMst->Query(QStringLiteral("SELECT ActGrpName FROM ActGrpMst WHERE ActGrpId = ?"), {static_cast<long long>(group())});
        lblGrp->setText(g.eof() ? QString() : g.Field(0).toString());
        g.Close();
        for (QLabel* l : {lblAct, lblMonth, lblDay}) l->clear();
        // Totals and balances are fetched for all accounts, then matched by id to this group's
        // accounts in listTotals.
        const auto sides = GetAllActDrCr(*c.cnTrn2, c.OldFrDt, c.OldToDt, 1, c.NewId, c.OldId);
        const auto bal = GetAllActBal(*c.cnTrn2, QStringLiteral("CL"), c.OldToDt, c.NewId, c.OldId);
        db::Recordset rs = c.cnMst->Query(QStringLiteral("SELECT ActId, ActName FROM ActMst WHERE ActGrpId = ? AND NewId = ? ORDER BY ActName"),
                                          {static_cast<long long>(group()), c.NewId});
        std::vector<std::pair<long, QString>> accts;
        while (rs.next()) accts.emplace_back(static_cast<long>(rs.Field(0).toLongLong()), rs.Field(1).toString());
        if (accts.empty()) {
            MsgBox(QStringLiteral("There are no accounts under this gruop."), vb::Information, QStringLiteral("Informative message"));
            return;
        }
        listTotals(lwAct, accts, sides, bal, true);
        message(QStringLiteral("Completed %1 A/c").arg(accts.size()));
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Accounts Tally) ") + e.message() + QLatin1Char(' ') + QString::number(e.code()), vb::Information,
               QStringLiteral("Information message"));
    }
}

// Builds twelve rows starting from the first day of the old year's starting month. Each row holds
// that month's debit and credit totals and the closing balance on its last day, which also becomes
// one chart point.
void frmActTally::monthsLevel()
{
    const WorkContext& c = Ctx();
    chrt->setVisible(true);
    const long act = account();
    auto name = [&](const QString& sql, long id) {
        db::Recordset rs = c.cnMst->Query(sql, {static_cast<long long>(id)});
        return rs.eof() ? QString() : rs.Field(0).toString();
    };
    try {
        lblGrp->setText(name(QStringLiteral("SELECT ActGrpName FROM ActGrpMst WHERE ActGrpId = ?"), group()));
        lblAct->setText(name(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), act));
    } catch (const db::Error&) {
    }
    lblMonth->clear();
    lblDay->clear();
    pg->setMaximum(12);
    lwYear->clear();
    std::vector<double> points;
    QDate month(c.OldFrDt.year(), c.OldFrDt.month(), 1);
    const QLocale loc;
    for (int i = 1; i <= 12; ++i) {
        pg->setValue(i);
        const QString monthName = loc.standaloneMonthName(month.month(), QLocale::LongFormat);
        message(monthName);
        // The balance is taken as on the month's last day, whose number DaysInMonth supplies.
        const QDate last(month.year(), month.month(), DaysInMonth(month.month(), month.year()));
        const double dr = GetActDrCr(act, month, month, QStringLiteral("DR"), *c.cnTrn2, c.cnMst.get(), c.NewId, c.OldId, QStringLiteral("1"), 2);
        const double cr = GetActDrCr(act, month, month, QStringLiteral("CR"), *c.cnTrn2, c.cnMst.get(), c.NewId, c.OldId, QStringLiteral("1"), 2);
        const double bal = GetActBal(act, last, QStringLiteral("CL"), *c.cnTrn2, c.cnMst.get(), c.NewId, c.OldId);
        addRow(lwYear, {monthName, amt(dr), amt(cr), FormatBal(bal), QString::number(month.month()), QString::number(month.year())}, {1, 2, 3});
        points.push_back(bal);
        // Each next month is the start month plus i months, so a year starting in April runs
        // through to March of the following calendar year.
        month = QDate(c.OldFrDt.year(), c.OldFrDt.month(), 1).addMonths(i);
    }
    chrt->SetPoints(points);
    message(QStringLiteral("Completed 12 months"));
    // The months list is shown only after all twelve rows are in; the chart was made visible at
    // the start.
    showOnly(lwYear);
}

// Rebuilds the day list only when arrTallyIds[1] is non-zero, and enter sets it to -1 on the way
// down. Coming back up from the vouchers, escape sets it to 0, so the day list already built is
// shown again unchanged.
void frmActTally::daysLevel()
{
    const WorkContext& c = Ctx();
    if (c.arrTallyIds[1] != 0) {
        QTreeWidgetItem* row = lwYear->currentItem();
        if (!row) return;
        txtMonthName->setText(row->text(0));
        // The month number and year come from the months list's hidden columns 4 and 5 and are
        // kept in the hidden boxes.
        txtMonth->setText(row->text(4));
        txtYear->setText(row->text(5));
        const int m = txtMonth->text().toInt(), y = txtYear->text().toInt();
        const int days = DaysInMonth(m, y);
        lblMonth->setText(row->text(0));
        lblDay->clear();
        pg->setMaximum(std::max(1, days));
        lwMonth->clear();
        // daysEmpty_ stays true unless some day has a debit or credit. vouchersLevel and enter
        // test it to refuse going down from an empty day list.
        daysEmpty_ = true;
        const long act = account();
        for (int d = 1; d <= days; ++d) {
            pg->setValue(d);
            const QDate day(y, m, d);
            message(day.toString(QStringLiteral("dd-MMM-yyyy")));
            const double dr = GetActDrCr(act, day, day, QStringLiteral("DR"), *c.cnTrn2, c.cnMst.get(), c.NewId, c.OldId, QStringLiteral("1"), 1);
            const double cr = GetActDrCr(act, day, day, QStringLiteral("CR"), *c.cnTrn2, c.cnMst.get(), c.NewId, c.OldId, QStringLiteral("1"), 1);
            // Days with neither a debit nor a credit are skipped. Only days with movement are
            // listed, each with its closing balance on that day.
            if (dr <= 0 && cr <= 0) continue;
            daysEmpty_ = false;
            const double bal = GetActBal(act, day, QStringLiteral("CL"), *c.cnTrn2, c.cnMst.get(), c.NewId, c.OldId);
            // The last column keeps the date in ISO form, which vouchersLevel parses back with
            // Qt::ISODate.
            addRow(lwMonth, {day.toString(QStringLiteral("dd-MMM-yyyy")), amt(dr), amt(cr), FormatBal(bal), day.toString(Qt::ISODate)}, {1, 2, 3});
        }
    }
    showOnly(lwMonth);
}

// Lists the vouchers of the chosen day for the current account, through a connection to the year
// file opened for this call.
void frmActTally::vouchersLevel()
{
    if (daysEmpty_) return;
    QTreeWidgetItem* row = lwMonth->currentItem();
    if (!row) return;
    const WorkContext& c = Ctx();
    txtDay->setText(row->text(0));
    lblDay->setText(row->text(0));
    const QDate day = QDate::fromString(row->text(4), Qt::ISODate);
    const long act = account();
    lwDay->clear();
    try {
        db::ConnPtr trn = db::OpenDatabase(c.strTrnDb, db::DbKind::Year);
        db::Recordset rs = trn->Query(books::LedgerVoucherSql(), books::LedgerVoucherParams(act, day, day, c.NewId, c.OldId));
        // Counterpart names are cached by id, so each account is queried once per listing.
        QHash<long, QString> names;
        auto name = [&](long id) {
            if (!names.contains(id)) {
                db::Recordset n = c.cnMst->Query(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {static_cast<long long>(id)});
                names.insert(id, n.eof() ? QString() : n.Field(0).toString());
            }
            return names.value(id);
        };
        while (rs.next()) {
            const long act1 = static_cast<long>(rs["Act1Id"].toLongLong()), act2 = static_cast<long>(rs["Act2Id"].toLongLong());
            const double a = rs["Amt"].toDouble();
            // When the current account is the voucher's first account, its effect is Effect1 and
            // the name shown is the second account's; otherwise the roles swap. An effect of "1"
            // puts the amount in the Dr column, anything else in Cr.
            const bool header = act1 == act;
            const QString effect = (header ? rs["Effect1"] : rs["Effect2"]).toString().trimmed();
            const bool debit = effect == QLatin1String("1");
            addRow(lwDay, {day.toString(QStringLiteral("dd-MMM-yyyy")), rs["DocPref"].toString() + rs["DocNo"].toString(),
                           GetDocType(rs["DocId"].toInt()), name(header ? act2 : act1), debit ? amt(a) : amt(0), debit ? amt(0) : amt(a),
                           rs["F1Id"].toString(), rs["F2Id"].toString(), rs["DocId"].toString()},
                   {1, 2, 3, 4, 5});
        }
        // The first voucher is made current so Enter can open it at once.
        if (lwDay->topLevelItemCount() > 0) lwDay->setCurrentItem(lwDay->topLevelItem(0));
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Accounts Tally) ") + e.message() + QLatin1Char(' ') + QString::number(e.code()), vb::Information,
               QStringLiteral("Information message"));
    }
    showOnly(lwDay);
}

void frmActTally::openVoucher()
{
    QTreeWidgetItem* row = lwDay->currentItem();
    if (!row) return;
    // Opens the voucher named by the File1 column (6) and the DocId column (8) of the current row.
    books::OpenLedgerVoucher(row->text(6).toLong(), row->text(8).toInt());
}

// Goes one level down from the list lv. Nothing happens on an empty list or with no current row.
// On the groups list a single click is ignored, and only Enter or a double-click opens the group's
// accounts.
void frmActTally::enter(ListView* lv, bool click)
{
    if (lv->topLevelItemCount() == 0 || !lv->currentItem()) return;
    if (lv == lwActGrp) {
        if (click) return;
        txtActGrp->setText(lv->currentItem()->text(4));
        txtAct[0]->setText(QStringLiteral("ACT"));
        accountsLevel();
        lwAct->setFocus();
    } else if (lv == lwAct) {
        txtAct[0]->setText(QStringLiteral("ACT"));
        txtAct[1]->setText(lv->currentItem()->text(4));
        monthsLevel();
        lwYear->setFocus();
    } else if (lv == lwYear) {
        chrt->setVisible(false);
        // Setting -1 makes daysLevel rebuild the day list for the month just chosen.
        Ctx().arrTallyIds[1] = -1;
        daysLevel();
        lwMonth->setFocus();
    } else if (lv == lwMonth) {
        // Enter on an empty day list is ignored.
        if (!click && daysEmpty_) return;
        vouchersLevel();
        lwDay->setFocus();
    } else if (lv == lwDay) {
        openVoucher();
    }
}

// Goes one level up from the list lv; leaving the groups list closes the window.
void frmActTally::escape(ListView* lv)
{
    if (lv == lwActGrp) {
        close();
    } else if (lv == lwAct) {
        txtAct[0]->setText(QStringLiteral("GRP"));
        DecideDisp();
        lwActGrp->setFocus();
    } else if (lv == lwYear) {
        // With the code YER the window opened at the months level, so there is no accounts list to
        // return to and Escape closes it.
        if (code() == QLatin1String("YER")) {
            close();
            return;
        }
        chrt->setVisible(false);
        accountsLevel();
        lwAct->setFocus();
    } else if (lv == lwMonth) {
        monthsLevel();
        lwYear->setFocus();
    } else if (lv == lwDay) {
        // Zero tells daysLevel to show the day list already built without refilling it.
        Ctx().arrTallyIds[1] = 0;
        daysLevel();
        lwMonth->setFocus();
    }
}

// Return, Enter and Escape pressed on a list are consumed here and turned into enter and escape
// calls. Other keys and events pass on as usual.
bool frmActTally::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* lv = qobject_cast<ListView*>(watched);
        auto* k = static_cast<QKeyEvent*>(event);
        if (lv && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            enter(lv, false);
            return true;
        }
        if (lv && k->key() == Qt::Key_Escape) {
            escape(lv);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
