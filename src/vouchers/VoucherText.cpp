/*
 * Builds the plain-text print of one stored voucher and sends it to the printer. VoucherTextLines
 * picks a layout by document id from a fixed table and reads the stored rows. For a cash deposit,
 * these are the header joined to its File4 note counts; for every other type, the File1 header and
 * then the File2 lines, with names looked up in ActMst. Each type's writer appends fixed-width
 * lines to an 80-column page, and the company heading is put in front. PrintVoucherText writes
 * those lines to the layout's text file and sends it to LPT1. An unknown id, a missing voucher or
 * an empty body gives no lines and no print.
 */
#include "vouchers/VoucherText.h"

#include "common/Amounts.h"
#include "common/TextLayout.h"
#include "platform/context/WorkContext.h"
#include "platform/print/Printers.h"
#include "platform/print/TextPrintFile.h"

#include <QChar>

namespace vprint {
namespace {

struct Layout {
    int docId;
    const char* file;
    const char* title;
};
// Each voucher document id maps to its text file and printed title. find searches this table in
// order and returns null for any other id, which TextLayoutFile and TextLayoutTitle turn into ""
// and VoucherTextLines turns into no print.
constexpr Layout kLayouts[] = {
    {62, "RptCD.txt", "CASH DEPOSIT"},        {63, "RptCW.txt", "CASH WITHDRAWAL"},
    {67, "RptRVWP.txt", "RECEIPT VOUCHER"},   {68, "RptPVWP.txt", "PAYMENT VOUCHER"},
    {69, "RptJVWP.txt", "JOURNAL VOUCHER"},   {70, "RptDrNtWP.txt", "DEBIT NOTE"},
    {71, "RptCrNtWP.txt", "CREDIT NOTE"},
};

const Layout* find(int docId)
{
    for (const Layout& l : kLayouts)
        if (l.docId == docId) return &l;
    return nullptr;
}

// These control characters are written straight into the lines. Wide puts kWide before its text,
// and the receipt, payment, journal and note writers put kCondOff before their narration or words
// heading.
const QChar kWide(14);       // double width for the rest of the line
const QChar kCondOff(18);    // condensed print off

// The fixed-width pieces of a line.
QString B(int n) { return Spaces(n); }
QString D(int n) { return Replicate(QStringLiteral("-"), n); }
QString L(int w, QString t) { return FitAlign(w, t, AlignLeft); }
QString R(int w, QString t) { return FitAlign(w, t, AlignRight); }
QString C(int w, QString t) { return FitAlign(w, t, AlignCentre); }
QString Amt(double x) { return FormatAmt(x, 0); }
// A double-width text centred in 80 columns: half its length to the left.
QString Wide(const QString& text)
{
    const QString t = PrintableText(text);
    // The text is printed at double width, so t.size() characters take twice as many columns. A
    // 20-character name gets 20 spaces, then spans columns 20 to 60, which centres it in 80.
    return B(40 - static_cast<int>(t.size())) + kWide + t;
}
QString DateText(const db::Value& v)
{
    const QDate d = v.toDate();
    // A null or invalid date prints as empty text rather than a malformed date.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Every text read from the files reaches a line through PrintableText:
// no printer code or line break of a name gets into the print.
QString AccountName(db::Connection& mst, const db::Value& actId)
{
    db::Recordset rs = mst.Query(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {actId});
    // An account missing from ActMst prints as a blank name instead of failing the print.
    return rs.eof() ? QString() : PrintableText(rs.Field(0).toString());
}

// A voucher header read into plain values.
struct Header {
    QString number, date, rmk, chqNo, chqDate, effect;
    double amount = 0;
    db::Value actId, drawnBank, storedAmount;
};

// Reads whatever row rs stands on. DocAmt is kept both as a number, for totals and words, and as
// the raw value, which only the cash withdrawal prints as stored. The narration goes through
// NarrationOneLine, not PrintableText.
Header ReadHeader(db::Recordset& rs)
{
    Header h;
    h.number = PrintableText(rs["DocPref"].toString() + QLatin1Char(' ') + rs["DocNo"].toString());
    h.date = DateText(rs["DocDate"]);
    QString rmk = rs["DocRmk"].toString();
    h.rmk = NarrationOneLine(rmk);
    h.chqNo = PrintableText(rs["ChqNo"].toString());
    h.chqDate = DateText(rs["ChqDate"]);
    // The effect is trimmed so that a padded "1" still matches the comparison in Journal.
    h.effect = rs["ActEffect"].toString().trimmed();
    h.amount = rs["DocAmt"].toDouble();
    h.storedAmount = rs["DocAmt"];
    h.actId = rs["ActId"];
    h.drawnBank = rs["DrawnBank"];
    return h;
}

struct Line {
    QString account, effect;
    double amount = 0;
};

std::vector<Line> ReadLines(db::Connection& trn, db::Connection& mst, long long file1Id)
{
    std::vector<Line> out;
    // Lines come in File2Id order, and each one costs a separate ActMst query for its account
    // name.
    db::Recordset rs = trn.Query(QStringLiteral("SELECT ActId, ActEffect, Amt FROM File2 WHERE File1Id = ? ORDER BY File2Id"), {file1Id});
    while (rs.next()) out.push_back({AccountName(mst, rs["ActId"]), rs["ActEffect"].toString().trimmed(), rs["Amt"].toDouble()});
    return out;
}

QStringList CompanyHeading()
{
    const WorkContext& c = Ctx();
    // The heading is five lines: a blank line, the company name at double width, the two address
    // parts joined by a space, the city line, and another blank line.
    return {QString(),
            Wide(c.strCompName),
            C(80, JoinParts({c.strCompAdd1, c.strCompAdd2}, QStringLiteral(" "))),
            C(80, CompanyCityLine(c.strCompCity, c.strCompPin, c.strCompState, c.strCompCountry, c.strCompPhone, c.strCompPhone2)),
            QString()};
}

QString Words(double amount) { return QStringLiteral("          ") + AmtToWords(amount, 0); }
QString NumberDate(const Header& h) { return QStringLiteral("     No.: ") + h.number + R(50, QStringLiteral(" Date: ") + h.date); }

void CashDeposit(QStringList& out, db::Connection& trn, db::Connection& mst, long long id)
{
    // The inner join drops a deposit that has no File4 rows. Notes are sorted by face value as
    // numbers, highest first, so "1000" comes before "500", which comes before "100"; a text sort
    // would not give this order.
    db::Recordset rs = trn.Query(QStringLiteral("SELECT File1.*, File4.Note AS Note, File4.Nos AS Nos FROM File1, File4 "
                                                "WHERE File1.File1Id = File4.File1Id AND File1.File1Id = ? "
                                                "ORDER BY CAST(File4.Note AS REAL) DESC, File4.File4Id"),
                                 {id});
    // A deposit without rows leaves out empty, and VoucherTextLines then returns no lines.
    if (rs.eof()) return;
    const Header h = ReadHeader(rs);
    out << Wide(QStringLiteral("CASH DEPOSIT")) << D(80) << NumberDate(h)
        << QStringLiteral("     Bank Name: ") + AccountName(mst, h.actId)
        << QStringLiteral("     Account Name: ") + L(45, Ctx().strCompName) + QStringLiteral(" No.") << B(5) + D(72)
        << B(20) + QStringLiteral("           Note") + QStringLiteral("    X") + QStringLiteral("           Nos.") + QStringLiteral("    =") +
               QStringLiteral("         Amount")
        << B(5) + D(72);
    for (; !rs.eof(); rs.MoveNext()) {
        const QString note = rs["Note"].toString();
        const double nos = rs["Nos"].toDouble();
        // A note of "-1" marks coins, and its Nos holds the amount itself, so the count column
        // stays blank. Otherwise the value is Nos times the face value: note "500" with Nos 4
        // gives 2000.
        const bool coins = note.trimmed() == QLatin1String("-1");
        const QString face = coins ? QStringLiteral("Coins") : note;
        const QString count = coins ? QString() : rs["Nos"].toString();
        const double value = coins ? nos : nos * Val(note);
        out << B(20) + R(15, face) + QStringLiteral("    X") + R(15, count) + QStringLiteral("    =") + R(15, Amt(value));
    }
    // The total printed is the header's DocAmt, not the sum of the rows above it.
    out << B(5) + D(72) << R(75, QStringLiteral("Total: ") + Amt(h.amount)) << B(55) + D(22) << QStringLiteral("     Amount In Words: ")
        << Words(h.amount) << QString() << QStringLiteral("     Narration:") << QStringLiteral("          ") + h.rmk
        << B(50) + QStringLiteral("Signature") << D(80);
}

void CashWithdrawal(QStringList& out, const Header& h, db::Connection& mst)
{
    out << Wide(QStringLiteral("CASH WITHDRAWAL")) << D(80) << NumberDate(h)
        << QStringLiteral("     Withdrawal from Bank: ") + AccountName(mst, h.actId) << QStringLiteral("     By Cheque No.: ") + h.chqNo
        << QStringLiteral("     Sum of Rs.: ") << Words(h.amount) << B(55) + D(22)
        << R(75, QStringLiteral("Rs. ") + h.storedAmount.toString()) << B(55) + D(22) << QStringLiteral("     Narration: ")
        << QStringLiteral("          ") + h.rmk << QString() << QString() << B(50) + QStringLiteral("Signature") << D(80);
}

// Receipt and payment: one table of the lines under the header account.
void ReceiptPayment(QStringList& out, int docId, const Header& h, const std::vector<Line>& lines, db::Connection& mst)
{
    const bool receipt = docId == 67;
    // The cheque date appears only beside a cheque number; otherwise that column shows a single
    // space.
    const QString chqDate = h.chqNo.trimmed().isEmpty() ? QStringLiteral(" ") : h.chqDate;
    // find cannot return null here, because VoucherTextLines has already refused unknown ids.
    out << Wide(QString::fromLatin1(find(docId)->title)) << D(80);
    if (receipt) {
        // Only the receipt prints the bank the cheque is drawn on, and it uses narrower cheque
        // columns than the payment.
        out << QStringLiteral("  No.:    ") + L(15, h.number) + R(50, QStringLiteral(" Date: ") + h.date)
            << QStringLiteral("  Received By Account: ") + AccountName(mst, h.actId)
            << QStringLiteral("  Ch.No.: ") + L(13, h.chqNo) + R(18, QStringLiteral("Dated: ") + chqDate) + QStringLiteral(" Drawn On Bank: ") +
                   AccountName(mst, h.drawnBank)
            << B(5) + D(72) << B(10) + QStringLiteral("Sr ") + L(47, QStringLiteral("Received From Account")) + R(15, QStringLiteral("Credit Amount"));
    } else {
        out << QStringLiteral("     No.:    ") + L(15, h.number) + R(50, QStringLiteral(" Date: ") + h.date)
            << QStringLiteral("     Paid By Account: ") + AccountName(mst, h.actId)
            << QStringLiteral("     Ch.No.: ") + L(15, h.chqNo) + R(50, QStringLiteral("Dated: ") + chqDate) << B(5) + D(72)
            << B(10) + QStringLiteral("Sr ") + L(47, QStringLiteral("Paid To")) + R(15, QStringLiteral("Debit Amount"));
    }
    out << B(5) + D(72);
    int sr = 0;
    // Serial numbers start at 1 and follow the File2 order.
    for (const Line& l : lines) out << B(10) + L(3, QString::number(++sr)) + L(47, l.account) + R(15, Amt(l.amount));
    out << B(5) + D(72) << R(75, QStringLiteral("Total: ") + Amt(h.amount)) << B(55) + D(22) << kCondOff + QStringLiteral("     In Words:")
        << Words(h.amount) << QStringLiteral("     Narration: ") << QStringLiteral("          ") + h.rmk << QString() << QString() << QString()
        << (receipt ? QStringLiteral("     Authorised Signatory")
                    : QStringLiteral("     Prepared By         Checked By         Authorised By         Received By"))
        << D(80);
}

void Journal(QStringList& out, const Header& h, const std::vector<Line>& lines, db::Connection& mst)
{
    out << Wide(QStringLiteral("JOURNAL VOUCHER")) << D(80) << NumberDate(h) << QString() << B(5) + D(72)
        << B(7) + QStringLiteral("Sr ") + L(35, QStringLiteral("Account Name")) + R(15, QStringLiteral("Debit Amount")) +
               R(15, QStringLiteral("Credit Amount"))
        << B(5) + D(72);
    const QString head = B(7) + L(3, QStringLiteral("1")) + L(35, AccountName(mst, h.actId));
    // The header account is row 1. It goes in the debit column when its effect is "1" and in the
    // credit column for any other effect.
    out << (h.effect == QLatin1String("1") ? head + R(15, Amt(h.amount)) : head + B(15) + R(15, Amt(h.amount)));
    int sr = 1;
    for (const Line& l : lines) {
        const QString line = B(7) + L(3, QString::number(++sr)) + L(35, l.account);
        // A line with effect "2" goes in the credit column; any other effect goes in the debit
        // column.
        out << (l.effect == QLatin1String("2") ? line + B(15) + R(15, Amt(l.amount)) : line + R(15, Amt(l.amount)));
    }
    // Both column totals print the header's DocAmt, since a balanced journal has equal sides; they
    // are not summed from the rows.
    out << B(5) + D(72) << R(60, QStringLiteral("Total: ") + Amt(h.amount)) + R(15, Amt(h.amount)) << B(38) + D(39)
        << kCondOff + QStringLiteral("     Narration: ") << QStringLiteral("          ") + h.rmk << QString() << QString() << QString()
        << QStringLiteral("     Prepared By          Checked By          Authorised By") << D(80);
}

// Debit and credit notes: a letter to the header account.
void Note(QStringList& out, int docId, const Header& h, const std::vector<Line>& lines, db::Connection& mst)
{
    // The line column is headed the opposite way to the note: credit for a debit note, debit for a
    // credit note. This matches the contra lines that File2 keeps.
    const bool debit = docId == 70;
    out << Wide(QString::fromLatin1(find(docId)->title)) << D(80) << NumberDate(h)
        << QStringLiteral("     To : ") + AccountName(mst, h.actId) << QString()
        << (debit ? QStringLiteral("     Your Account has been debited as follows for the reason")
                  : QStringLiteral("     Your Account has been credited as follows for the reason"))
        << QStringLiteral("     mentioned in narration") << B(5) + D(72)
        << B(10) + QStringLiteral("Sr ") + L(47, QStringLiteral("Account Name")) +
               R(15, debit ? QStringLiteral("Credit Amount") : QStringLiteral("Debit Amount"))
        << B(5) + D(72);
    int sr = 0;
    for (const Line& l : lines) out << B(10) + L(3, QString::number(++sr)) + L(47, l.account) + R(15, Amt(l.amount));
    out << B(5) + D(72) << R(75, QStringLiteral("Total: ") + Amt(h.amount)) << B(55) + D(22)
        << kCondOff + QStringLiteral("     Narration: ") << QStringLiteral("          ") + h.rmk << QString()
        << QStringLiteral("     Please note of this & make appropriate entry into your") << QStringLiteral("     books of account.")
        << QString() << QString() << QString() << QStringLiteral("     For, ") + PrintableText(Ctx().strCompName) << D(80);
}

} // namespace

QString TextLayoutFile(int docId)
{
    const Layout* l = find(docId);
    return l ? QString::fromLatin1(l->file) : QString();
}

QString TextLayoutTitle(int docId)
{
    const Layout* l = find(docId);
    return l ? QString::fromLatin1(l->title) : QString();
}

std::optional<QStringList> VoucherTextLines(db::Connection& trn, db::Connection& mst, int docId, long long file1Id)
{
    // An unknown id returns before any file is read.
    if (!find(docId)) return std::nullopt;
    QStringList body;
    if (docId == 62) {
        CashDeposit(body, trn, mst, file1Id);
    } else {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT * FROM File1 WHERE File1Id = ?"), {file1Id});
        if (rs.eof()) return std::nullopt;
        const Header h = ReadHeader(rs);
        // The header recordset is closed before ReadLines and AccountName run further queries on
        // these connections.
        rs.Close();
        if (docId == 63) {
            CashWithdrawal(body, h, mst);
        } else {
            const std::vector<Line> lines = ReadLines(trn, mst, file1Id);
            if (docId == 69) Journal(body, h, lines, mst);
            else if (docId == 67 || docId == 68) ReceiptPayment(body, docId, h, lines, mst);
            else Note(body, docId, h, lines, mst);
        }
    }
    // This happens only when a cash deposit found no rows; the other types have already returned
    // when File1 has no row.
    if (body.isEmpty()) return std::nullopt;
    return CompanyHeading() + body;
}

bool PrintVoucherText(db::Connection& trn, db::Connection& mst, int docId, long long file1Id)
{
    const std::optional<QStringList> lines = VoucherTextLines(trn, mst, docId, file1Id);
    if (!lines) return false;
    TextPrintFile out(TextLayoutFile(docId));
    if (!out.isOpen()) return false;
    for (const QString& line : *lines) out.WriteLine(line);
    if (!out.Close()) return false;
    // Each step (building the lines, opening, closing, sending) returns false on failure, so a
    // caller cannot tell which step failed.
    return out.Send(QStringLiteral("LPT1"));
}

} // namespace vprint
