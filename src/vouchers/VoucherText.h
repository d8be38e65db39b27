#pragma once
// Text-mode voucher prints: one 80-column layout per voucher type for the
// text printer, written into a text print file and sent raw to the
// default printer. Every voucher fits one page; the only control
// characters are 14 (double width for the rest of the line) and 18
// (condensed off).
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vprint {

// The text print file of a voucher type ("RptJVWP.txt" for 69); "" for a
// document id without a layout.
QString TextLayoutFile(int docId);
// The title printed under the company heading ("JOURNAL VOUCHER").
QString TextLayoutTitle(int docId);

// The lines of the voucher's layout, company heading first. No value when
// the voucher does not exist (a cash deposit also needs a denomination
// row) or the document id has no layout. A database failure throws
// db::Error.
std::optional<QStringList> VoucherTextLines(db::Connection& trn, db::Connection& mst, int docId, long long file1Id);

// Writes the voucher's layout into its text print file (made anew) and
// sends it raw to the default printer. True when it went to the printer;
// false when there was nothing to print or the file could not be written
// or sent (those failures have been shown). A database failure throws
// db::Error before anything is sent.
bool PrintVoucherText(db::Connection& trn, db::Connection& mst, int docId, long long file1Id);

} // namespace vprint
