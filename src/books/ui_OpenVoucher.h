#pragma once
// Opening the voucher behind a ledger line: OpenSrcDoc on the shared second
// year connection. Tests may put another opener in its place. A line
// without a voucher (id 0) opens nothing.
#include <functional>

namespace books {

using VoucherOpener = std::function<void(long trnId, int docId)>;
// Replaces the opener (an empty one puts OpenSrcDoc back).
void SetVoucherOpener(VoucherOpener opener);
void OpenLedgerVoucher(long trnId, int docId);

} // namespace books
