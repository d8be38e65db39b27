/*
 * Turns one saved bill into plain text lines for a line printer. ReadBill collects the bill's
 * header, lines, party, address and product and unit names from the transaction and master
 * connections into a BillDoc, with every printed text passed through PrintableText. Each layout
 * family (6 x 6, 8 x 6 and the unpaged standard one) fills a PageBlocks with closures for the
 * header, continuation header, carry-forward, brought-forward, footer and item lines. LayPages
 * walks the bill's lines through those closures, counting body rows against the page capacity.
 * Mode-change characters kW, kOn and kOff are prefixed to lines to switch the printer's print
 * mode.
 */
#include "billing/TextBill.h"

#include "common/Amounts.h"
#include "common/TextLayout.h"
#include "platform/context/WorkContext.h"

#include <QChar>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace billtext {
namespace {

// Each control character is built into a one-character string once, so layouts can concatenate it
// like any other text.
const QString kW = QString(QChar(kWide));
const QString kOn = QString(QChar(kCondOn));
const QString kOff = QString(QChar(kCondOff));

// These one-letter wrappers keep the long layout expressions short. B gives n blanks, D gives n
// dashes, L, R and C fit text left, right or centred into a width, Amt formats an amount, and Num
// writes an integer.
QString B(int n) { return Spaces(n); }
QString D(int n) { return Replicate(QStringLiteral("-"), n); }
QString L(int w, const QString& t) { return FitLeft(w, t); }
QString R(int w, const QString& t) { return FitRight(w, t); }
QString C(int w, const QString& t) { return FitCentre(w, t); }
QString Amt(double x) { return FormatAmt(x, 0); }
QString Num(int n) { return QString::number(n); }

QString DateText(const db::Value& v)
{
    // An invalid or null date gives an empty string, so a missing date prints as blanks.
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The value when the key text is not empty, else nothing.
QString IfGiven(const QString& key, const QString& value) { return key.isEmpty() ? QString() : value; }

// The rest of a name after its first `first` characters, in pieces of `piece`.
QStringList Pieces(const QString& name, int first, int piece)
{
    QStringList out;
    // For example, a 100-character name with first and piece both 43 gives two pieces: 43
    // characters from index 43 and 14 from index 86. A name no longer than first gives no pieces.
    for (qsizetype at = first; at < name.size(); at += piece) out << name.mid(at, piece);
    return out;
}

// Words on lines of the given widths, broken between words; a word longer
// than its line is cut. The last line takes what is left.
QStringList WrapWords(const QString& text, std::initializer_list<int> widths)
{
    QStringList out;
    // Runs of whitespace are collapsed first, so the break search below sees single spaces.
    QString rest = text.simplified();
    for (auto it = widths.begin(); it != widths.end(); ++it) {
        const int w = *it;
        // Each width yields exactly one entry, so callers can index every line. Any text still
        // left after the last width is dropped.
        if (it + 1 == widths.end() || rest.size() <= w) {
            out << rest.left(w);
            rest = rest.mid(w).trimmed();
        } else {
            // The backward search starts at index w, so a space exactly at w gives a full
            // w-character line. No space, or one only at index 0, forces a hard cut at w.
            qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), w);
            if (cut <= 0) cut = w;
            out << rest.left(cut);
            rest = rest.mid(cut).trimmed();
        }
    }
    return out;
}

// The amount in words as the paged layouts print it.
QString WordsOnly(double net) { return AmtToWords(net, 0) + QStringLiteral(" Only"); }
// The first `width` characters of the words, with "_" when they go on.
QString WordsHead(const QString& words, int width)
{
    // For example, 90 characters of words at width 80 give the first 80 plus "_"; the footers
    // print the rest from index 80 on the next line.
    return words.left(width) + (words.size() > width ? QStringLiteral("_") : QString());
}

struct Totals {
    double qty = 0, net = 0, discount = 0;
    QString words;
};

// The totals of a paged print: the net is the bill's charges and every line
// amount; the discount the bill's and every line's.
Totals PagedTotals(const BillDoc& doc)
{
    // The net starts from the bill's charges and adds every line amount; the discount adds each
    // line's discount to the bill's own.
    Totals t;
    t.net = doc.Charges();
    t.discount = doc.discVal;
    for (const BillLine& l : doc.lines) {
        t.qty += l.qty;
        t.net += l.amount();
        t.discount += l.disc;
    }
    t.words = WordsOnly(t.net);
    return t;
}

QString DiscountPart(const Totals& t)
{
    // A zero or negative total discount prints nothing, so the total line keeps only " Total: ".
    return t.discount > 0 ? QStringLiteral("Discount: ") + Amt(t.discount) + QLatin1Char(' ') : QString();
}

// "CASH MEMO" for a party whose group type is CASH.
QString MemoTitle(const BillDoc& doc) { return doc.cashParty ? QStringLiteral("CASH MEMO") : QStringLiteral("CREDIT MEMO"); }

// ------------------------------------------------------------------ 6 x 6

struct Kind6 {
    // headerLines and footerLines must equal the number of lines header/continuation and
    // footer/carry return, because Capacity relies on them. carryEmpty pads the 4-line carry block
    // up to footerLines: 4 + 6 = 10 for the sales rows and 4 + 4 = 8 for the others.
    int docId;
    const char* title;   // nullptr: the memo title
    enum Head { Invoice, Common, Challan } head;
    bool salesFooter;
    int headerLines, footerLines, carryEmpty;
};
constexpr Kind6 kKinds6[] = {
    {7, nullptr, Kind6::Invoice, true, 8, 10, 6},
    {11, "SALES RETURN", Kind6::Common, true, 8, 10, 6},
    {77, "QUOTATION", Kind6::Common, false, 8, 8, 4},
    {9, "GRN", Kind6::Common, false, 8, 8, 4},
    {10, "DELIVERY CHALLAN", Kind6::Challan, false, 6, 8, 4},
};

QString Company6()
{
    const QString name = PrintableText(Ctx().strCompName);
    // For example, a 10-character name gets 14 blanks before kW.
    return B(24 - static_cast<int>(name.size())) + kW + name + kOff;
}

