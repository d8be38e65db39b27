/*
 * Draws the ledger, bank book and cash book of a work run page by page on a window printer.
 * printRun asks the work connection for the last page number and reads each page's rows. For each
 * page it prints the heading and column titles, one line per row with its narration and cheque
 * lines, then the page totals, and on the last page the periodic and grand totals. LineOut places
 * a line's items at fixed x positions and then moves the pen below the tallest item. pageCheck
 * starts a new page with the column titles when fewer than three text lines of room remain. The
 * three entry points differ only in the WinKind they pass, which picks the column layout, the
 * number format and the cash book's balance breaks.
 */
#include "books/ui_LedgerWin.h"

#include "common/Amounts.h"
#include "common/TextLayout.h"
#include "platform/context/WorkContext.h"

#include <cmath>

namespace books {

namespace {

QString L(int n, const QString& s) { QString t = s; return FitAlign(n, t, 0); }
QString R(int n, const QString& s) { QString t = s; return FitAlign(n, t, 1); }
QString C(int n, const QString& s) { QString t = s; return FitAlign(n, t, 2); }
QString dashes() { return QString(150, QLatin1Char('-')); }
QString amt(double v) { return FormatAmt(v, 2); }
// Plain numbers: the value's own decimal text (1234.5, -600).
QString plain(double v) { return QString::number(v, 'g', 15); }
QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

using WRow = LedgerRow;
using Totals = LedgerTotals;
constexpr auto readRow = ReadLedgerRow;

// Items of one printed line, each at its place in twips.
class LineOut {
public:
    // y_ is captured once, so every item of the line shares the starting y even after an earlier
    // item has moved CurrentY.
    explicit LineOut(printers::WindowPrinter& pr) : pr_(pr), y_(pr.CurrentY) {}
    LineOut& at(double x, const QString& text, double size = 0)
    {
        if (size > 0) pr_.FontSize = size;
        pr_.CurrentX = x;
        pr_.CurrentY = y_;
        pr_.PrintOn(text);
        // The height is measured after any size change, so the line advances by the tallest font
        // used on it.
        height_ = std::max(height_, pr_.TextHeight(QStringLiteral("A")));
        return *this;
    }
    // Each LineOut is used as a temporary, so this destructor runs at the end of the whole chained
    // statement. It returns the pen to the left edge one line height below where the line started.
    ~LineOut()
    {
        pr_.CurrentX = 0;
        pr_.CurrentY = y_ + height_;
    }
private:
    printers::WindowPrinter& pr_;
    double y_;
    double height_ = 0;
};

QString ledgerColumns()
{
    return Spaces(4) + L(6, QStringLiteral("Date")) + L(6, QStringLiteral("DocNo ")) + L(8, QStringLiteral("DocType ")) +
           L(35, QStringLiteral("Particulars")) + R(18, QStringLiteral("InnerCol")) + R(18, QStringLiteral("Dr Amt")) +
           R(18, QStringLiteral("Cr Amt")) + R(18, QStringLiteral("Bal Amt"));
}

void pageCheck(printers::WindowPrinter& pr)
{
    // For example, with a text height of 200 and a ScaleHeight of 15000, a new page starts once
    // CurrentY reaches 14400.
    if (pr.CurrentY + 3 * pr.TextHeight(QStringLiteral("A")) < pr.ScaleHeight()) return;
    pr.NewPage();
    pr.CurrentX = 0;
    pr.CurrentY = 0;
    pr.Print(dashes());
    // The bold setting is saved and restored, so a page break inside bold text leaves the
    // following text as it was.
    const bool bold = pr.FontBold;
    pr.FontBold = true;
    pr.Print(ledgerColumns());
    pr.FontBold = bold;
    pr.Print(dashes());
}

enum class WinKind { Ledger, Bank, Cash };

void heading(printers::WindowPrinter& pr, WinKind kind, const LedgerPrintInfo& info, int page, int maxPage)
{
    const WorkContext& c = Ctx();
    pr.Print(QString());
    pr.FontBold = true;
    pr.FontSize = 12;
    pr.Print(C(120, c.strCompName));
    pr.FontSize = 10;
    pr.FontBold = false;
    // The address and city lines appear only on page 1; later pages keep the company name, the
    // title and the From/To and page line.
    if (page == 1) {
        pr.Print(C(140, JoinParts({c.strCompAdd1, c.strCompAdd2}, QStringLiteral(" "))));
        pr.Print(C(140, CompanyCityLine(c.strCompCity, c.strCompPin, c.strCompState, c.strCompCountry, c.strCompPhone, c.strCompPhone2)));
    }
    pr.Print(QString());
    QString title = kind == WinKind::Ledger ? QStringLiteral("       Ledger of ") : QStringLiteral("       Bank Ledger of ");
    // balMode 0 gives the daily title, and any other value gives the monthly one.
    if (kind == WinKind::Cash)
        title = info.balMode == 0 ? QStringLiteral("       Daily Cash Ledger of ") : QStringLiteral("       Monthly Cash Ledger of ");
    pr.Print(title + info.actName);
    pr.Print(QStringLiteral("       From:") + dmy(info.from) + QStringLiteral("  To:") + dmy(info.to) + Spaces(80) +
             QStringLiteral("Page ") + QString::number(page) + QStringLiteral(" Of ") + QString::number(maxPage));
}

QString signedText(double v, bool plainNumbers, const QString& gap)
{
    // Zero prints as empty text, and the sign becomes a suffix. In plain mode with the gap " ",
    // -600 gives "600 Cr" and 1234.5 gives "1234.5 Dr".
    if (v == 0) return {};
    return (plainNumbers ? plain(std::fabs(v)) : amt(std::fabs(v))) + gap + (v < 0 ? QStringLiteral("Cr") : QStringLiteral("Dr"));
}

// The cash book's break memory (as the text print keeps it).
struct Breaks {
    QString format;
    bool chosen = false;
    QString key, text;
    double credit = 0, debit = 0;
    // With an empty format the key is the full date written as dd-MM-yyyy.
    QString keyOf(const QDate& d) const { return format.isEmpty() ? d.toString(QStringLiteral("dd-MM-yyyy")) : d.toString(format); }
};

void printRun(db::Connection& work, const LedgerPrintInfo& info, printers::WindowPrinter& pr, WinKind kind)
{
    // The layout counts on a proportional face: padded blanks are narrow.
    pr.FontName = QStringLiteral("Arial");
    pr.FontSize = 10;
    const int maxPage = LedgerMaxPage(work, info.runId);
    Totals period;
    Breaks b;
    // balMode 0 keys the breaks by day (yyyyMMdd) and balMode 1 by month (yyyyMM).
    b.chosen = info.balMode == 0 || info.balMode == 1;
    b.format = info.balMode == 0 ? QStringLiteral("yyyyMMdd") : info.balMode == 1 ? QStringLiteral("yyyyMM") : QString();
    // Totals: the ledger's in two decimals, the bank and cash books' as plain numbers.
    auto total = [&](double v) { return kind == WinKind::Ledger ? amt(v) : plain(v); };
    // Ledger totals sit under its Dr and Cr columns at 6000 and 7500; bank and cash totals sit at
    // 6800 and 8100.
    const double xDr = kind == WinKind::Ledger ? 6000 : 6800, xCr = kind == WinKind::Ledger ? 7500 : 8100;
    bool first = true;
    // Printing starts at startPage, or at page 1 when startPage is lower. A page with no rows is
    // skipped without a page break, and first stops a blank sheet from being fed before the first
    // printed page.
    for (int p = std::max(1, info.startPage); p <= maxPage; ++p) {
        db::Recordset rs = LedgerPageRows(work, info.runId, p);
        if (rs.eof()) continue;
        if (!first) pr.NewPage();
        first = false;
        Totals page;
        heading(pr, kind, info, p, maxPage);
        pr.Print(dashes());
        pr.FontBold = true;
        if (kind == WinKind::Ledger) pr.Print(ledgerColumns());
        else if (kind == WinKind::Bank)
            pr.Print(Spaces(7) + L(10, QStringLiteral("Date")) + L(6, QStringLiteral("DocNo ")) + L(9, QStringLiteral("DocType ")) +
                     L(40, QStringLiteral("Particulars")) + R(15, QStringLiteral("InnerCol")) + R(15, QStringLiteral("Dr Amt")) +
                     R(15, QStringLiteral("Cr Amt")) + R(15, QStringLiteral("Bal Amt")));
        else
            pr.Print(Spaces(7) + L(10, QStringLiteral("Date")) + L(12, QStringLiteral(" DocNo ")) + R(11, QStringLiteral("DocType ")) +
                     L(50, QStringLiteral("Particulars")) + R(15, QStringLiteral("InnerCol")) + R(15, QStringLiteral("Dr Amt")) +
                     R(15, QStringLiteral("Cr Amt")));
        pr.FontBold = false;
        pr.Print(dashes());
        int rowNo = 1;
        // The balance text goes in the xLeft column when credit is set and in the 9400 column when
        // debit is set; an empty text is printed for the side that is zero.
        auto cashClosing = [&](double xLeft) {
            LineOut(pr).at(3500, L(40, QStringLiteral("Closing Balance C/F")))
                .at(xLeft, R(15, b.credit != 0 ? b.text : QString()))
                .at(9400, R(15, b.debit != 0 ? b.text : QString()));
        };
        while (rs.next()) {
            const WRow r = readRow(rs);
            const bool dated = r.date.isValid();
            const QString date = dated ? r.date.toString(QStringLiteral("dd/MM/yy")) : QString();
            if (kind == WinKind::Cash) {
                // Before a dated row whose key differs from the stored key, a break is printed:
                // Closing C/F, a blank line, then Opening B/F. This happens only from the third
                // row on, and the figures come from the previous dated row, because b is updated
                // only after this check.
                if (dated && b.keyOf(r.date) != b.key && rowNo >= 3) {
                    cashClosing(8000);
                    pr.Print(QString());
                    LineOut(pr).at(3500, L(40, QStringLiteral("Opening Balance B/F")))
                        .at(8000, R(15, b.debit != 0 ? plain(b.debit) + QStringLiteral(" Dr") : QString()))
                        .at(9400, R(15, b.credit != 0 ? plain(b.credit) + QStringLiteral(" Cr") : QString()));
                }
                if (dated) {
                    // A negative balance is held in credit with the label Dr, and a zero or
                    // positive one in debit with the label Cr. For example, bal -250 gives credit
                    // 250 and the text "250 Dr".
                    if (r.bal < 0) { b.credit = std::fabs(r.bal); b.debit = 0; b.text = plain(std::fabs(r.bal)) + QStringLiteral(" Dr"); }
                    else { b.credit = 0; b.debit = r.bal; b.text = plain(r.bal) + QStringLiteral(" Cr"); }
                }
                // The key is stored only in daily or monthly mode and only from the second row on,
                // so the first row's date never becomes the key.
                if (b.chosen && rowNo >= 2 && dated) b.key = b.keyOf(r.date);
                LineOut(pr).at(400, L(10, date)).at(1300, L(9, QLatin1Char(' ') + r.docNo)).at(2700, L(6, QLatin1Char(' ') + r.docType))
                    .at(3500, L(40, r.particulars)).at(6600, R(15, signedText(r.inner, true, QStringLiteral(" "))))
                    .at(8000, R(15, r.dr == 0 ? QString() : plain(r.dr))).at(9400, R(15, r.cr == 0 ? QString() : plain(r.cr)));
            } else if (kind == WinKind::Bank) {
                LineOut(pr).at(400, L(10, date)).at(1300, L(6, QLatin1Char(' ') + r.docNo)).at(1800, L(6, QLatin1Char(' ') + r.docType))
                    .at(2800, L(40, r.particulars)).at(5500, R(15, r.inner == 0 ? QString() : plain(r.inner)))
                    .at(6800, R(15, r.dr == 0 ? QString() : plain(r.dr))).at(8100, R(15, r.cr == 0 ? QString() : plain(r.cr)))
                    .at(9400, R(15, signedText(r.bal, true, QStringLiteral(" "))));
            } else {
                LineOut(pr).at(100, L(8, date), 8).at(800, L(10, QLatin1Char(' ') + r.docNo)).at(1700, L(6, QLatin1Char(' ') + r.docType))
                    .at(2500, L(35, r.particulars), 10).at(4500, R(20, signedText(r.inner, false, QString())))
                    .at(6000, R(20, r.dr == 0 ? QString() : amt(r.dr))).at(7500, R(20, r.cr == 0 ? QString() : amt(r.cr)))
                    .at(9000, R(20, signedText(r.bal, false, QString())));
            }
            // Narration and cheque lines print at size 8, and the size goes back to 10 before the
            // next row.
            pr.FontSize = 8;
            const double xNote = kind == WinKind::Cash ? 3500 : 2800;
            if (!r.narration.isEmpty()) {
                QString n = r.narration;
                NarrationOneLine(n);
                n.replace(QLatin1Char('\n'), QLatin1Char(' '));
                if (kind == WinKind::Ledger) {
                    // Ledger narration is cut into pieces of 42 characters, each printed as its
                    // own line, so a 100-character note prints as 42, 42 and 16 characters. Bank
                    // and cash narration prints whole on one line.
                    for (int i = 0; i < n.size(); i += 42) {
                        LineOut(pr).at(xNote, n.mid(i, 42));
                        // Checking the page after each note line lets a long narration continue on
                        // a new page under fresh column titles.
                        pageCheck(pr);
                    }
                } else {
                    LineOut(pr).at(xNote, n);
                    pageCheck(pr);
                }
            }
            if (!r.chNo.isEmpty()) {
                LineOut(pr).at(xNote, r.chBank + QStringLiteral("  Ch.No. ") + r.chNo);
                pageCheck(pr);
            }
            pr.FontSize = 10;
            // The row's amounts are added to the page totals after its notes are printed, and the
            // page is checked once more before the next row.
            page.add(r);
            ++rowNo;
            pageCheck(pr);
        }
        // Each cash page ends with the last stored balance, placed at 8100, while breaks inside
        // the page use 8000.
        if (kind == WinKind::Cash) cashClosing(8100);
        pr.Print(dashes());
        const int lw = kind == WinKind::Ledger ? 30 : 40;
        LineOut(pr).at(2800, R(lw, QStringLiteral("Page Total without opening balance :"))).at(xDr, R(15, total(page.drWo)))
            .at(xCr, R(15, total(page.crWo)));
        LineOut(pr).at(2800, R(lw, kind == WinKind::Ledger ? QStringLiteral("Page total with opening balance :")
                                                          : QStringLiteral("PAge total with opening balance :")))
            .at(xDr, R(15, total(page.drW))).at(xCr, R(15, total(page.crW)));
        period.add(page);
        pr.Print(dashes());
        pr.FontBold = true;
        // The periodic and grand totals print only while handling page maxPage, which is reached
        // only when that page has rows.
        if (p == maxPage) {
            LineOut(pr).at(2800, R(40, QStringLiteral("Periodic Total :"))).at(xDr, R(15, total(period.drWo))).at(xCr, R(15, total(period.crWo)));
            LineOut(pr).at(2800, R(40, QStringLiteral("Grand Total :"))).at(xDr, R(15, total(period.drW))).at(xCr, R(15, total(period.crW)));
        }
        pr.FontBold = false;
    }
    // EndDoc is called once, after all pages have been printed.
    pr.EndDoc();
}

} // namespace

void PrintLedgWin(db::Connection& work, const LedgerPrintInfo& info, printers::WindowPrinter& pr)
{
    printRun(work, info, pr, WinKind::Ledger);
}

void PrintBankWin(db::Connection& work, const LedgerPrintInfo& info, printers::WindowPrinter& pr)
{
    printRun(work, info, pr, WinKind::Bank);
}

void PrintCashWin(db::Connection& work, const LedgerPrintInfo& info, printers::WindowPrinter& pr)
{
    printRun(work, info, pr, WinKind::Cash);
}

} // namespace books
