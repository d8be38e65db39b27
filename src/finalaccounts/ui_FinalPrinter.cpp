/*
 * Draws a run's rows through the window-mode printer, reading amounts from the work connection and
 * names from the masters. A heading lambda prints the company, the title with the date and the
 * column captions. It runs once at the start and again after each page break. A row lambda breaks
 * the page first when needed, then prints the text with debit and credit columns. Rows come
 * grouped, each group gets a bold name row, and one bold total ends the document.
 */
#include "finalaccounts/ui_FinalPrinter.h"

#include "common/Amounts.h"
#include "common/TextLayout.h"
#include "platform/context/WorkContext.h"

#include <QSet>

namespace finalacc {

namespace {
QString nameOf(db::Connection& mst, const QString& sql, long long id)
{
    db::Recordset rs = mst.Query(sql, {id});
    // The first column of the first row, or an empty string when the id matches nothing.
    return rs.eof() ? QString() : rs.Field(0).toString();
}
} // namespace

bool PrintBalanceOnPrinter(printers::WindowPrinter& pr, db::Connection& work, db::Connection& mst, long long runId,
                           const QDate& asOn)
{
    const WorkContext& c = Ctx();
    auto heading = [&](bool first) {
        pr.FontSize = 12;
        pr.FontBold = true;
        QString name = c.strCompName;
        pr.Print(FitAlign(120, name, 2));
        pr.FontSize = 10;
        pr.FontBold = false;
        QString add = JoinParts({c.strCompAdd1, c.strCompAdd2}, QStringLiteral(" "));
        pr.Print(FitAlign(140, add, 2));
        QString city = JoinParts({c.strCompCity, c.strCompPin}, QStringLiteral(" - "));
        pr.Print(FitAlign(140, city, 2));
        pr.FontBold = true;
        // The first page is titled "Trial Balance"; pages after a break are titled "Total
        // Balance".
        pr.Print((first ? QStringLiteral("       Trial Balance As On Date :") : QStringLiteral("       Total Balance As On Date :")) +
                 asOn.toString(QStringLiteral("dd/MM/yyyy")));
        pr.PrintOn(QStringLiteral("Particulars"));
        pr.CurrentX = 6000;
        pr.PrintOn(QStringLiteral("Debit"));
        pr.CurrentX = 8000;
        pr.Print(QStringLiteral("Credit"));
        pr.FontBold = false;
    };
    auto row = [&](const QString& text, double dr, double cr, double x = 0) {
        // A new page starts when less than two text lines of height remain.
        if (pr.CurrentY + 2 * pr.TextHeight() > pr.ScaleHeight()) {
            pr.NewPage();
            heading(false);
        }
        pr.CurrentX = x;
        pr.PrintOn(text);
        pr.CurrentX = 6000;
        // A zero amount prints as a blank column, not as 0.00.
        pr.PrintOn(dr == 0 ? QString() : FormatAmt(dr, 2));
        pr.CurrentX = 8000;
        pr.Print(cr == 0 ? QString() : FormatAmt(cr, 2));
    };
    pr.FontSize = 10;
    heading(true);
    // Ordering by ActGrpId, then SrNo, keeps each group's rows together, so each group name is
    // printed once before its first account.
    db::Recordset rs = work.Query(QStringLiteral("SELECT Amt, ActId, ActGrpId FROM TBStd WHERE TBStdId = ? ORDER BY ActGrpId, SrNo"),
                                  {runId});
    QSet<long long> begun;
    double totDr = 0, totCr = 0;
    while (rs.next()) {
        const double a = rs.Field(0).toDouble();
        const long long grp = rs.Field(2).toLongLong();
        if (!begun.contains(grp)) {
            begun.insert(grp);
            pr.FontBold = true;
            row(nameOf(mst, QStringLiteral("SELECT ActGrpName FROM ActGrpMst WHERE ActGrpId = ?"), grp), 0, 0);
            pr.FontBold = false;
        }
        // A positive amount is a debit and a negative one a credit; -250 gives credit 250 and
        // debit 0.
        const double dr = a > 0 ? a : 0, cr = a < 0 ? -a : 0;
        totDr += dr;
        totCr += cr;
        row(QStringLiteral("   ") + nameOf(mst, QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), rs.Field(1).toLongLong()),
            dr, cr);
    }
    pr.FontBold = true;
    // The total is indented to 5000 twips and sums every row's debits and credits.
    row(QStringLiteral("Total :"), totDr, totCr, 5000);
    return pr.EndDoc();
}

} // namespace finalacc
