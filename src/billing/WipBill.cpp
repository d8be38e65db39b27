/*
 * Reads a saved document (an SP row with its SPDet lines) and lays it out as fixed-column plain
 * text for a form that carries the removal date and time, the duty line under rule B and an excise
 * footer. ReadDoc gathers the figures from the year file in one read snapshot, taking names,
 * product texts, pack types, the party's address and the nature of removal from the masters file.
 * Lines then turns the Doc into text without touching the database. The layout is unpaged: a
 * 23-line header, a body padded to 21 lines plus the assessable total, and a 23-line footer,
 * framed by the caller's top and bottom margins.
 */
#include "billing/WipBill.h"

#include "common/Amounts.h"
#include "common/TextLayout.h"

#include <algorithm>

namespace wipbill {
namespace {

QString B(int n) { return Spaces(n); }
QString L(int w, const QString& t) { return FitLeft(w, t); }
QString R(int w, const QString& t) { return FitRight(w, t); }
QString Amt(double x) { return FormatAmt(x); }

// An invalid or Null date gives an empty text. Only the issue date is read with the dd/MM/yyyy
// format.
QString dateText(const db::Value& v, const QString& format = QStringLiteral("dd-MM-yyyy"))
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(format) : QString();
}

// Only the stored codes "1" and "2", after trimming spaces, have a caption; any other value,
// including empty, prints nothing.
QString freightKind(const QString& type)
{
    const QString t = type.trimmed();
    return t == QLatin1String("1") ? QStringLiteral("To Pay") : t == QLatin1String("2") ? QStringLiteral("Paid") : QString();
}

// Prints up to 15 significant digits with no trailing zeros, so 12.5 prints "12.5" and 3 prints
// "3".
QString plain(double v) { return QString::number(v, 'g', 15); }

// Always returns seven lines. Without an address row the party columns are dropped, but the
// right-hand fields keep their columns: 3 + 40 + 7 = 50 spaces put DC No at column 50 either way,
// and 3 + 40 + 29 = 72 places the dispatch and vehicle fields. The empty seventh line keeps the
// header's height.
QStringList partyBlock(const Doc& d)
{
    const QString disp = d.dispThrough.left(15);
    if (d.address) {
        const PartyAddress& a = *d.address;
        return {B(3) + L(40, d.partyName) + B(7) + L(12, d.dcNo) + B(10) + d.dcDate,
                B(3) + L(40, a.add1) + B(7) + L(12, d.poNo) + B(10) + d.poDate,
                B(3) + L(40, a.add2) + B(29) + L(15, disp),
                B(3) + L(40, a.add3) + B(29) + L(15, d.vehNo),
                B(3) + L(40, a.city + QStringLiteral(" - ") + a.pin) + B(17) + L(10, freightKind(d.freightType)),
                B(76) + d.natOfRmv,
                B(15) + L(40, a.eccNo)};
    }
    return {B(50) + L(12, d.dcNo) + B(10) + d.dcDate,
            B(50) + L(12, d.poNo) + B(10) + d.poDate,
            B(72) + L(15, disp),
            B(72) + L(15, d.vehNo),
            B(60) + L(10, freightKind(d.freightType)),
            B(76) + d.natOfRmv,
            QString()};
}

} // namespace

// Returns no value only when the SP row is gone. A missing product, pack, party, address or
// nature-of-removal row just leaves those texts empty.
std::optional<Doc> ReadDoc(db::Connection& trn, db::Connection& mst, long long spId)
{
    // One snapshot covers the whole function, so the SP row and its SPDet lines are read
    // consistently.
    db::ReadSnapshot snap(trn);
    Doc d;
    long long party = 0, natRmv = 0;
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT * FROM SP WHERE SPId = ?"), {spId});
        if (rs.eof()) return std::nullopt;
        auto s = [&rs](const char* c) { return rs[c].toString(); };
        auto n = [&rs](const char* c) { return rs[c].toDouble(); };
        d.remvDate = dateText(rs["RemvDate"]);
        d.remvTime = s("RemvTime");
        d.pref = s("DocPref");
        d.no = s("DocNo");
        d.date = dateText(rs["DocDate"]);
        d.dcNo = s("DcNo");
        d.dcDate = dateText(rs["DcDate"]);
        d.poNo = s("PONo");
        d.poDate = dateText(rs["PODate"]);
        d.dispThrough = s("DispThrough");
        d.vehNo = s("VehNo");
        d.freightType = s("FreightType");
        d.issDate = dateText(rs["IssDate"], QStringLiteral("dd/MM/yyyy"));
        d.issTime = s("IssTime");
        d.discVal = n("DiscVal");
        d.packChrgVal = n("PackChrgVal");
        d.excVal = n("ExcVal");
        d.etVal = n("ETVal");
        d.sTaxVal = n("STaxVal");
        d.surVal = n("SurVal");
        d.totVal = n("TOTVal");
        d.addOthVal = n("AddOthVal");
        d.roundUp = n("RoundUp");
        party = rs["Act1Id"].toLongLong();
        natRmv = rs["NatRmvId"].toLongLong();
    }
    {
        db::Recordset rs = trn.Query(QStringLiteral("SELECT SrNo, PrdId, Qty, Rate, Disc1Val, ArtNo, PackId, PrdExt5 FROM SPDet WHERE SPId = ? "
                                                    "ORDER BY SPDetId"),
                                     {spId});
        while (rs.next()) {
            Line l;
            l.srNo = rs["SrNo"].toString();
            l.qty = rs["Qty"].toDouble();
            l.rate = rs["Rate"].toDouble();
            l.disc = rs["Disc1Val"].toDouble();
            // A Null ArtNo stays empty instead of printing 0.
            l.artNo = rs["ArtNo"].isNull() ? QString() : plain(rs["ArtNo"].toDouble());
            const long long prd = rs["PrdId"].toLongLong(), pack = rs["PackId"].toLongLong();
            const QString ext5 = rs["PrdExt5"].toString();
            {
                db::Recordset p = mst.Query(QStringLiteral("SELECT PrdName, PrdSpec, PrdCode FROM PrdMst WHERE PrdId = ?"), {prd});
                if (!p.eof()) {
                    // The description reads "Name(Spec  Ext5)", with two spaces before the line's
                    // PrdExt5. Lines cuts it into 24-character pieces.
                    l.description = p["PrdName"].toString() + QLatin1Char('(') + p["PrdSpec"].toString() + QStringLiteral("  ") + ext5 +
                                    QLatin1Char(')');
                    l.prdCode = p["PrdCode"].toString();
                }
            }
            db::Recordset k = mst.Query(QStringLiteral("SELECT PackType FROM PackMst WHERE TypeId = ?"), {pack});
            if (!k.eof()) l.packType = k["PackType"].toString();
            d.lines.push_back(l);
        }
    }
    {
        db::Recordset rs = mst.Query(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {party});
        if (!rs.eof()) d.partyName = rs["ActName"].toString();
    }
    {
        // Only the party's first ActDet row, by rowid, is used.
        db::Recordset rs = mst.Query(QStringLiteral("SELECT MAdd1, MAdd2, MAdd3, MCity, MPin, EccNo FROM ActDet WHERE ActId = ? ORDER BY rowid LIMIT 1"),
                                     {party});
        if (!rs.eof())
            d.address = PartyAddress{rs["MAdd1"].toString(), rs["MAdd2"].toString(), rs["MAdd3"].toString(),
                                     rs["MCity"].toString(), rs["MPin"].toString(), rs["EccNo"].toString()};
    }
    {
        db::Recordset rs = mst.Query(QStringLiteral("SELECT NatOfRmv FROM NatRmvMst WHERE NatRmvId = ?"), {natRmv});
        if (!rs.eof()) d.natOfRmv = rs["NatOfRmv"].toString();
    }
    return d;
}

