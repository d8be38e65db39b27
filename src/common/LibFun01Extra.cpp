/*
 * Small helpers for forms and look-ups: text padding, an amount key filter, one character of a
 * company's option string, the default date of a new document and two product look-ups by code
 * range. The default date is taken from the working context's last document date and year bounds.
 * Both code-range look-ups scan products whose extra field 6 is at most the number and return the
 * first whose field 7 is at least it. They differ in connection, error handling and ordering.
 */
#include "common/LibFun01Extra.h"

#include "common/Dates.h"
#include "common/LibFun01.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"

QString PadText(const QString& text, int width, const QString& alignment)
{
    // A negative width is treated as 0, so the result is "".
    if (width < 0) width = 0;
    // Text as long as the width or longer is cut whatever the alignment: "ABCDE" at width 3 gives
    // "ABC".
    if (text.size() >= width) return text.left(width);
    const QString blanks(width - text.size(), QLatin1Char(' '));
    const QString a = alignment.toUpper();
    if (a == QLatin1String("L")) return text + blanks;
    if (a == QLatin1String("R")) return blanks + text;
    return {};
}

int NumericKeyFilter(const QString& text, int keyAscii)
{
    // With "12.5" already in the box a further point returns 0; the text is trimmed first, so
    // surrounding blanks do not count.
    if (keyAscii == 46) return text.trimmed().contains(QLatin1Char('.')) ? 0 : 46;
    if ((keyAscii >= '0' && keyAscii <= '9') || (keyAscii >= 0 && keyAscii <= 26)) return keyAscii;
    return 0;
}

QString GetCompOptionChar(int newId, int position, db::Connection& cnSys)
{
    try {
        db::Recordset rs = cnSys.Query(QStringLiteral("Select * from NewMst where NewId = ?"), {newId});
        // The missing-company case is tested before the position, so it gives "E" even for a
        // position other than 8 or 9.
        if (rs.eof()) {
            MsgBox(QStringLiteral("The requested company information can not be retrieved. (LibFun01/20)"), vb::Critical,
                   QStringLiteral("Internal working error"));
            return QStringLiteral("E");
        }
        if (position != 8 && position != 9) return {};
        // Positions are 1-based, so position 8 reads index 7; a shorter string gives "".
        return rs["NewRes1"].toString().mid(position - 1, 1);
    } catch (const db::Error& e) {
        ShowLibraryInfo(QStringLiteral("(01/20) "), e);
        return {};
    }
}

QDate FitToFinYr2(const QDate& firstDay, const QDate& lastDay, const QDate& d)
{
    return FitToFinYr(firstDay, lastDay, d);
}

QDate DefaultDocDate()
{
    const WorkContext& c = Ctx();
    // An invalid date, such as an unset last document date, counts as outside the year.
    const auto inYear = [&](const QDate& d) { return d.isValid() && !(d < c.OldFrDt) && !(c.OldToDt < d); };
    const QDate today = QDate::currentDate();
    if (inYear(c.dtLastDocDate)) return c.dtLastDocDate;
    if (inYear(today)) return today;
    // Today before the year gives the year's first day; today after it gives the last day.
    return today < c.OldFrDt ? c.OldFrDt : c.OldToDt;
}

int SplitAmountStub(double amount)
{
    const QString whole = QString::number(amount, 'f', 2);
    const int point = whole.indexOf(QLatin1Char('.'));
    const QString intPart = whole.left(point);
    const QString fracPart = whole.mid(point + 1);
    int digits = 0;
    for (const QChar ch : whole)
        if (ch.isDigit()) ++digits;
    (void)intPart;
    (void)fracPart;
    (void)digits;
    return 0;
}

QString GetPrdFld1Val(long long prdId)
{
    // Through the ConnPtr overload, a masters connection that is not open shows the library box
    // instead of throwing.
    return GetValue(Ctx().cnMst, QStringLiteral("Select PrdFldVal from PrdDetFld where PrdId = ? And PrdFldId = 1"), {prdId})
        .toString();
}

long long GetPrdByCodeRange(long long number)
{
    const db::ConnPtr cn = Ctx().cnMst;
    // Unlike the second form, the closed connection and any query error reach the caller.
    if (!cn) throw db::Error(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    db::Recordset rs = cn->Query(
        QStringLiteral("Select * from PrdDetFld where PrdFldId = 6 and val(PrdFldVal) <= ? order by PrdId, PrdFldId"), {number});
    while (!rs.eof()) {
        // Example: number 150 and product 4 with fields 6 = 100 and 7 = 199 gives 4.
        const long long id = GetValue(*cn, QStringLiteral("Select PrdId from PrdDetFld where PrdFldId = 7 and val(PrdFldVal) >= ? and PrdId = ?"),
                                      {number, rs["PrdId"]})
                                 .toLongLong();
        if (id != 0) return id;
        rs.MoveNext();
    }
    return 0;
}

double GetPrdByCodeRange2(const QString&, long long number, db::Connection& cn)
{
    const QString tag = QStringLiteral("(01/19) ");
    try {
        // No ORDER BY here, so among overlapping ranges the first row the database returns wins.
        db::Recordset rs = cn.Query(QStringLiteral("Select * From PrdDetFld where PrdFldId = 6 and val(PrdFldVal) <= ?"), {number});
        while (!rs.eof()) {
            db::Recordset top = cn.Query(QStringLiteral("Select * From PrdDetFld where PrdFldId = 7 And PrdId = ?"), {rs["PrdId"]});
            while (!top.eof()) {
                // A product's field 7 may have several rows; the first one at or above the number
                // decides.
                if (db::Val(top["PrdFldVal"].toString()) >= static_cast<double>(number)) return top["PrdId"].toDouble();
                top.MoveNext();
            }
            rs.MoveNext();
        }
    } catch (const db::Error& e) {
        // The error is shown and execution falls through to the 0 below.
        ShowLibraryInfo(tag, e);
    }
    return 0;
}
