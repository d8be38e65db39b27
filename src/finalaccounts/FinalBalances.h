#pragma once
// Every account's balance of a company and year in one pass, as the
// set-based balance routine gives it (opening rows, headers and lines of
// the headers that count), every figure read from one state of the file.
// At the year's end, when the key indexes show that every header counts and
// every line has its header, the lines are summed without looking at their
// headers, while the headers' own amounts are read beside them on a second
// connection proven to read the same state (else on the caller's). Before
// it, the headers that count are read once into a table of their keys and
// each line is checked against it during one grouped scan of the lines,
// instead of joining every line to its header.
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <unordered_map>

namespace finalacc {

using Balances = std::unordered_map<long, double>;

// mode "CL": documents up to and including the date; "OP": before it.
// yearEnd: the year's last day (an invalid date: always the plain routine).
// Reads in one read transaction of trn: the caller's when one is open (a
// builder that reads more than one set of sums opens a db::ReadSnapshot
// first), else one of its own.
Balances AccountBalances(db::Connection& trn, const QString& mode, const QDate& date, int newId, int oldId,
                         const QDate& yearEnd);

} // namespace finalacc
