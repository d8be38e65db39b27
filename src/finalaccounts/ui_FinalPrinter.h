#pragma once
// A trial balance or schedule run drawn through the window-mode printer:
// company heading, title with the date, particulars with debit and credit
// columns, group totals and the run's total.
#include "platform/db/Connection.h"
#include "platform/print/WindowPrinter.h"

#include <QDate>

namespace finalacc {
bool PrintBalanceOnPrinter(printers::WindowPrinter& pr, db::Connection& work, db::Connection& mst, long long runId,
                           const QDate& asOn);
}
