#pragma once
// Opening the voucher behind a ledger line. The voucher windows install the
// real opener (OpenSrcDoc); without one, the voucher id is handed over in
// lngOpenTrnId and the entry window of the voucher kind is opened when it
// is built. A line without a voucher (id 0) opens nothing.
#include <functional>

namespace books {

using VoucherOpener = std::function<void(long trnId, int docId)>;
void SetVoucherOpener(VoucherOpener opener);
void OpenLedgerVoucher(long trnId, int docId);

} // namespace books
