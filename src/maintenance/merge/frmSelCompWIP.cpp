/*
 * Company-and-year picker for the merge source. OpenConnection opens the system database found in
 * the given folder, Companies lists its companies and years for the CompanyYearTree base, and
 * Choose stores the picked ids in the shared work context and closes the window. After a failed
 * open cn_ is empty, so Companies returns an empty list.
 */
#include "maintenance/merge/frmSelCompWIP.h"

#include "maintenance/merge/MergeSource.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/ShellUi.h"
#include "shell/WorkContext.h"

REGISTER_WINDOW(frmSelCompWIP);

frmSelCompWIP::frmSelCompWIP(QWidget* parent) : CompanyYearTree(parent)
{
    setObjectName(QStringLiteral("frmSelCompWIP"));
    setWindowTitle(QStringLiteral("Select Company & Financial Year"));
}

bool frmSelCompWIP::OpenConnection(const QString& StrPath)
{
    path_ = merge::SystemDbIn(StrPath);
    try {
        cn_ = merge::OpenSourceFile(path_);
    } catch (const db::Error& e) {
        cn_.reset();
        MsgBox(e.message(), vb::Critical, QStringLiteral("Validation Message"));
        return false;
    }
    return true;
}

QList<CompanyEntry> frmSelCompWIP::Companies() const
{
    if (!cn_) return {};
    try {
        return ListCompaniesAndYears(*cn_);
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Critical, QStringLiteral("Validation Message"));
    }
    return {};
}

QString frmSelCompWIP::CompanyText(int, const QString& name) const { return name; }

void frmSelCompWIP::Choose(int newId, int oldId, QTreeWidgetItem*)
{
    Ctx().intSrcNewId = newId;
    Ctx().intSrcOldId = oldId;
    shellui::CloseWindow(this);
}