QString Heading6()
{
    return kOff + QStringLiteral(" Sr ") + L(25, QStringLiteral("PARTICULARS")) + QLatin1Char(' ') + R(4, QStringLiteral("QTY")) +
           QLatin1Char(' ') + R(6, QStringLiteral("RATE")) + QLatin1Char(' ') + R(7, QStringLiteral("AMOUNT"));
}

QString NumberDate(const QString& label, const BillDoc& doc)
{
    return label + doc.pref + doc.no + QStringLiteral("          Date: ") + doc.date;
}

QString Forward6(const char* what, const Running& r) { return R(27, QString::fromLatin1(what)) + R(7, Amt(r.qty)) + R(15, Amt(r.amount)); }

PageBlocks Blocks6(const BillDoc& doc, const Kind6& k, Margins m)
{
    // A null title in the table means the memo title, chosen by whether the party's group is CASH.
    const QString title = k.title ? QString::fromLatin1(k.title) : MemoTitle(doc);
    // Document 7 names the consignee; every other kind names the party.
    const QString name = k.docId == 7 ? doc.consigneeName : doc.partyName;
    const QString city = C(48, Ctx().strCompCity);
    const Totals t = PagedTotals(doc);

    PageBlocks b;
    b.top = m.top;
    b.bottom = m.bottom;
    b.headerLines = k.headerLines;
    b.footerLines = k.footerLines;
    // The header closures capture doc by reference, so doc must outlive the returned blocks;
    // SixBySixLines lays the pages before returning.
    b.header = [=, &doc]() -> QStringList {
        // Invoice and Common give 8 lines and Challan gives 6, matching headerLines in kKinds6.
        switch (k.head) {
        case Kind6::Invoice:
            return {C(48, title), Company6(), city, NumberDate(QStringLiteral("  Bill No.:"), doc), QStringLiteral("  Customer : ") + name,
                    D(50), Heading6(), kOff + D(50)};
        case Kind6::Common:
            return {B(24 - static_cast<int>(title.size())) + kW + title + kOff, Company6(), city, NumberDate(QStringLiteral("  No.:"), doc),
                    QStringLiteral("  Customer/Party : ") + name, D(50), Heading6(), kOff + D(50)};
        case Kind6::Challan:
            break;
        }
        return {NumberDate(QStringLiteral("  Bill No.:"), doc), QStringLiteral("  Customer/Party : ") + name,
                B(9) + kW + QStringLiteral("DELIVERY CHALLAN") + kOff, D(50), Heading6(), kOff + D(50)};
    };
    b.continuation = [=, &doc]() -> QStringList {
        // The continuation header has the same line count as the first header, so continued pages
        // keep the same capacity.
        if (k.head == Kind6::Challan)
            return {NumberDate(QStringLiteral("  Doc No.:"), doc), QStringLiteral("  Customer/Party : ") + name,
                    B(12) + kW + QStringLiteral("DELIVERY CHALLAN") + kOff, D(50), Heading6(), kOff + D(50)};
        return {kOff + C(48, title), Company6(), city, NumberDate(QStringLiteral("  Doc No.:"), doc), QStringLiteral("  Customer : ") + name,
                D(50), Heading6(), kOff + D(50)};
    };
    b.carry = [=](const Running& r) {
        // The carry block's length equals footerLines, so a page that breaks is exactly as long as
        // the last page.
        QStringList out{kOff + D(50), Forward6(" C/F ", r), D(50), R(48, QStringLiteral("Page No ") + Num(r.page))};
        for (int i = 0; i < k.carryEmpty; ++i) out << QString();
        return out;
    };
    b.broughtForward = [](const Running& r) { return Forward6(" B/F ", r); };
    b.footer = [=](const Running& r) {
        const WorkContext& c = Ctx();
        // The page number joins the words label only when the bill ran to more than one page.
        QStringList out{kOff + D(50), R(27, DiscountPart(t) + QStringLiteral(" Total: ")) + R(7, Amt(t.qty)) + R(15, Amt(t.net)), D(50),
                        QStringLiteral("  Amount In Words : ") +
                            (r.page > 1 ? R(27, QStringLiteral("Page No ") + Num(r.page)) : QString())};
        const QString lead = k.salesFooter ? QStringLiteral(" ") : B(2);
        // The words are spread over two lines of 80, so words past 160 characters are not printed.
        // Sales kinds indent by one blank and the others by two.
        out << lead + kOn + WordsHead(t.words, 80) << lead + kOn + t.words.mid(80, 80);
        // The sales footer adds 4 lines and the others add 2, giving 10 and 8 in total, which
        // matches footerLines.
        if (k.salesFooter)
            out << kOn + L(30, c.strSSTNo) << kOn + L(30, c.strCSTNo) + kOff + QLatin1Char(' ') + R(31, QStringLiteral("For ") + c.strCompName)
                << kOff + D(50) << QString();
        else
            out << kOff + D(50) << QString();
        return out;
    };
    b.item = [](const BillLine& l, int serial) {
        // A name is cut to 43 characters on the item line; the rest follows on extra lines
        // indented 6, each of which counts as a body row in LayPages.
        QStringList out{kOn + B(2) + R(3, QStringLiteral(" ") + Num(serial)) + QLatin1Char(' ') + L(43, l.name.left(43)) + QLatin1Char(' ') +
                        R(8, Amt(l.qty)) + QLatin1Char(' ') + R(11, Amt(l.rate)) + QLatin1Char(' ') + R(12, Amt(l.amount()))};
        for (const QString& p : Pieces(l.name, 43, 43)) out << kOn + B(6) + L(43, p);
        return out;
    };
    return b;
}

// ------------------------------------------------------------------ 8 x 6

QString Company8()
{
    const QString name = PrintableText(Ctx().strCompName);
    // The name's width is taken as 6/5 of its length and centred in 78 columns. For example, 20
    // characters give w = 24 and k = floor(54 / 2) = 27 blanks. A negative k becomes 0.
    const int w = static_cast<int>(std::lround(name.size() * 6.0 / 5.0));
    int k = static_cast<int>(std::floor((78 - w) / 2.0));
    if (k < 1) k = 0;
    return kOff + B(k) + kW + kOn + name + kOff;
}

