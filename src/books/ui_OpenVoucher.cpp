#include "books/ui_OpenVoucher.h"

#include "platform/ui/WindowRegistry.h"
#include "shell/WorkContext.h"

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
    QString window;
    switch (docId) {
    case 15: case 67: window = QStringLiteral("frmRecVchrWP"); break;
    case 16: case 68: window = QStringLiteral("frmPayVchrWP"); break;
    case 64: case 69: window = QStringLiteral("frmJVWP"); break;
    default: return;
    }
    if (!kit::IsRegistered(window)) return;
    Ctx().lngOpenTrnId = trnId;
    kit::OpenWindow(window);
}

} // namespace books
