/*
 * Checks the figures typed into a trade bill against the bounds declared beside these functions.
 * Each check returns an empty string or the message to show. TypedFigureFailure runs them in a
 * fixed order: bill number, due days, the span from the bill's date to its due date, every line
 * amount, then the gross and net totals. It stops at the first failure and packs it with the
 * control to focus and, for a line, its grid row.
 */
#include "sales/TypedFigures.h"

#include "platform/db/Value.h"
#include "platform/msg/MsgBox.h"

#include <cmath>

namespace sales {

namespace {

// Only the ASCII digits 0 to 9 count, so a sign, a space, a decimal point or an exponent refuses
// the text. Empty text is refused too.
bool allDigits(const QString& t)
{
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A row of -1 names no grid row: the failure is of a box or of the whole grid.
BillCheckFailure fail(const QString& message, const QString& focus, int row = -1)
{
    return {message, QStringLiteral("Validation Message"), vb::Exclamation, focus, row};
}

} // namespace

QString DocNoProblem(const QString& text)
{
    // The length test keeps toLongLong within range. "00000001" (eight places, value 1) passes,
    // while "000000001" is refused by its length although its value is 1.
    const QString t = text.trimmed();
    // Digits only: "1e19" or "1.5" would be read as another number or overflow.
    if (!allDigits(t) || t.size() > 8 || t.toLongLong() < 1 || t.toLongLong() > kMaxDocNo)
        return QStringLiteral("Bill No. must be a whole number from 1 to %1.").arg(kMaxDocNo);
    return {};
}

QString DueDaysProblem(const QString& text)
{
    const QString t = text.trimmed();
    // An empty box means no due days and is accepted.
    if (t.isEmpty()) return {};
    // "0" and "999" pass. "1000" fails on its length, and "-5" or "7.5" fail as non-digits.
    if (!allDigits(t) || t.size() > 3 || t.toInt() > kMaxDueDays)
        return QStringLiteral("Due Days must be a whole number from 0 to %1.").arg(kMaxDueDays);
    return {};
}

QString FigureProblem(const QString& text)
{
    // std::isfinite turns away infinity and NaN. The bound is on the absolute value, so
    // -999999999.99 passes and 1000000000 fails.
    const double v = db::Val(text);
    if (std::isfinite(v) && std::fabs(v) <= kMaxFigure) return {};
    return QStringLiteral("The figure %1 is too large: a quantity, rate or amount may be at most %2.")
        .arg(text.trimmed(), QString::number(kMaxFigure, 'f', 2));
}

std::optional<BillCheckFailure> TypedFigureFailure(const BillCheckInput& in, const QString& dueDays, const QString& docNoBox,
                                                   const QString& dueDaysBox)
{
    if (const QString p = DocNoProblem(in.docNo); !p.isEmpty()) return fail(p, docNoBox);
    if (const QString p = DueDaysProblem(dueDays); !p.isEmpty()) return fail(p, dueDaysBox);
    // A due date picked before the bill's date or too far after it.
    if (in.date.isValid() && in.dueDate.isValid()) {
        // A negative span means the due date lies before the bill's date. For example, bill 1
        // April and due 31 March give -1 and fail with the due-days message. A span of 1000 days
        // fails as well.
        const qint64 days = in.date.daysTo(in.dueDate);
        if (days < 0 || days > kMaxDueDays)
            return fail(QStringLiteral("Due Days must be a whole number from 0 to %1.").arg(kMaxDueDays), dueDaysBox);
    }
    // The row named is the line's index plus one, because the grid's row 0 holds the captions.
    for (size_t i = 0; i < in.lines.size(); ++i)
        if (const QString p = FigureProblem(in.lines[i].amount); !p.isEmpty()) return fail(p, QStringLiteral("Fg"), static_cast<int>(i) + 1);
    // The totals are held to the same bound as a figure but get a message of their own, and the
    // failure focuses the grid with no row.
    for (const QString& total : {in.gross, in.net})
        if (!FigureProblem(total).isEmpty())
            return fail(QStringLiteral("The bill's total %1 is too large: a bill may come to at most %2.")
                            .arg(total.trimmed(), QString::number(kMaxFigure, 'f', 2)),
                        QStringLiteral("Fg"));
    return std::nullopt;
}

} // namespace sales