QString City8()
{
    const WorkContext& c = Ctx();
    const QString phones = JoinParts({c.strCompPhone, c.strCompPhone2}, QStringLiteral(", "));
    return kOff + C(78, JoinParts({c.strCompCity, phones.isEmpty() ? QString() : QStringLiteral("Ph : ") + phones}, QStringLiteral("  ")));
}

// Layout B's address line: both address lines joined, centred by hand.
QString Address8()
{
    const WorkContext& c = Ctx();
    const QString joined = c.strCompAdd1 + c.strCompAdd2;
    // For example, 35 joined characters give (80 - 35) / 2 = 22.5, which std::nearbyint rounds to
    // 22 under the default rounding mode.
    const int m = static_cast<int>(std::nearbyint((80 - static_cast<int>(joined.size())) / 2.0));
    return kOff + B(m) + joined;
}

QString Heading8(const QString& unit)
{
    return kOff + QStringLiteral("  Sr ") + L(35, QStringLiteral("PARTICULARS")) + QLatin1Char(' ') + R(6, QStringLiteral("QTY")) +
           QLatin1Char(' ') + L(5, unit) + QLatin1Char(' ') + R(10, QStringLiteral("RATE")) + QLatin1Char(' ') + R(12, QStringLiteral("AMOUNT"));
}

QString Forward8(const char* what, const Running& r)
{
    return R(40, QString::fromLatin1(what)) + R(7, Amt(r.qty)) + B(18) + R(12, Amt(r.amount));
}

// On a single-page bill this adds nothing, so the page number shows only when there are several
// pages.
QString PagePart(const Running& r, int width) { return r.page > 1 ? R(width, QStringLiteral("Page No ") + Num(r.page)) : QString(); }

QString Freight8(const BillDoc& doc)
{
    // The freight line is filled only for a positive freight of type "1". Otherwise it stays empty
    // but still takes its place, keeping the footer's line count fixed.
    if (doc.freightVal > 0 && doc.freightType == QLatin1String("1"))
        return kOff + B(2) + kOn + QStringLiteral("Freight : ") + R(10, Amt(doc.freightVal));
    return {};
}

enum class Kind8 { InvoiceA, InvoiceB, SalesReturn, Plain, Challan };

