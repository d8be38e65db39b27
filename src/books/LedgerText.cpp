/*
 * Turns a stored ActLedg run into printed text lines sent to a LineSink. The account ledger goes
 * through walkLedger and LedgerPager, which count every line to break pages at a fixed length; the
 * same walk with no sink gives the page count. The bank and cash books print one heading per
 * stored page and have no line-based breaks. Rows come from LedgerPageRows in SrNo order, are read
 * by ReadLedgerRow and are laid out by the column helpers. TextFileSink writes each line to a file
 * and commits it on Close only if nothing failed.
 */
#include "books/LedgerText.h"

#include "common/Amounts.h"
#include "common/TextLayout.h"
#include "platform/context/WorkContext.h"
#include "platform/print/TextPrintFile.h"
#include "platform/report/OutputFile.h"

#include <cmath>

namespace books {

TextFileSink::TextFileSink(const QString& path) : file_(path)
{
    // A failed open sets failed_, so WriteLine does nothing and Close returns false.
    if (!report::OpenForWriting(file_, &error_)) failed_ = true;
}

void TextFileSink::WriteLine(const QString& line)
{
    if (!file_.isOpen()) return;
    // Each line is converted by PrintLineBytes and ended with CR LF. A short write marks the sink
    // failed; a full one is also kept in bytes_.
    const QByteArray bytes = PrintLineBytes(line) + QByteArrayLiteral("\r\n");
    if (file_.write(bytes) != bytes.size()) failed_ = true;
    else bytes_ += bytes;
}

bool TextFileSink::Close()
{
    // Any failed open or write cancels the pending file instead of committing it.
    if (failed_) {
        if (file_.isOpen()) file_.cancelWriting();
        return false;
    }
    // A failed commit also counts as failure.
    if (file_.isOpen() && !file_.commit()) failed_ = true;
    return !failed_;
}

namespace {

// Single characters with codes 14, 15 and 18, written into lines as they are.
const QString c14(QChar(14)), c15(QChar(15)), c18(QChar(18));

QString L(int n, const QString& s) { QString t = s; return FitAlign(n, t, 0); }
QString R(int n, const QString& s) { QString t = s; return FitAlign(n, t, 1); }
QString C(int n, const QString& s) { QString t = s; return FitAlign(n, t, 2); }
QString dashes(int n = 80) { return QString(n, QLatin1Char('-')); }
QString amt(double v) { return FormatAmt(v, 2); }
// Zero prints as blank.
QString amtOrEmpty(double v) { return v == 0 ? QString() : amt(v); }
// 1250.00Dr / 1250.00Cr, empty for 0.
QString signedText(double v) { return v == 0 ? QString() : amt(std::fabs(v)) + (v < 0 ? QStringLiteral("Cr") : QStringLiteral("Dr")); }
QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

using LRow = LedgerRow;
using Totals = LedgerTotals;
constexpr auto readRow = ReadLedgerRow;
constexpr auto pageRows = LedgerPageRows;

// The narration in pieces of 42 characters, line breaks made blanks.
QStringList narrationPieces(QString text)
{
    QStringList out;
    NarrationOneLine(text);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Example: 100 characters give pieces of 42, 42 and 16, and empty text gives none.
    for (int i = 0; i < text.size(); i += 42) out << text.mid(i, 42);
    return out;
}

QString companyLine()
{
    const QString n = PrintableText(Ctx().strCompName);
    // Pads with 40 minus the name's length before the code and the name: a 20-character name gets
    // 20 spaces.
    return Spaces(40 - static_cast<int>(n.size())) + c14 + n;
}
QString addressLine() { return C(80, JoinParts({Ctx().strCompAdd1, Ctx().strCompAdd2}, QStringLiteral(" "))); }
QString cityLine(int width = 80)
{
    const WorkContext& c = Ctx();
    return C(width, CompanyCityLine(c.strCompCity, c.strCompPin, c.strCompState, c.strCompCountry, c.strCompPhone, c.strCompPhone2));
}

QString firstColumnHeading()
{
    return c15 + QLatin1Char(' ') + L(8, QStringLiteral("Date")) + L(6, QStringLiteral("DocNo ")) +
           L(8, QStringLiteral("DocType ")) + c18 + L(25, QStringLiteral("Particulars")) + R(7, QStringLiteral("InnerCol")) +
           R(13, QStringLiteral("Dr Amt ")) + R(12, QStringLiteral("Cr Amt")) + R(8, QStringLiteral("Bal Amt"));
}

// The body lines of one ledger row (row line, narration pieces, cheque line).
QStringList ledgerRowLines(const LRow& r)
{
    QStringList lines;
    // A main line with date, DocNo, type, particulars cut to 25, InnerCol and the balance signed
    // Dr/Cr, with Dr and Cr blank when zero. After it comes one line per narration piece and a
    // cheque line when ChNo is set, each indented by 23.
    lines << c15 + QLatin1Char(' ') + L(8, r.date.isValid() ? r.date.toString(QStringLiteral("dd/MM/yy")) : QString()) +
                 L(9, QLatin1Char(' ') + r.docNo) + L(5, r.docType) + c18 + L(25, r.particulars.left(25)) + c15 +
                 R(13, signedText(r.inner) + QLatin1Char(' ')) + c18 + R(12, amtOrEmpty(r.dr)) + QLatin1Char(' ') +
                 R(12, amtOrEmpty(r.cr)) + c15 + R(15, QLatin1Char(' ') + signedText(r.bal));
    if (!r.narration.isEmpty())
        for (const QString& p : narrationPieces(r.narration)) lines << c15 + Spaces(23) + p;
    if (!r.chNo.isEmpty()) lines << c15 + Spaces(23) + r.chBank + QStringLiteral("  Ch.No ") + r.chNo;
    return lines;
}

void closingLines(LineSink& out, const Totals& t, bool last)
{
    out.WriteLine(c18 + dashes());
    out.WriteLine(R(45, QStringLiteral("Page Total without opening balance :")) + R(13, amt(t.drWo)) + QLatin1Char(' ') + R(13, amt(t.crWo)));
    out.WriteLine(R(45, QStringLiteral("Page Total with opening balance :")) + R(13, amt(t.drW)) + QLatin1Char(' ') + R(13, amt(t.crW)));
    out.WriteLine(dashes());
    // Period and grand totals use the same totals as the page lines above them.
    if (last) {
        out.WriteLine(c15 + c14 + R(36, QStringLiteral("Period Total:")) + R(13, amt(t.drWo)) + QLatin1Char(' ') + R(13, amt(t.crWo)));
        out.WriteLine(c15 + c14 + R(36, QStringLiteral("Grand Total:")) + R(13, amt(t.drW)) + QLatin1Char(' ') + R(13, amt(t.crW)));
    }
}

// The account ledger's pager: counts every line, writes only from the start page on.
class LedgerPager {
public:
    LedgerPager(const LedgerPrintInfo& info, int maxPage, LineSink* out)
        : info_(info), maxPage_(maxPage), out_(out), pageLen_(info.a4 ? 63 : 66), writing_(info.startPage <= 1) {}

