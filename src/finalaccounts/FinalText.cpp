/*
 * Writes a trial-balance or schedule run (TBStd) and a two-sided statement run (PLStd) as text
 * lines into a line sink, paged by Pager. Each writer first queries its run and returns 0 at once
 * when the run is empty. It then builds the company line and column heads, gives the pager a
 * lambda for the later pages' header and writes the first page's header. Every body line goes
 * through Pager::Line, so a full page gets its footer and the next page its header. Closing rules
 * and totals follow, the last page is padded with blanks and footed, and the count of footed pages
 * is returned.
 */
#include "finalaccounts/FinalText.h"

#include "common/Amounts.h"
#include "common/TextLayout.h"
#include "finalaccounts/FinalBuild.h"
#include "platform/context/WorkContext.h"

#include <QSet>
#include <cmath>
#include <functional>

namespace finalacc {

namespace {

const QString c14(QChar(14)), c15(QChar(15)), c18(QChar(18));

// L, R and C each hand a copy of the text to FitAlign with modes 0, 1 and 2 and return its result;
// R(15, ...) is used for every amount column.
QString L(int n, const QString& s) { QString t = s; return FitAlign(n, t, 0); }
QString R(int n, const QString& s) { QString t = s; return FitAlign(n, t, 1); }
QString C(int n, const QString& s) { QString t = s; return FitAlign(n, t, 2); }
QString dashes(int n = 80) { return QString(n, QLatin1Char('-')); }
QString amt(double v) { return FormatAmt(v, 0); }
// A zero becomes a single space, so the trial balance leaves an account's unused Dr or Cr column
// blank; the grand totals use amt and print 0.
QString amtOrBlank(double v) { return v == 0 ? QStringLiteral(" ") : amt(v); }
QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
// The two-sided statements' condensed body: "  ", 50 + 15, "  ", 50 + 15.
constexpr int kStatementWidth = 134;

// Counts lines into pages; pages before the start page are counted but not written.
class Pager {
public:
    // Writing is on from the start only when startPage is 1 or less; otherwise Line switches it on
    // when page_ reaches startPage, so that page's header is the first text written.
    Pager(books::LineSink& out, int pageLength, int startPage)
        : out_(out), length_(pageLength), start_(startPage), writing_(startPage <= 1) {}
    // Called after each footer to lay the next page's header. It must reset the count, as
    // laterPageHeader does with SetCount, because Line tests count_ == length_ exactly and never
    // resets count_ itself.
    std::function<void()> laterHeader;
    // The footer's rule, and what stands before its page number.
    QString footRule = c18 + dashes();
    // 60 spaces plus the 18-column right-aligned page number end at column 78 of the normal
    // 80-column print.
    QString footLead = Spaces(60);