PageBlocks Blocks8(const BillDoc& doc, int docId, Kind8 kind, Margins m)
{
    const WorkContext& c = Ctx();
    const bool invoice = kind == Kind8::InvoiceA || kind == Kind8::InvoiceB;
    QString title = MemoTitle(doc);
    // The document id overrides the memo title for returns, quotations and GRNs; every other id
    // keeps the CASH or CREDIT memo title.
    if (docId == 11) title = QStringLiteral("SALES RETURN");
    else if (docId == 77) title = QStringLiteral("QUOTATION");
    else if (docId == 9) title = QStringLiteral("GRN");
    const QString name = invoice ? doc.consigneeName : doc.partyName;
    const Totals t = PagedTotals(doc);
    const QString dashes = D(80);

    // The dates beside the DC number and order number print only when that number is given.
    const QString lineA4 = QStringLiteral(" Bill No.: ") + L(15, doc.pref + doc.no) + QStringLiteral(" Date: ") + doc.date + QStringLiteral("   ") +
                           kOn + QStringLiteral("DC No   : ") + L(15, doc.dcNo) + QStringLiteral(" Date: ") + IfGiven(doc.dcNo, doc.dcDate);
    const QString lineA5 = kOff + QStringLiteral(" Customer: ") + L(35, name.left(35)) + kOn + QStringLiteral("Order No: ") + L(15, doc.poNo) +
                           QStringLiteral(" Date: ") + IfGiven(doc.poNo, doc.poDate) + kOff;
    const QString lineB5 = kW + kOn + QStringLiteral(" Bill No.: ") + L(15, doc.pref + doc.no) + B(25) + QStringLiteral(" Date: ") + doc.date;
    const QString lineB6 = kOff + QStringLiteral(" Customer: ") + L(35, name.left(35));
    auto docLine = [&](const QString& label) { return label + L(20, doc.pref + doc.no) + B(20) + QStringLiteral("Date: ") + doc.date; };
    const QString challanTitle = B(23) + kW + QStringLiteral("DELIVERY CHALLAN") + kOff;

    PageBlocks b;
    b.top = m.top;
    b.bottom = m.bottom;
    switch (kind) {
    // These counts equal the lines that each kind's header and footer return. For example,
    // InvoiceB's header has 9 lines because of the extra address line.
    case Kind8::InvoiceA: b.headerLines = 8; b.footerLines = 11; break;
    case Kind8::InvoiceB: b.headerLines = 9; b.footerLines = 12; break;
    case Kind8::SalesReturn: b.headerLines = 8; b.footerLines = 11; break;
    case Kind8::Plain: b.headerLines = 8; b.footerLines = 7; break;
    case Kind8::Challan: b.headerLines = 6; b.footerLines = 8; break;
    }

    b.header = [=]() -> QStringList {
        switch (kind) {
        case Kind8::InvoiceA:
            return {C(78, title), Company8(), City8(), lineA4, lineA5, dashes, Heading8(QStringLiteral("UNIT")), kOff + dashes};
        case Kind8::InvoiceB:
            return {C(78, title), Company8(), Address8(), City8(), lineB5, lineB6, dashes, Heading8(QStringLiteral("UNIT")), kOff + dashes};
        case Kind8::SalesReturn:
        case Kind8::Plain:
            // The title is placed so it ends near column 39; for example, "GRN" gets 36 blanks
            // before kW.
            return {B(39 - static_cast<int>(title.size())) + kW + title + kOff, Company8(), City8(),
                    docLine(QStringLiteral("  No.            : ")), QStringLiteral("  Customer/Party : ") + name, dashes,
                    Heading8(QStringLiteral("Unit")), kOff + dashes};
        case Kind8::Challan:
            break;
        }
        return {kOff + docLine(QStringLiteral("  Bill No.       : ")), QStringLiteral("  Customer/Party : ") + name, challanTitle, dashes,
                Heading8(QStringLiteral("UNIT")), kOff + dashes};
    };
    b.continuation = [=]() -> QStringList {
        switch (kind) {
        case Kind8::InvoiceA:
            return {kOff + C(78, title), Company8(), City8(), lineA4, lineA5, dashes, Heading8(QStringLiteral("Unit")), kOff + dashes};
        case Kind8::InvoiceB:
            return {C(78, title), Company8(), Address8(), City8(), lineB5, lineB6, dashes, Heading8(QStringLiteral("UNIT")), kOff + dashes};
        case Kind8::SalesReturn:
        case Kind8::Plain:
            return {kOff + C(78, title), Company8(), City8(), docLine(QStringLiteral("  Doc No.  : ")), QStringLiteral("  Customer : ") + name,
                    dashes, Heading8(kind == Kind8::SalesReturn ? QStringLiteral("Unit") : QStringLiteral("UNIT")), kOff + dashes};
        case Kind8::Challan:
            break;
        }
        return {docLine(QStringLiteral("  Doc No.        : ")), QStringLiteral("  Customer/Party : ") + name, challanTitle, dashes,
                Heading8(QStringLiteral("UNIT")), kOff + dashes};
    };
    b.carry = [=](const Running& r) {
        QStringList out{kOff + dashes, Forward8(" C/F ", r), dashes};
        if (kind == Kind8::Plain || kind == Kind8::Challan) {
            // Plain pads with 3 blank lines and Challan with 4 before the page line, making their
            // carry blocks 7 and 8 lines, equal to footerLines.
            for (int i = 0; i < (kind == Kind8::Plain ? 3 : 4); ++i) out << QString();
            out << kOn + B(45) + R(57, QStringLiteral("Page No ") + Num(r.page)) + kOff;
        } else {
            out << R(78, QStringLiteral("Page No ") + Num(r.page));
            // The invoice kinds and the sales return pad to 11 lines, or 12 for InvoiceB.
            for (int i = 0; i < (kind == Kind8::InvoiceB ? 8 : 7); ++i) out << QString();
        }
        return out;
    };
    b.broughtForward = [](const Running& r) { return Forward8(" B/F ", r); };

    const QString total = R(40, DiscountPart(t) + QStringLiteral(" Total: ")) + R(7, Amt(t.qty)) + B(18) + R(12, Amt(t.net));
    // The 8 x 6 layouts spell the words over two lines of 100, so text past 200 characters is not
    // printed.
    const QString words1 = kOn + WordsHead(t.words, 100);
    const QString words2 = kOn + t.words.mid(100, 100);
    const QString destination = L(40, QStringLiteral("Destination : ") + doc.destination);
    const QString dispatch = L(40, QStringLiteral("Dispatch Through : ") + doc.dispThrough);
    const QString terms = QStringLiteral("  Payment Terms: ") + doc.dueDays + QStringLiteral(" Days");
    const QString sst = L(40, c.strSSTNo);
    const QString cst = L(40, c.strCSTNo) + kOff + QLatin1Char(' ') + R(40, QStringLiteral("For ") + c.strCompName);
    const QString freight = Freight8(doc);
    const QString charges8 = L(21, DiscountPart(t)) + L(16, QStringLiteral("Tax : ") + Amt(doc.sTaxVal)) +
                             R(21, QStringLiteral("Add Other: ") + Amt(doc.addOthVal)) + R(20, QStringLiteral("Less Other: ") + Amt(doc.lessOthVal));
    const QString place8 = B(2) + kOn + L(48, QStringLiteral("Destination : ") + doc.destination) + B(2) +
                           L(48, QStringLiteral("Dispatch Through : ") + doc.dispThrough);
    b.footer = [=](const Running& r) -> QStringList {
        switch (kind) {
        case Kind8::InvoiceA:
        case Kind8::SalesReturn: {
            const bool inv = kind == Kind8::InvoiceA;
            // A sales return gets empty destination and freight lines, so it keeps the 11 lines of
            // InvoiceA.
            return {kOff + dashes, total, dashes, QStringLiteral("  Amount In Words : ") + PagePart(r, 57), kOff + B(2) + words1,
                    kOff + B(2) + words2, inv ? B(2) + kOn + destination + B(2) + dispatch + terms : QString(), inv ? freight : QString(),
                    kOff + B(2) + kOn + sst, kOff + B(2) + kOn + cst, kOff + dashes};
        }
        case Kind8::InvoiceB:
            return {kOff + dashes, charges8,
                    kW + kOn + R(33, QStringLiteral("Total Qty: ") + Amt(t.qty)) + QStringLiteral(" Net Amount: ") + B(6) + R(12, Amt(t.net)),
                    kOff + dashes,
                    QStringLiteral("Interest @ 24% p.a. per day interest Rs. ") + Amt(t.net * 0.24 / 365) + PagePart(r, 32),
                    kOff + B(2) + words1, kOff + B(2) + words2, B(2) + kOn + dispatch + terms, freight, kOff + kOn + sst, kOff + kOn + cst,
                    kOff + dashes};
        case Kind8::Plain:
        case Kind8::Challan:
            break;
        }
        // Plain gives 7 lines and Challan 8, since only Challan adds the place line.
        QStringList out{kOff + dashes, total, dashes, B(2) + words1, B(2) + words2};
        if (kind == Kind8::Challan) out << place8;
        out << kOff + dashes << kOn + B(45) + PagePart(r, 57) + kOff;
        return out;
    };
    b.item = [](const BillLine& l, int serial) {
        // The 8 x 6 item line cuts the name at 35 characters and continues it in 35-character
        // pieces indented 5.
        QStringList out{QLatin1Char(' ') + R(3, Num(serial)) + QLatin1Char(' ') + L(35, l.name.left(35)) + QLatin1Char(' ') + R(6, Amt(l.qty)) +
                        QLatin1Char(' ') + L(5, l.unit) + QLatin1Char(' ') + R(10, Amt(l.rate)) + QLatin1Char(' ') + R(12, Amt(l.amount()))};
        for (const QString& p : Pieces(l.name, 35, 35)) out << B(5) + L(35, p);
        return out;
    };
    return b;
}