    void firstHeading(int rowPage)
    {
        put(QString());
        put(companyLine());
        put(addressLine());
        put(cityLine());
        put(QString());
        put(QStringLiteral("  Ledger of ") + PrintableText(info_.actName));
        put(QStringLiteral("  From:") + dmy(info_.from) + QStringLiteral("  To:") + dmy(info_.to) +
             QStringLiteral("   Page ") + QString::number(rowPage) + QStringLiteral(" Of ") + QString::number(maxPage_));
        put(dashes());
        put(firstColumnHeading());
        put(dashes());
        // The first heading counts as 10 lines and the short one as 8. On A4 the first page
        // therefore takes 53 body lines and later pages 55 before a break.
        count_ = 10;
    }
    void shortHeading()
    {
        put(QString());
        put(companyLine());
        put(QString());
        put(QStringLiteral("  Ledger of ") + PrintableText(info_.actName));
        put(QStringLiteral("  From:") + dmy(info_.from) + QStringLiteral("  To:") + dmy(info_.to));
        put(dashes());
        put(c15 + QLatin1Char(' ') + L(8, QStringLiteral("Date")) + QLatin1Char(' ') + L(12, QStringLiteral("DocNo ")) +
             QLatin1Char(' ') + L(5, QStringLiteral("Type ")) + c18 + L(23, QStringLiteral("Particulars")) +
             R(7, QStringLiteral("InnerCol")) + R(13, QStringLiteral("Dr Amt ")) + R(12, QStringLiteral("Cr Amt")) +
             R(8, QStringLiteral("Bal Amt")));
        put(dashes());
        count_ = 8;
    }
    void bodyLine(const QString& line)
    {
        put(line);
        // At the page length, the footer is written with the running totals and the page number
        // advances. Writing turns on once the page reaches startPage, and the short heading
        // restarts the count.
        if (++count_ >= pageLen_) {
            put(c18 + dashes());
            put(R(47, QStringLiteral("Page Total without opening balance :")) + R(12, amt(totals.drWo)) + QLatin1Char(' ') + R(12, amt(totals.crWo)));
            put(R(47, QStringLiteral("Page Total with opening balance :")) + R(12, amt(totals.drW)) + QLatin1Char(' ') + R(12, amt(totals.crW)));
            put(c18 + dashes());
            put(Spaces(60) + R(18, QStringLiteral("Page No : ") + QString::number(page_)));
            put(QString());
            ++page_;
            if (page_ == info_.startPage) writing_ = true;
            shortHeading();
        }
    }
    void closing(bool last)
    {
        if (writing_ && out_) closingLines(*out_, totals, last);
    }
    int page() const { return page_; }
    // Running totals over every row walked, including pages that are not written, so every footer
    // shows totals from the first row on.
    Totals totals;

private:
    // With no sink, or before startPage, lines are only counted.
    void put(const QString& line) { if (writing_ && out_) out_->WriteLine(line); }
    const LedgerPrintInfo& info_;
    int maxPage_;
    LineSink* out_;
    int pageLen_;
    bool writing_;
    int count_ = 0;
    int page_ = 1;
};

int walkLedger(db::Connection& work, const LedgerPrintInfo& info, LineSink* out)
{
    // Stored pages come from PageNo. The builds put every row on page 1, so the printed pages come
    // from the pager's line count.
    const int maxPage = LedgerMaxPage(work, info.runId);
    LedgerPager pager(info, maxPage, out);
    for (int p = 1; p <= maxPage; ++p) {
        db::Recordset rs = pageRows(work, info.runId, p);
        // A stored page with no rows gets no heading.
        if (rs.eof()) continue;
        if (p == 1) pager.firstHeading(p);
        else pager.shortHeading();
        while (rs.next()) {
            const LRow r = readRow(rs);
            pager.totals.add(r);
            for (const QString& line : ledgerRowLines(r)) pager.bodyLine(line);
        }
        // Period and grand totals follow only the last stored page.
        pager.closing(p == maxPage);
    }
    // The last page number reached; LedgerTextPages returns it as the page count.
    return pager.page();
}

} // namespace

LedgerRow ReadLedgerRow(const db::Recordset& rs)
{
    // The texts of a row reach the layouts through PrintableText: no
    // printer code or line break of a name gets into the print.
    LedgerRow r;
    r.date = rs["DocDate"].toDate();
    r.docNo = PrintableText(rs["DocNo"].toString());
    r.docType = PrintableText(rs["DocType"].toString());
    r.ind = rs["DocIND"].toString().trimmed();
    r.particulars = PrintableText(rs["Particulars"].toString());
    r.narration = rs["Narration"].toString();
    r.chNo = PrintableText(rs["ChNo"].toString());
    r.chBank = PrintableText(rs["ChBank"].toString());
    r.inner = rs["InnerCol"].toDouble();
    r.dr = rs["DrAmt"].toDouble();
    r.cr = rs["CrAmt"].toDouble();
    r.bal = rs["BalAmt"].toDouble();
    return r;
}

db::Recordset LedgerPageRows(db::Connection& work, long long runId, int page)
{
    return work.Query(QStringLiteral("SELECT * FROM ActLedg WHERE ActLedgId = ? AND PageNo = ? ORDER BY SrNo"),
                      {runId, page});
}

int LedgerMaxPage(db::Connection& work, long long runId)
{
    db::Recordset rs = work.Query(QStringLiteral("SELECT MAX(PageNo) AS MPageNo FROM ActLedg WHERE ActLedgId = ?"), {runId});
    // Returns 0 when the query gives no row, so the print loops do not run.
    return rs.eof() ? 0 : rs.Field(0).toInt();
}

int LedgerTextPages(db::Connection& work, const LedgerPrintInfo& info)
{
    LedgerPrintInfo all = info;
    // Counting walks from page 1 with no sink, whatever page printing would start at.
    all.startPage = 1;
    return walkLedger(work, all, nullptr);
}

void PrintLedgText(db::Connection& work, const LedgerPrintInfo& info, LineSink& out)
{
    walkLedger(work, info, &out);
}

void PrintBankText(db::Connection& work, const LedgerPrintInfo& info, LineSink& out)
{
    const int maxPage = LedgerMaxPage(work, info.runId);
    // The totals run on across printed pages; pages before startPage are skipped and add nothing.
    Totals t;
    for (int p = std::max(1, info.startPage); p <= maxPage; ++p) {
        db::Recordset rs = pageRows(work, info.runId, p);
        if (rs.eof()) continue;
        out.WriteLine(QString());
        out.WriteLine(companyLine());
        // Only page 1 carries the address and city lines.
        if (p == 1) {
            out.WriteLine(addressLine());
            out.WriteLine(cityLine());
        }
        out.WriteLine(QString());
        out.WriteLine(QStringLiteral("  Bank Ledger of ") + PrintableText(info.actName));
        out.WriteLine(QStringLiteral("  From:") + dmy(info.from) + QStringLiteral("  To:") + dmy(info.to) + QStringLiteral("   Page ") +
                      QString::number(p) + QStringLiteral(" Of ") + QString::number(maxPage));
        out.WriteLine(dashes());
        out.WriteLine(firstColumnHeading());
        out.WriteLine(dashes());
        while (rs.next()) {
            const LRow r = readRow(rs);
            t.add(r);
            for (const QString& line : ledgerRowLines(r)) out.WriteLine(line);
        }
        closingLines(out, t, p == maxPage);
    }
}

namespace {

// The cash book's break memory: the key of the last dated row and its balance.
struct CashBreaks {
    QString format;             // "" when neither daily nor monthly is chosen
    // Only daily (balMode 0) or monthly (1) updates the break key.
    bool chosen = false;
    QString key;
    QString text;
    double credit = 0, debit = 0;