    // A counted line without the page test.
    void Raw(const QString& line)
    {
        // Lines of skipped pages still advance count_, so page breaks fall exactly where they
        // would if every page were written.
        if (writing_) out_.WriteLine(line);
        ++count_;
    }
    // A counted line; a full page is closed and the next one begun.
    void Line(const QString& line)
    {
        Raw(line);
        // Only Line tests for a full page, and a Raw line never breaks one. With length 65, the
        // first page's header sets the count to 9, so 56 body lines fill page 1.
        if (count_ == length_) {
            Footer();
            ++page_;
            // page_ advances before the header is laid: with startPage 3, page 2's footer is
            // skipped but page 3's header is written.
            if (page_ == start_) writing_ = true;
            if (laterHeader) laterHeader();
        }
    }
    void SetCount(int n) { count_ = n; }
    // Pads the last page with blank lines up to the page length, so its footer stands where the
    // footers of full pages do.
    void Fill()
    {
        while (count_ < length_) Raw(QString());
    }
    // The footer's three lines are written but not counted, so the page length covers header and
    // body lines only. written_ counts only the footers actually written, and that count is what
    // the writers return.
    void Footer()
    {
        if (!writing_) return;
        out_.WriteLine(footRule);
        out_.WriteLine(footLead + R(18, QStringLiteral("Page No : ") + QString::number(page_)));
        out_.WriteLine(QString());
        ++written_;
    }
    int Written() const { return written_; }

private:
    books::LineSink& out_;
    int length_;
    int start_;
    bool writing_;
    int count_ = 0;
    int page_ = 1;
    int written_ = 0;
};

QString companyAddress()
{
    const WorkContext& c = Ctx();
    return JoinParts({c.strCompAdd1, c.strCompAdd2}, QStringLiteral(" "));
}
QString companyCity()
{
    const WorkContext& c = Ctx();
    return CompanyCityLine(c.strCompCity, c.strCompPin, c.strCompState, c.strCompCountry, c.strCompPhone, c.strCompPhone2);
}

// The first page's header: the company with its address and city, the
// title, the column heads.
void firstPageHeader(Pager& p, const QString& companyLine, const QString& title, const QString& heads,
                     const QString& rule = c18 + dashes(), const QString& rule2 = dashes())
{
    // Nine lines laid with Raw, so no page break can fall inside the header; SetCount(9) then
    // matches what was laid.
    p.Raw(QString());
    p.Raw(companyLine);
    p.Raw(C(80, companyAddress()));
    p.Raw(C(80, companyCity()));
    p.Raw(QString());
    p.Raw(c14 + c15 + title);
    p.Raw(rule);
    p.Raw(heads);
    p.Raw(rule2);
    p.SetCount(9);
}

// A later page's header: the company without its address, the title, the
// column heads.
void laterPageHeader(Pager& p, const QString& top, const QString& companyLine, const QString& title, const QString& heads,
                     const QString& rule = c18 + dashes(), const QString& rule2 = dashes())
{
    // top is an empty line for the trial balance and c18 for the statements; the seven lines match
    // SetCount(7).
    p.Raw(top);
    p.Raw(companyLine);
    p.Raw(QString());
    p.Raw(title);
    p.Raw(rule);
    p.Raw(heads);
    p.Raw(rule2);
    p.SetCount(7);
}

// Returns an empty name when no master row has the id, so such a line prints a blank caption.
QString nameOf(db::Connection& mst, const QString& sql, long long id)
{
    db::Recordset rs = mst.Query(sql, {id});
    return rs.eof() ? QString() : rs.Field(0).toString();
}

} // namespace

int WriteBalanceText(db::Connection& work, db::Connection& mst, const BalanceTextInfo& info, books::LineSink& out)
{
    // Ordered by group and then account, so each group's accounts come together; the group heading
    // and subtotal logic below relies on this order.
    db::Recordset rs = work.Query(QStringLiteral("SELECT Amt, ActId, ActGrpId FROM TBStd WHERE TBStdId = ? "
                                                 "ORDER BY ActGrpId, ActId"),
                                  {info.runId});
    // An empty run writes nothing, not even a header.
    if (rs.eof()) return 0;
    // Names reach the lines through PrintableText (or the fitting routines):
    // no printer code or line break of a name gets into the print.
    const QString name = PrintableText(Ctx().strCompName);
    const QString groupName = PrintableText(info.groupName);
    // c14 prints the name at double width, so 40 minus its length centres it on 80 columns: a
    // 20-character name gets 20 spaces and prints across columns 21 to 60.
    const QString companyLine = Spaces(40 - static_cast<int>(name.size())) + c14 + name;
    const QString date = dmy(info.asOn);
    const QString heading = QStringLiteral("   ") + L(45, QStringLiteral("Particulars")) + R(15, QStringLiteral("Debit Balance")) +
                            R(15, QStringLiteral("Credit Balance"));
    Pager p(out, info.pageLength, info.startPage);
    p.laterHeader = [&] {
        laterPageHeader(p, QString(), companyLine,
                        info.schedule ? QStringLiteral("  Schedule of ") + groupName + QStringLiteral(" As On Date :") + date
                                      : QStringLiteral("  Trial Balance As On Date :") + date,
                        heading);
    };
    firstPageHeader(p, companyLine,
                    (info.schedule ? QStringLiteral("  Schedule of ") + groupName + QStringLiteral(" As on Date :")
                                   : QStringLiteral("  Trial Balance As on Date :")) + date,
                    heading);

    QSet<long long> begun;
    double totalDr = 0, totalCr = 0, groupNet = 0, groupDr = 0, groupCr = 0;
    bool first = true;
    // The subtotal shows the group's net on one side only, under the Dr column (ending at column
    // 63 = 3 + 45 + 15) or under the Cr column.
    auto groupTotal = [&] {
        p.Line(Spaces(48) + dashes(30));
        p.Line(R(63, amtOrBlank(groupDr)) + R(15, amtOrBlank(groupCr)));
    };
    while (rs.next()) {
        const double a = rs.Field(0).toDouble();
        const long long act = rs.Field(1).toLongLong();
        const long long grp = rs.Field(2).toLongLong();
        // Zero or more is a debit balance; a negative amount is shown as a positive credit: -1500
        // gives dr 0 and cr 1500.
        const double dr = a < 0 ? 0 : a, cr = a < 0 ? -a : 0;
        if (!begun.contains(grp)) {
            // Closes the previous group with its subtotal and a second rule before the new
            // heading; the first group has nothing to close.
            if (!first) {
                groupTotal();
                p.Line(Spaces(48) + dashes(30));
            }
            p.Line(QLatin1Char(' ') +
                   L(77, nameOf(mst, QStringLiteral("SELECT ActGrpName FROM ActGrpMst WHERE ActGrpId = ?"), grp)));
            groupNet = 0;
            begun.insert(grp);
        }
        first = false;
        // The grand totals add each account's own side, not the group nets, so they equal the sums
        // of the Dr and Cr columns.
        totalDr += dr;
        totalCr += cr;
        groupNet += a;
        // Recomputed for each account, so the subtotal holds the group's net when the group ends:
        // accounts of +500 and -200 give groupDr 300 and groupCr 0.
        groupDr = groupNet >= 0 ? groupNet : 0;
        groupCr = groupNet >= 0 ? 0 : -groupNet;
        const QString actName = nameOf(mst, QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), act).left(45);
        p.Line(QStringLiteral("   ") + L(45, actName) + R(15, amtOrBlank(dr)) + R(15, amtOrBlank(cr)));
    }
    // The last group's subtotal is written here, since no following group triggers it.
    groupTotal();
    p.Line(c18 + dashes());
    p.Line(QStringLiteral("   ") + R(45, QStringLiteral("Total : ")) + R(15, amt(totalDr)) + R(15, amt(totalCr)));
    // The closing rule goes in with Raw and so never starts a new page; Fill then pads the page
    // and Footer closes it.
    p.Raw(c18 + dashes());
    p.Fill();
    p.Footer();
    return p.Written();
}