// ------------------------------------------------------------------ standard

// The left part of a header line: the value in 38 columns between blanks.
QString Box(const QString& v) { return B(2) + L(38, v); }
// The left part is 2 + 38 + 2 = 42 columns and Right adds 18 + 2 + 18 = 38, so each header line is
// 80 columns.
QString Left42(const QString& v) { return Box(v) + B(2); }
QString Right(const QString& label, const QString& value) { return L(18, label) + QStringLiteral(": ") + L(18, value); }

struct StdHeader {
    const char* title;   // nullptr: no title line
    int titleIndent;
    enum Kind { Invoice, Purchase, Grn, Challan, Return } kind;
};

QStringList StdHead(const BillDoc& doc, const StdHeader& h)
{
    const WorkContext& c = Ctx();
    const std::optional<Address>& a = doc.address;
    const QString cityPin = JoinParts({c.strCompCity, c.strCompPin}, QStringLiteral(" - "));
    const QString phones = JoinParts({c.strCompPhone, c.strCompPhone2}, QStringLiteral(", "));
    const QString phone = phones.isEmpty() ? QString() : QStringLiteral("Phone : ") + phones;
    const QString party = QStringLiteral(" M/s. ") + doc.partyName;
    const QString dated = QStringLiteral("Dated");
    // The party's address in the left part; 42 blanks without an address row.
    auto addr = [&](int part) {
        if (!a) return B(42);
        const QString v = part == 1 ? QStringLiteral(" ") + a->add1
                          : part == 2 ? QStringLiteral(" ") + a->add2
                                      : QStringLiteral(" ") + a->city + QStringLiteral(" - ") + a->pin;
        return Left42(v);
    };
    auto addressLines = [&](QStringList& out, bool all) {
        if (!a) return;
        if (all) out << Box(QStringLiteral(" ") + a->add1);
        out << Box(QStringLiteral(" ") + a->add2) << Box(QStringLiteral(" ") + a->city + QStringLiteral(" - ") + a->pin);
    };
    auto termsLines = [&](QStringList& out, const QString& left) {
        // The first 18 characters of the terms go in the right column; anything longer continues
        // on one more line after 50 blanks.
        out << left + Right(QStringLiteral("Terms of Delivery"), doc.termsDelevary.left(18));
        if (doc.termsDelevary.size() > 18) out << B(50) + doc.termsDelevary.mid(18);
    };

    // The header always opens with one empty line; a title line follows only when the kind has
    // one.
    QStringList out{QString()};
    if (h.title) out << B(h.titleIndent) + kW + QString::fromLatin1(h.title);
    out << D(80) << kW + kOn + B(2) + c.strCompName
        << kOff + Left42(c.strCompAdd1) + Right(QStringLiteral("DocNo"), doc.pref + QLatin1Char(' ') + doc.no)
        << Left42(c.strCompAdd2) + Right(dated, doc.date);
    const QString poDate = IfGiven(doc.poNo, doc.poDate);
    switch (h.kind) {
    case StdHeader::Invoice:
        out << Left42(cityPin) + Right(QStringLiteral("Delivery Note"), doc.dcNo + QLatin1Char(' ') + IfGiven(doc.dcNo, doc.dcDate))
            << Left42(phone) + Right(QStringLiteral("Terms Of Payment"), doc.dueDays)
            << D(40) + B(2) + Right(QStringLiteral("Buyer's Order No"), doc.poNo) << Left42(QStringLiteral("Consignee")) + Right(dated, poDate)
            << Left42(party) + Right(QStringLiteral("Dispatch Doc No"), doc.dispDocNo)
            << addr(1) + Right(dated, IfGiven(doc.dispDocNo, doc.dispDocDate)) << addr(2) + Right(QStringLiteral("Dispatch Through"), doc.dispThrough)
            << addr(3) + Right(QStringLiteral("Destination"), doc.destination);
        termsLines(out, B(42));
        break;
    case StdHeader::Purchase:
        out << Left42(cityPin) + Right(QStringLiteral("GRN No & Date"), doc.dcNo + QLatin1Char(' ') + IfGiven(doc.dcNo, doc.dcDate))
            << Left42(phone) + Right(QStringLiteral("Terms Of Payment"), doc.dueDays) << D(40) + B(2) + Right(QStringLiteral("Order No"), doc.poNo)
            << Left42(QStringLiteral("Consignee")) + Right(dated, poDate) << Left42(party) + Right(QStringLiteral("Party Bill No"), doc.billNo)
            << addr(1) + Right(dated, IfGiven(doc.billNo, doc.billDate));
        // Purchase prints the first address line beside the party bill date, so only the second
        // line and the city line follow.
        addressLines(out, false);
        break;
    case StdHeader::Grn:
        out << Left42(cityPin) + Right(QStringLiteral("Terms Of Payment"), doc.dueDays) << Left42(phone) + Right(QStringLiteral("Order No"), doc.poNo)
            << D(40) + B(2) + Right(dated, poDate) << Box(QStringLiteral("Consignee")) << Box(party);
        addressLines(out, true);
        break;
    case StdHeader::Challan:
        out << Left42(cityPin) + Right(QStringLiteral("Terms Of Payment"), doc.dueDays)
            << Left42(phone) + Right(QStringLiteral("Buyer's Order No"), doc.poNo) << D(40) + B(2) + Right(dated, poDate)
            << Left42(QStringLiteral("Consignee")) + Right(QStringLiteral("Dispatch Doc No"), doc.dispDocNo)
            << Left42(party) + Right(dated, IfGiven(doc.dispDocNo, doc.dispDocDate))
            << addr(1) + Right(QStringLiteral("Dispatch Through"), doc.dispThrough) << addr(2) + Right(QStringLiteral("Destination"), doc.destination);
        termsLines(out, addr(3));
        break;
    case StdHeader::Return:
        out << Left42(cityPin) + Right(QStringLiteral("Terms Of Payment"), doc.dueDays) << Box(phone) << D(40) << Box(QStringLiteral("Consignee"))
            << Box(party);
        addressLines(out, true);
        break;
    }
    out << D(80)
        << R(5, QStringLiteral(" Sr ")) + L(40, QStringLiteral("Particulars")) + R(7, QStringLiteral("Qty")) + R(12, QStringLiteral("Rate")) +
               R(13, QStringLiteral("Amount"))
        << D(80);
    return out;
}

