/*
 * Date helpers for the current financial year from Ctx (OldFrDt to OldToDt). inside tests the
 * range, CapToYrEnd and FitToFinYr pull a date into it, and IsInFinYr tells the user when a date
 * falls outside.
 */
#include "common/Dates.h"

#include "platform/msg/MsgBox.h"
#include "platform/context/WorkContext.h"

namespace {
// Both ends count as inside, and an invalid date is never inside.
bool inside(const QDate& d, const QDate& first, const QDate& last)
{
    return d.isValid() && !(d < first) && !(last < d);
}
} // namespace

int DaysInMonth(int month, int year)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2: return QDate::isLeapYear(year) ? 29 : 28;
    // A month outside 1 to 12 gives 0 days.
    default: return 0;
    }
}

QDate CapToYrEnd(const QDate& d)
{
    const WorkContext& c = Ctx();
    // Any date outside the year becomes the year's last day, including one before the year starts.
    return inside(d, c.OldFrDt, c.OldToDt) ? d : c.OldToDt;
}

bool IsDateInFinYr(const QDate& d)
{
    return inside(d, Ctx().OldFrDt, Ctx().OldToDt);
}

bool IsInFinYr(const QDate& d)
{
    if (IsDateInFinYr(d)) return true;
    MsgBox(QStringLiteral("Date is out of financial year"), vb::Information, QStringLiteral("Validation Message"));
    return false;
}

QDate FitToFinYr(const QDate& firstDay, const QDate& lastDay, const QDate& d)
{
    // An invalid date is handled like an early one: the message is shown and firstDay is returned.
    if (!d.isValid() || d < firstDay) {
        MsgBox(QStringLiteral("Date is ealier than the selected financial year. ")
                   + firstDay.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" will be assigned."),
               vb::Information, QStringLiteral("Validation message"));
        return firstDay;
    }
    if (lastDay < d) {
        MsgBox(QStringLiteral("Date is after the selected financial year. ")
                   + lastDay.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" will be assigned."),
               vb::Information, QStringLiteral("Validation message"));
        return lastDay;
    }
    return d;
}