int WriteStatementText(db::Connection& work, const StatementTextInfo& info, books::LineSink& out)
{
    // The section test below relies on each section's rows coming together in this order.
    db::Recordset rs = work.Query(info.balanceSheet
                                      ? QStringLiteral("SELECT * FROM PLStd WHERE PLStdId = ? ORDER BY SrNo")
                                      : QStringLiteral("SELECT * FROM PLStd WHERE PLStdId = ? ORDER BY SrNo, Sec"),
                                  {info.runId});
    if (rs.eof()) return 0;
    const bool bs = info.balanceSheet;
    const QString name = PrintableText(Ctx().strCompName);
    // w is the name's length scaled by 6/5 and rounded, and n is half of what is left of 78
    // columns: a 30-character name gives w 36 and n 21. An n below 1 gives no indent, and the
    // trailing c18 ends the condensed print.
    const int w = static_cast<int>(std::lround(name.size() * 6.0 / 5.0));
    const int n = (78 - w) / 2;
    const QString companyLine = c18 + Spaces(n < 1 ? 0 : n) + c14 + c15 + name + c18;
    const QString title = bs ? QStringLiteral("  Balance Sheet As on Date :") + dmy(info.to)
                             : QStringLiteral("  Profit & Loss Amount   From ") + dmy(info.from) + QStringLiteral("  To ") +
                                   dmy(info.to);
    // The column heads, rules and page number stand on the condensed grid of
    // the body lines (134 columns): "Amount" over the amounts, in the file
    // as on paper, where the 80-column heading of normal print covers the
    // same width.
    const QString heads = c15 + QStringLiteral("  ") + L(50, bs ? QStringLiteral("Liabilities") : QStringLiteral("Particulars")) +
                          R(15, QStringLiteral("Amount")) + QStringLiteral("  ") +
                          L(50, bs ? QStringLiteral("Assets     ") : QStringLiteral("Particulars")) + R(15, QStringLiteral("Amount"));
    const QString fullRule = c15 + dashes(kStatementWidth);
    Pager p(out, info.pageLength, info.startPage);
    // The footer's rule and page number follow the 134-column body, so the 18-column page number
    // ends at column 134.
    p.footRule = fullRule;
    p.footLead = c15 + Spaces(kStatementWidth - 18);
    p.laterHeader = [&] { laterPageHeader(p, c18, companyLine, title, heads, fullRule, fullRule); };
    firstPageHeader(p, companyLine, title, heads, fullRule, fullRule);

    // Debit-side amounts read " Dr" and credit-side amounts " Cr" in both statements.
    auto creditText = [](double v) { return v > 0 ? amt(v) + QStringLiteral(" Cr") : amt(std::fabs(v)) + QStringLiteral(" Dr"); };
    // In the balance sheet creditText formats the liabilities side and FormatBal the assets side;
    // the profit and loss account swaps them.
    auto leftText = [&](double v) { return bs ? creditText(v) : FormatBal(v); };
    auto rightText = [&](double v) { return bs ? FormatBal(v) : creditText(v); };
    // Results and totals carry three trailing spaces inside their 15 columns, so their digits end
    // where a line amount's " Cr" or " Dr" starts.
    auto T = [](double v) { return R(15, amt(v) + QStringLiteral("   ")); };
    auto leftResult = [&](const QString& cap, double v) { p.Line(c15 + QStringLiteral("  ") + L(50, cap) + T(v)); };
    auto rightResult = [&](const QString& cap, double v) {
        p.Line(c15 + QStringLiteral("  ") + Spaces(65) + QStringLiteral("  ") + L(50, cap) + T(v));
    };
    // The rules stand under the two amount columns: 2 + 50 columns of caption, 15 of amount, then
    // 52 (the gap and the right caption) before the right amount.
    auto rule = [&] { p.Line(c15 + QStringLiteral("  ") + Spaces(50) + dashes(15) + Spaces(52) + dashes(15)); };
    auto totalsLine = [&](double l, double r) { p.Line(c15 + QStringLiteral("  ") + Spaces(50) + T(l) + Spaces(52) + T(r)); };

    double left = 0, right = 0;
    int prevSec = 0;
    while (rs.next()) {
        const int sec = rs["Sec"].toInt();
        // A change of Sec closes the trading section. Its result goes on the short side, both
        // totals show the larger side, and the result opens the next section. Left 8000 and right
        // 10000 give Gross Profit 2000 on the left, totals 10000 and 10000, and right = 2000 to
        // start the next section.
        if (!bs && prevSec != 0 && sec != prevSec) {
            const double d = right - left;
            if (d >= 0) {
                leftResult(QStringLiteral("Gross Profit"), d);
                rule();
                totalsLine(right, right);
                rule();
                p.Line(QStringLiteral("  "));
                rightResult(QStringLiteral("Gross Profit"), d);
                left = 0;
                right = d;
            } else {
                // Left 12000 and right 9000 give a Gross Loss of 3000 on the right, totals 12000
                // each, and left = 3000 carried on.
                rightResult(QStringLiteral("Gross Loss"), -d);
                rule();
                totalsLine(left, left);
                rule();
                p.Line(QStringLiteral("  "));
                leftResult(QStringLiteral("Gross Loss"), -d);
                left = -d;
                right = 0;
            }
        }
        prevSec = sec;
        const long g1 = static_cast<long>(rs["GrpId1"].toLongLong()), a1 = static_cast<long>(rs["ActId1"].toLongLong());
        const long g2 = static_cast<long>(rs["GrpId2"].toLongLong()), a2 = static_cast<long>(rs["ActId2"].toLongLong());
        const double v1 = rs["val1"].toDouble(), v2 = rs["val2"].toDouble();
        // Account halves (ActId above 0) are indented three spaces under their group line.
        const QString cap1 = (a1 > 0 ? QStringLiteral("   ") : QString()) + rs["Part1"].toString();
        const QString cap2 = (a2 > 0 ? QStringLiteral("   ") : QString()) + rs["Part2"].toString();
        // A half with a blank caption gets blank amount columns instead of a zero.
        const QString f1 = cap1.trimmed().isEmpty() ? Spaces(15) : R(15, leftText(v1));
        const QString f2 = cap2.trimmed().isEmpty() ? Spaces(15) : R(15, rightText(v2));
        p.Line(c15 + QStringLiteral("  ") + L(50, cap1) + f1 + QStringLiteral("  ") + L(50, cap2) + f2);
        // A half adds to its side only when CountsInTotal holds. An account detailed under its
        // group line (both ids non-zero) is left out because the group line already carries it,
        // and a negative group id never adds.
        if (g1 >= 0 && CountsInTotal(g1, a1)) left += v1;
        if (g2 >= 0 && CountsInTotal(g2, a2)) right += v2;
    }
    // The balance sheet ends with the two side totals as summed, with no result line.
    if (bs) {
        rule();
        totalsLine(left, right);
        rule();
    } else {
        // Right 15000 and left 12000 give Net Profit 3000 on the left and totals of 15000 and
        // 15000; a loss goes on the right with both totals equal to the left side.
        const double d = right - left;
        if (d >= 0) {
            leftResult(QStringLiteral("Net Profit"), d);
            rule();
            totalsLine(right, right);
        } else {
            rightResult(QStringLiteral("Net Loss"), -d);
            rule();
            totalsLine(left, left);
        }
        rule();
    }
    p.Fill();
    p.Footer();
    return p.Written();
}

} // namespace finalacc