QStringList Signature(const WorkContext& c)
{
    return {kOff + B(2) + L(45, QStringLiteral("Subject to ") + c.strCompCity + QStringLiteral(" Jurisdiction")) +
                R(35, QStringLiteral("Authorised Signatory  ")),
            kOff + B(2) + R(80, c.strCompName + B(2)), D(80)};
}

QStringList StdBillFooter(const BillDoc& doc, double gross, double qty)
{
    const WorkContext& c = Ctx();
    // The net applies the bill's discount, tax, other charges and rounding to the summed line
    // amounts. For example, 1000 - 50 + 40 + 10 - 0 + 0.4 = 1000.4.
    const double net = gross - doc.discVal + doc.sTaxVal + doc.addOthVal - doc.lessOthVal + doc.roundUp;
    // WrapWords always returns one entry per width, so words[0] to words[2] exist even for a short
    // amount.
    const QStringList words = WrapWords(AmtToWords(net, 0), {43, 42, 42});
    QStringList out{D(80),
                    R(45, QStringLiteral("Total : ")) + R(7, Amt(qty)) + R(12, QStringLiteral("Gross : ")) + R(13, Amt(gross)),
                    D(80),
                    L(45, QStringLiteral("  Amount Chargable (In Words)")) + L(18, QStringLiteral("  Discount Value")) + R(14, Amt(doc.discVal)),
                    L(45, QStringLiteral("  ") + words[0]) + L(18, QStringLiteral("  Sales Tax Value")) + R(14, Amt(doc.sTaxVal)),
                    L(45, QStringLiteral("   ") + words[1]) + L(18, QStringLiteral("  Add Other Value")) + R(14, Amt(doc.addOthVal)),
                    L(45, QStringLiteral("   ") + words[2]) + L(18, QStringLiteral("  Less Other Val")) + R(14, Amt(doc.lessOthVal)),
                    L(45, QStringLiteral("  Received in good condition")) + D(33),
                    B(45) + L(18, QStringLiteral("  Net Amount")) + R(14, Amt(net)),
                    D(80)};
    for (const char* text : {"  Once sold will not be taken back. 24% interest p.a. after", "  30 days of due date. Warranty void if cheque bounces ",
                             "  or signature removed from our product. "})
        out << kOn + QString::fromLatin1(text);
    out << kOn + QStringLiteral("  Local Sales tax No. : ") + c.strSSTNo << kOn + QStringLiteral("  Inter State Sales tax No. : ") + c.strCSTNo
        << kOn + QStringLiteral("  Declaration : ") << kOn + QStringLiteral("  We declare that this invoice shows the actual price of")
        << kOn + QStringLiteral("  the goods described and that all particulars are true and correct");
    return out + Signature(c);
}

QStringList StdNoteFooter(const BillDoc& doc, double gross, double qty)
{
    // The note footer spells a net that leaves out the rounding amount, over three lines of 65.
    const double net = gross - doc.discVal + doc.sTaxVal + doc.addOthVal - doc.lessOthVal;
    const QStringList words = WrapWords(AmtToWords(net, 0), {65, 65, 65});
    QStringList out{D(80),
                    R(45, QStringLiteral("Total : ")) + R(7, Amt(qty)) + R(12, QStringLiteral("Net Amount : ")) + R(13, Amt(gross)),
                    D(80),
                    L(70, QStringLiteral("  Amount Chargable (In Words)")),
                    L(70, QStringLiteral("  ") + words[0]),
                    L(70, QStringLiteral("   ") + words[1]),
                    L(70, QStringLiteral("   ") + words[2]),
                    L(70, QStringLiteral("  Received in good condition")),
                    D(80),
                    QString(),
                    QString(),
                    QString(),
                    QString()};
    return out + Signature(Ctx());
}

// The names of the lines' products (first) or units (second) by id, read
// in batches. The table and column names come from the callers above.
QHash<long long, QString> NamesOf(db::Connection& mst, const QString& table, const QString& key, const QString& name,
                                  const std::vector<std::pair<long long, long long>>& ids, bool first)
{
    QHash<long long, QString> out;
    std::vector<long long> wanted;
    for (const auto& p : ids) {
        const long long id = first ? p.first : p.second;
        // Each id goes into the result once, with an empty name to start. Ids missing from the
        // table keep that empty name, so a line with an unknown product prints a blank name.
        if (!out.contains(id)) {
            out.insert(id, QString());
            wanted.push_back(id);
        }
    }
    // For example, 450 distinct ids are read in three queries of 200, 200 and 50 ids.
    constexpr size_t kBatch = 200;
    for (size_t at = 0; at < wanted.size(); at += kBatch) {
        const size_t n = std::min(kBatch, wanted.size() - at);
        db::Params params(wanted.begin() + static_cast<std::ptrdiff_t>(at), wanted.begin() + static_cast<std::ptrdiff_t>(at + n));
        // For n = 3 this gives "?,?,?": the repeat leaves a trailing comma and chopped(1) removes
        // it.
        const QString marks = QStringLiteral("?,").repeated(static_cast<qsizetype>(n)).chopped(1);
        db::Recordset rs = mst.Query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)").arg(key, name, table, marks), params);
        while (rs.next()) out.insert(rs[0].toLongLong(), rs[1].toString());
    }
    return out;
}

} // namespace

// ------------------------------------------------------------------ reading

