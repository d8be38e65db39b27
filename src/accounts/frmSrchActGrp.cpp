/*
 * Account group pick list: the same shared MasterPickList, given this window's name, title, three
 * column captions and two control names, and filled from acc::ListGroups().
 */
#include "accounts/frmSrchActGrp.h"

#include "platform/ui/WindowRegistry.h"

frmSrchActGrp::frmSrchActGrp(QWidget* opener)
    : MasterPickList(opener,
                     {QStringLiteral("frmSrchActGrp"), QStringLiteral("Search Account Group"),
                      {QStringLiteral("Act Group Name"), QStringLiteral("Code"), QStringLiteral("GrpId")},
                      QStringLiteral("txtGrpName"), QStringLiteral("txtGrpCode")},
                     acc::ListGroups())
{
}

REGISTER_WINDOW(frmSrchActGrp);
