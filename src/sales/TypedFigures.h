#pragma once
// Bounds on the figures a person types into the trade windows (sales and
// purchase invoices): a figure beyond them is refused with its message
// before anything is saved, so that no number overflows its conversion, no
// due date runs off the calendar and no total is cut in its box.
#include "sales/BillChecks.h"

#include <QString>
#include <optional>

namespace sales {

constexpr long long kMaxDocNo = 99999999;        // the eight places of the number box
constexpr int kMaxDueDays = 999;
constexpr double kMaxFigure = 999999999.99;      // the widest amount a total box shows whole

// Empty when the text is a number the box can hold; else the message.
QString DocNoProblem(const QString& text);       // a whole number from 1 to kMaxDocNo
QString DueDaysProblem(const QString& text);     // empty, or a whole number from 0 to kMaxDueDays
QString FigureProblem(const QString& text);      // a quantity, rate or amount typed into a cell or box

// The bill as the window shows it: its number, due days, every line
// amount and the totals. The first figure out of bounds fails, naming the
// control that takes the focus (and the grid row of a line).
std::optional<BillCheckFailure> TypedFigureFailure(const BillCheckInput& in, const QString& dueDays, const QString& docNoBox,
                                                   const QString& dueDaysBox);

} // namespace sales