std::optional<BillDoc> ReadBill(db::Connection& trn, db::Connection& mst, long long spId)
{
    // The snapshot is taken before the first query on trn and lasts until return, so the SP and
    // SPDet reads below run under it.
    db::ReadSnapshot snap(trn);
    BillDoc doc;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT DocPref, DocNo, DocDate, Act1Id, CNTId, DcNo, DcDate, PONo, PODate, DueDays, DispDocNo, "
                                                    "DispDocDate, DispThrough, Destination, TermsDelevary, BillNo, BillDate, FreightType, DiscVal, "
                                                    "STaxVal, AddOthVal, LessOthVal, TOTVal, SurVal, RoundUp, FreightVal FROM SP WHERE SPId = ?"),
                                     {spId});
        // A missing SP row gives no document, and the caller decides what to report.
        if (rs.eof()) return std::nullopt;
        doc.spId = spId;
        doc.pref = rs["DocPref"].toString();
        doc.no = rs["DocNo"].toString();
        doc.date = DateText(rs["DocDate"]);
        doc.act1Id = rs["Act1Id"].toLongLong();
        doc.cntId = rs["CNTId"].toLongLong();
        doc.dcNo = rs["DcNo"].toString();
        doc.dcDate = DateText(rs["DcDate"]);
        doc.poNo = rs["PONo"].toString();
        doc.poDate = DateText(rs["PODate"]);
        doc.dueDays = rs["DueDays"].toString();
        doc.dispDocNo = rs["DispDocNo"].toString();
        doc.dispDocDate = DateText(rs["DispDocDate"]);
        doc.dispThrough = rs["DispThrough"].toString();
        doc.destination = rs["Destination"].toString();
        doc.termsDelevary = rs["TermsDelevary"].toString();
        doc.billNo = rs["BillNo"].toString();
        doc.billDate = DateText(rs["BillDate"]);
        doc.freightType = rs["FreightType"].toString();
        doc.discVal = rs["DiscVal"].toDouble();
        doc.sTaxVal = rs["STaxVal"].toDouble();
        doc.addOthVal = rs["AddOthVal"].toDouble();
        doc.lessOthVal = rs["LessOthVal"].toDouble();
        doc.totVal = rs["TOTVal"].toDouble();
        doc.surVal = rs["SurVal"].toDouble();
        doc.roundUp = rs["RoundUp"].toDouble();
        doc.freightVal = rs["FreightVal"].toDouble();
    }
    // ids is filled in the same order as doc.lines, so index i pairs each line with its product
    // and unit for the name lookup below.
    std::vector<std::pair<long long, long long>> ids;   // product and unit of each line
    {
        // Ordering by SPDetId prints the lines in the order they were stored.
        db::Recordset rs = trn.Query(QStringLiteral("SELECT SrNo, PrdId, UnitId, Qty, Rate, Disc1Val FROM SPDet WHERE SPId = ? ORDER BY SPDetId"), {spId});
        while (rs.next()) {
            BillLine l;
            l.srNo = rs[0].toString();
            l.qty = rs[3].toDouble();
            l.rate = rs[4].toDouble();
            l.disc = rs[5].toDouble();
            ids.emplace_back(rs[1].toLongLong(), rs[2].toLongLong());
            doc.lines.push_back(std::move(l));
        }
    }

    auto accountName = [&](long long id) {
        db::Recordset rs = mst.Query(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {id});
        // An unknown account id gives an empty name.
        return rs.eof() ? QString() : rs[0].toString();
    };
    doc.partyName = accountName(doc.act1Id);
    doc.consigneeName = accountName(doc.cntId);
    {
        db::Recordset rs = mst.Query(QStringLiteral("SELECT ActGrpMst.ActGrpType FROM ActGrpMst, ActMst WHERE ActMst.ActId = ? "
                                                    "AND ActGrpMst.ActGrpId = ActMst.ActGrpId"),
                                     {doc.act1Id});
        // The party counts as cash only when its group type reads CASH, ignoring case and
        // surrounding blanks; a missing group counts as credit.
        doc.cashParty = !rs.eof() && rs[0].toString().trimmed().toUpper() == QLatin1String("CASH");
    }
    {
        // Only the first ActDet row is used. Without one, address stays empty and the standard
        // headers print blanks where it would go.
        db::Recordset rs = mst.Query(QStringLiteral("SELECT MAdd1, MAdd2, MCity, MPin FROM ActDet WHERE ActId = ? LIMIT 1"), {doc.act1Id});
        if (!rs.eof()) doc.address = Address{rs[0].toString(), rs[1].toString(), rs[2].toString(), rs[3].toString()};
    }
    // Each product and unit name read once, many to a query.
    const QHash<long long, QString> products = NamesOf(mst, QStringLiteral("PrdMst"), QStringLiteral("PrdId"), QStringLiteral("PrdName"), ids, true);
    const QHash<long long, QString> units = NamesOf(mst, QStringLiteral("UnitMst"), QStringLiteral("UnitId"), QStringLiteral("UnitSName"), ids, false);
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        doc.lines[i].name = products.value(ids[i].first);
        doc.lines[i].unit = units.value(ids[i].second);
    }
    // Names typed or merged in may carry control characters; none reaches the printer.
    for (QString* t : {&doc.pref, &doc.no, &doc.partyName, &doc.consigneeName, &doc.dcNo, &doc.poNo, &doc.dueDays, &doc.dispDocNo,
                       &doc.dispThrough, &doc.destination, &doc.termsDelevary, &doc.billNo, &doc.freightType})
        *t = PrintableText(*t);
    if (doc.address)
        for (QString* t : {&doc.address->add1, &doc.address->add2, &doc.address->city, &doc.address->pin}) *t = PrintableText(*t);
    for (BillLine& l : doc.lines) {
        l.name = PrintableText(l.name);
        l.unit = PrintableText(l.unit);
    }
    return doc;
}

// ------------------------------------------------------------------ engine

int Capacity(const PageBlocks& b)
{
    // For example, with a page length of 36, margins of 2 and 2, an 8-line header and a 10-line
    // footer, 14 body rows fit.
    return b.pageLength - b.top - b.bottom - b.headerLines - b.footerLines;
}