    QString keyOf(const QDate& d) const
    {
        // Daily keys are yyyyMMdd and monthly keys yyyyMM, so rows of one day or one month share a
        // key.
        return format.isEmpty() ? d.toString(QStringLiteral("dd-MM-yyyy")) : d.toString(format);
    }
    void remember(double bal)
    {
        // The balance is split by sign into credit or debit along with its formatted text. A zero
        // balance clears both, so the closing line shows blanks.
        if (bal < 0) { credit = std::fabs(bal); debit = 0; text = FormatAmt(std::fabs(bal), 2) + QStringLiteral(" Dr"); }
        else { credit = 0; debit = bal; text = FormatAmt(bal, 2) + QStringLiteral(" Cr"); }
    }
};

QString cashClosingLine(const CashBreaks& b)
{
    return c15 + Spaces(23) + c18 + L(25, QStringLiteral("Closing Balance C/F")) + Spaces(11) +
           R(14, b.credit != 0 ? b.text : QString()) + QLatin1Char(' ') + R(14, b.debit != 0 ? b.text : QString());
}
QString cashOpeningLine(const CashBreaks& b)
{
    return c15 + Spaces(23) + c18 + L(25, QStringLiteral("Opening Balance B/F")) + Spaces(11) +
           R(14, b.debit != 0 ? amt(b.debit) + QStringLiteral("Dr") : QString()) + QLatin1Char(' ') +
           R(14, b.credit != 0 ? amt(b.credit) + QStringLiteral("Cr") : QString());
}

} // namespace

void PrintCashText(db::Connection& work, const LedgerPrintInfo& info, LineSink& out)
{
    const int maxPage = LedgerMaxPage(work, info.runId);
    CashBreaks b;
    b.chosen = info.balMode == 0 || info.balMode == 1;
    b.format = info.balMode == 0 ? QStringLiteral("yyyyMMdd") : info.balMode == 1 ? QStringLiteral("yyyyMM") : QString();
    // Any mode other than 0 gets the monthly title.
    const QString title = info.balMode == 0 ? QStringLiteral("  Daily Cash Ledger of ") : QStringLiteral("  Monthly Cash Ledger of ");
    for (int p = std::max(1, info.startPage); p <= maxPage; ++p) {
        db::Recordset rs = pageRows(work, info.runId, p);
        if (rs.eof()) continue;
        // Totals start over on each page, so the page, period and grand totals all cover that
        // page's rows.
        Totals t;
        out.WriteLine(QString());
        out.WriteLine(companyLine());
        if (p == 1) {
            out.WriteLine(addressLine());
            out.WriteLine(cityLine());
        }
        out.WriteLine(QString());
        out.WriteLine(title + PrintableText(info.actName));
        out.WriteLine(QStringLiteral("  From:") + dmy(info.from) + QStringLiteral("  To:") + dmy(info.to) + QStringLiteral("   Page ") +
                      QString::number(p) + QStringLiteral(" Of ") + QString::number(maxPage));
        out.WriteLine(dashes());
        out.WriteLine(c15 + QLatin1Char(' ') + L(8, QStringLiteral("Date")) + L(6, QStringLiteral("DocNo ")) +
                      L(8, QStringLiteral("DocType ")) + c18 + L(25, QStringLiteral("Particulars")) +
                      R(15, QStringLiteral("InnerCol ")) + R(13, QStringLiteral("Dr Amt ")) + R(12, QStringLiteral("Cr Amt")));
        out.WriteLine(dashes());
        // Counts the rows of this page, starting at 1.
        int rowNo = 1;
        while (rs.next()) {
            const LRow r = readRow(rs);
            const bool dated = r.date.isValid();
            // From the third row on, a dated row whose key differs from the remembered one is
            // preceded by a closing line, a blank line and an opening line, using the balance kept
            // from the row before. Example, daily: if rows 2 and 3 share a day and row 4 is on the
            // next day, the break prints before row 4.
            if (dated && b.keyOf(r.date) != b.key && rowNo >= 3) {
                out.WriteLine(cashClosingLine(b));
                out.WriteLine(QString());
                out.WriteLine(cashOpeningLine(b));
            }
            out.WriteLine(c15 + QLatin1Char(' ') + L(8, dated ? r.date.toString(QStringLiteral("dd/MM/yy")) : QString()) +
                          L(9, QLatin1Char(' ') + r.docNo) + L(5, r.docType) + c18 + L(25, r.particulars) +
                          R(15, signedText(r.inner) + QLatin1Char(' ')) + R(12, amtOrEmpty(r.dr)) + QLatin1Char(' ') +
                          R(12, amtOrEmpty(r.cr)));
            if (!r.narration.isEmpty())
                for (const QString& piece : narrationPieces(r.narration)) out.WriteLine(c15 + Spaces(23) + piece);
            if (!r.chNo.isEmpty()) out.WriteLine(c15 + Spaces(23) + r.chBank + QStringLiteral("  Ch.No ") + r.chNo);
            // Undated rows move neither the remembered balance nor the key.
            if (dated) b.remember(r.bal);
            if (b.chosen && rowNo >= 2 && dated) b.key = b.keyOf(r.date);
            t.add(r);
            ++rowNo;
        }
        // Each page ends with a closing line built from the last remembered balance.
        out.WriteLine(cashClosingLine(b));
        out.WriteLine(c18 + dashes());
        out.WriteLine(R(55, QStringLiteral("Page Total without opening balance :")) + R(13, amt(t.drWo)) + QLatin1Char(' ') + R(13, amt(t.crWo)));
        out.WriteLine(R(55, QStringLiteral("Page Total with opening balance :")) + R(13, amt(t.drW)) + QLatin1Char(' ') + R(13, amt(t.crW)));
        out.WriteLine(dashes());
        if (p == maxPage) {
            out.WriteLine(c15 + c14 + R(40, QStringLiteral("Period Total:")) + R(13, amt(t.drWo)) + QLatin1Char(' ') + R(13, amt(t.crWo)));
            out.WriteLine(c15 + c14 + R(40, QStringLiteral("Grand Total:")) + R(13, amt(t.drW)) + QLatin1Char(' ') + R(13, amt(t.crW)));
        }
    }
}

} // namespace books
