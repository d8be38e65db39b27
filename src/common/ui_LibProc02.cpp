/*
 * Opens the form of a source document for a look-up. OpenSrcDoc chooses between vouchers and other
 * documents and stores the transaction id to show in the shared context field lngOpenTrnId. The
 * form is then picked from the DocId of the File1 row through VoucherFormName. showForm opens it
 * and always resets lngOpenTrnId to 0, so the id has to be set before the form is opened.
 */
#include "common/LibProc02.h"

#include "common/LibFun01.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/WindowRegistry.h"

namespace {

int voucherDocId(long file1Id, db::Connection& conn)
{
    return static_cast<int>(db::Val(GetValue(conn, QStringLiteral("SELECT DocId FROM File1 WHERE File1Id = ?"), {file1Id}).toString()));
}

// A drill-down is a look-up: a user without the right to the voucher's own
// menu item sees the voucher but cannot change it.
void showForm(const QString& name)
{
    const long trnId = Ctx().lngOpenTrnId;
    // An empty name (a DocId with no form) or an unregistered name opens nothing, yet lngOpenTrnId
    // is still cleared below.
    if (!name.isEmpty() && kit::IsRegistered(name)) {
        QWidget* open = kit::FindOpen(name);
        QWidget* w = kit::OpenWindow(name, kit::Route::LookUp);
        // A window open already does not load again: it is asked to show the
        // voucher itself.
        if (w && w == open && trnId >= 1) QMetaObject::invokeMethod(w, "ShowLookedUp", Q_ARG(qlonglong, static_cast<qlonglong>(trnId)));
    }
    Ctx().lngOpenTrnId = 0;
}

} // namespace

QString VoucherFormName(int docId)
{
    // A document id without a case gives an empty name, which showForm ignores.
    switch (docId) {
    case 62: return QStringLiteral("frmCashDep");
    case 63: return QStringLiteral("frmCashWi");
    case 67: case 136: return QStringLiteral("frmRecVchrWP");
    case 68: return QStringLiteral("frmPayVchrWP");
    case 69: case 138: case 139: return QStringLiteral("frmJVWP");
    case 70: case 137: return QStringLiteral("frmJVDbtWP");
    case 71: return QStringLiteral("frmJVCdtWP");
    default: return {};
    }
}

void OpenSrcDoc(long trnId, int docId, db::Connection& conn, db::Connection* /*conn2*/)
{
    const bool voucher = docId == 15 || docId == 16 || (docId >= 62 && docId <= 71) || (docId >= 136 && docId <= 139) ||
                         docId == 160;
    if (voucher) {
        Ctx().lngOpenTrnId = trnId;
        OpenVoucherForm(trnId, conn);
        return;
    }
    // For other documents, the id to show is the linked MdlFrTrnId from MdlsDefM. With no link,
    // lngOpenTrnId is cleared and nothing opens.
    const db::Value src = GetValue(conn, QStringLiteral("SELECT MdlFrTrnId FROM MdlsDefM WHERE EngnFrTrnId = ? AND EngnId = 1"),
                                   {trnId});
    if (src.isNull() || src.toString().isEmpty()) {
        Ctx().lngOpenTrnId = 0;
        return;
    }
    Ctx().lngOpenTrnId = static_cast<long>(src.toLongLong());
    OpenBillForm(trnId, conn);
}

void OpenVoucherForm(long file1Id, db::Connection& conn)
{
    showForm(VoucherFormName(voucherDocId(file1Id, conn)));
}

void OpenBillForm(long file1Id, db::Connection& conn)
{
    int docId = 0;
    try {
        db::Recordset rs = conn.Query(QStringLiteral("SELECT DocId FROM File1 WHERE File1Id = ?"), {file1Id});
        // A failing query is reported in a message box and leaves docId at 0, which has no form.
        if (!rs.eof()) docId = static_cast<int>(db::Val(rs.Field(0).toString()));
    } catch (const db::Error& e) {
        MsgBox(QStringLiteral("(Opening document) ") + e.message() + QLatin1Char(' ') + QString::number(e.code()) +
                   QStringLiteral(" SQLite"),
               vb::Information, QStringLiteral("Information message"));
    }
    showForm(VoucherFormName(docId));
}