QStringList Lines(const Doc& d, int topMargin, int bottomMargin)
{
    QStringList out;
    for (int i = 0; i < topMargin; ++i) out << QString();
    // Header.
    out << B(73) + d.remvDate << B(73) + d.remvTime;
    for (int i = 3; i <= 7; ++i) out << QString();
    out << B(73) + d.pref + d.no << B(38) + L(35, QStringLiteral("DUTY PAYABLE UNDER RULE B")) + d.date;
    for (int i = 10; i <= 13; ++i) out << QString();
    out << partyBlock(d);
    for (int i = 21; i <= 23; ++i) out << QString();

    // Body: every line, then blank lines up to the 22nd and the assessable total.
    double total = 0;
    // counter is the next body line's number, starting at 1. Each item adds one line plus one per
    // continuation, and padding stops before 22, which gives 21 body lines. Two items, one with a
    // 30-character description, reach 4, so 18 blank lines follow. A longer body gets no padding
    // and pushes the footer down.
    int counter = 1;
    for (const Line& l : d.lines) {
        total += l.amount();
        out << B(3) + L(5, l.srNo) + B(1) + L(24, l.description.left(24)) + B(2) + L(10, l.prdCode.left(10)) + B(1) +
                   L(10, l.artNo.left(10) + QLatin1Char(' ') + l.packType) + B(1) + R(6, plain(l.qty) + QLatin1Char(' ')) + B(1) +
                   R(7, Amt(l.rate)) + B(1) + R(15, Amt(l.amount()));
        // Continuations start at column 9, which is 3 + 5 + 1, under the description column.
        for (qsizetype at = 24; at < l.description.size(); at += 24) {
            out << B(9) + L(24, l.description.mid(at, 24));
            ++counter;
        }
        ++counter;
    }
    for (; counter < 22; ++counter) out << QString();
    out << B(10) + QStringLiteral("TOTAL ASS VALUE FOR EXCISE DUTY : ") + Amt(total);

    // Footer.
    const double duty = d.excVal + d.etVal;
    // Worked example: total 1000, DiscVal 50, PackChrgVal 20, ExcVal 100 and ETVal 2 give 1072.
    // With STaxVal 40 and the other charges 0, net is 1112.
    const double s = total - d.discVal + d.packChrgVal + d.excVal + d.etVal;
    const double net = s + d.sTaxVal + d.surVal + d.totVal + d.addOthVal + d.roundUp;
    // One row prints STaxVal, or AddOthVal when the sales tax is zero. Both are added into net
    // either way.
    out << QString() << B(20) + L(43, AmtToWords(duty, 0)) << B(20) + Amt(duty)
        << B(57) + L(14, QStringLiteral("Pack. Charges")) + R(14, Amt(d.packChrgVal)) << B(70) + R(15, Amt(total))
        << B(70) + R(15, Amt(d.excVal)) << B(57) + L(14, QStringLiteral("Edu. cess.")) + R(14, Amt(d.etVal)) << B(70) + R(15, Amt(s))
        << QString() << B(70) + R(15, Amt(d.sTaxVal != 0 ? d.sTaxVal : d.addOthVal)) << B(70) + R(15, Amt(d.totVal))
        << B(70) + R(15, Amt(d.surVal)) << QString() << B(70) + R(15, Amt(net)) << B(22) + L(65, AmtToWords(net, 0));
    for (int i = 16; i <= 20; ++i) out << QString();
    out << B(30) + d.issDate + QStringLiteral("   ") + d.issTime << QString()
        << B(25) + QStringLiteral("CHECKED BY             RECEIVED BY");
    for (int i = 0; i < bottomMargin; ++i) out << QString();
    return out;
}

} // namespace wipbill
