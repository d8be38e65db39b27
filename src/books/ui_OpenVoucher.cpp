/*
 * Opens the source document of a ledger line through an installed opener, which a function-local
 * static keeps for the rest of the program. When no opener is set, it calls OpenSrcDoc on the
 * context's second transaction connection instead. It does nothing when neither id is positive or
 * when that connection is missing.
 */
#include "books/ui_OpenVoucher.h"

#include "common/LibProc02.h"
#include "platform/context/WorkContext.h"

namespace books {

namespace {
VoucherOpener& opener()
{
    static VoucherOpener o;
    return o;
}
} // namespace

void SetVoucherOpener(VoucherOpener o) { opener() = std::move(o); }

void OpenLedgerVoucher(long trnId, int docId)
{
    if (trnId <= 0 && docId <= 0) return;
    if (opener()) return opener()(trnId, docId);
    const WorkContext& c = Ctx();
    if (!c.cnTrn2) return;
    OpenSrcDoc(trnId, docId, *c.cnTrn2, c.cnMst.get());
}

} // namespace books