QStringList LayPages(const PageBlocks& b, const std::vector<BillLine>& lines)
{
    // A page length of 0 means one unbroken page whose body is padded up to minBody rows.
    const bool paged = b.pageLength > 0;
    const int capacity = Capacity(b);
    QStringList out;
    Running run;
    auto margin = [&](int n) {
        for (int i = 0; i < n; ++i) out << QString();
    };

    ++run.page;
    if (paged) margin(b.top);
    out << b.header();
    int body = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const BillLine& l = lines[i];
        // The running totals include the current item before its lines are written, so a carry
        // that falls inside a wrapped name already counts that item.
        run.qty += l.qty;
        run.amount += l.amount();
        const QStringList written = b.item(l, static_cast<int>(i) + 1);
        for (qsizetype j = 0; j < written.size(); ++j) {
            out << written[j];
            ++body;
            // A page breaks only when more output follows, so the last page never ends on a carry
            // block followed by an empty continuation page.
            const bool more = j + 1 < written.size() || i + 1 < lines.size();
            if (paged && body == capacity && more) {
                out << b.carry(run);
                margin(b.bottom);
                ++run.page;
                margin(b.top);
                out << b.continuation() << b.broughtForward(run);
                // The brought-forward line takes the first body row of the new page, so counting
                // restarts at 1.
                body = 1;
            }
        }
    }
    // Padding the body to full capacity puts the footer in the same place on every page. When the
    // unpaged body already exceeds minBody, the count goes negative and no blanks are added.
    margin((paged ? capacity : b.minBody) - body);
    out << b.footer(run);
    if (paged) margin(b.bottom);
    return out;
}

// ------------------------------------------------------------------ layouts

QStringList SixBySixLines(const BillDoc& doc, int docId, Margins m)
{
    // A document id not in kKinds6 gives an empty list.
    for (const Kind6& k : kKinds6)
        if (k.docId == docId) return LayPages(Blocks6(doc, k, m), doc.lines);
    return {};
}

QStringList EightBySixLines(const BillDoc& doc, int docId, Margins m, int invLayout)
{
    Kind8 kind;
    switch (docId) {
    // Only document 7 has two layouts, chosen by invLayout; document 171 shares the challan layout
    // with 10.
    case 7: kind = invLayout == kInvLayoutB ? Kind8::InvoiceB : Kind8::InvoiceA; break;
    case 11: kind = Kind8::SalesReturn; break;
    case 77:
    case 9: kind = Kind8::Plain; break;
    case 10:
    case 171: kind = Kind8::Challan; break;
    default: return {};
    }
    return LayPages(Blocks8(doc, docId, kind, m), doc.lines);
}

QStringList StandardLines(const BillDoc& doc, int docId)
{
    static const struct {
        int docId;
        StdHeader header;
        bool billFooter;
    } kKinds[] = {
        {7, {"SALES INVOICE", 25, StdHeader::Invoice}, true},      {12, {"PURCHASE RETURN", 25, StdHeader::Invoice}, true},
        {93, {nullptr, 0, StdHeader::Invoice}, true},              {210, {nullptr, 0, StdHeader::Invoice}, true},
        {8, {"PURCHASE VOUCHER", 25, StdHeader::Purchase}, true},  {9, {"GOODS RECEIVED NOTE", 23, StdHeader::Grn}, false},
        {10, {"DELIVERY CHALLAN", 25, StdHeader::Challan}, false}, {11, {"SALES RETURN", 25, StdHeader::Return}, true},
    };
    for (const auto& k : kKinds) {
        if (k.docId != docId) continue;
        // The gross is the sum of the line amounts alone; the footers add the bill's charges to
        // it.
        double gross = 0, qty = 0;
        for (const BillLine& l : doc.lines) {
            gross += l.amount();
            qty += l.qty;
        }
        PageBlocks b;
        // A page length of 0 turns off page breaks and margins in LayPages, leaving only the
        // 25-row minimum body.
        b.pageLength = 0;
        b.minBody = 25;
        // The closures capture doc, k, gross and qty by reference; they are used only inside
        // LayPages, which returns before this function does.
        b.header = [&] { return StdHead(doc, k.header); };
        b.footer = [&](const Running&) { return k.billFooter ? StdBillFooter(doc, gross, qty) : StdNoteFooter(doc, gross, qty); };
        b.item = [](const BillLine& l, int) {
            QStringList out{B(2) + L(2, l.srNo) + QLatin1Char(' ') + L(40, l.name.left(40)) + R(7, Amt(l.qty)) + R(12, Amt(l.rate)) +
                            R(13, Amt(l.amount()))};
            // The first 40 characters of a name go on the item line; the rest follows in
            // 38-character pieces indented 6.
            for (const QString& p : Pieces(l.name, 40, 38)) out << B(6) + L(38, p);
            return out;
        };
        return LayPages(b, doc.lines);
    }
    return {};
}

QStringList StandardCompanyHeading()
{
    const WorkContext& c = Ctx();
    // For example, a 20-character company name gets 20 blanks before kW.
    return {QString(), B(40 - static_cast<int>(c.strCompName.size())) + kW + c.strCompName,
            C(80, JoinParts({c.strCompAdd1, c.strCompAdd2}, QStringLiteral(" "))),
            C(80, CompanyCityLine(c.strCompCity, c.strCompPin, c.strCompState, c.strCompCountry, c.strCompPhone, c.strCompPhone2)),
            D(80)};
}

QStringList StandardDeclarationFooter()
{
    const WorkContext& c = Ctx();
    return {R(80, c.strCompName),
            kOn + QStringLiteral(" Payment must be made within 8 days, afterwords int. will be charged at 24%"),
            kOn + QStringLiteral(" I/We hereby certify that my/our registration certificate under the"),
            kOn + QStringLiteral(" Bombay Sales Tax Act 1959 is in force on the date on which the sale "),
            kOn + QStringLiteral(" of the goods specified in this Bills/Cash Memo is made by me/us."),
            kOn + QStringLiteral(" Subject to ") + c.strCompCity + QStringLiteral(" Jurisdiction only.") + kOff +
                QStringLiteral("                                   Signature"),
            D(80),
            QString()};
}

} // namespace billtext
