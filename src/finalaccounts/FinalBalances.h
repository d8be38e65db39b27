#pragma once
// Every account's balance of a company and year in one pass, as the
// set-based balance routine gives it (opening rows, headers and lines of
// the headers that count). At the year's end, when the key indexes show
// that every header counts and every line has its header, the lines are
// summed without looking at their headers, while the headers' own amounts
// are read beside them on a second connection (on the caller's connection
// when a transaction is open there). Before it, the headers that count are
// read once into a table of their keys and each line is checked against it
// during one grouped scan of the lines, instead of joining every line to
// its header.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <unordered_map>

namespace finalacc {

using Balances = std::unordered_map<long, double>;

// mode "CL": documents up to and including the date; "OP": before it.
// yearEnd: the year's last day (an invalid date: always the plain routine).
Balances AccountBalances(db::Connection& trn, const QString& mode, const QDate& date, int newId, int oldId,
                         const QDate& yearEnd);

} // namespace finalacc
