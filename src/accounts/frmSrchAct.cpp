/*
 * Account pick list: sets up the shared MasterPickList with this window's name, title, three
 * column captions and two control names, and fills it from acc::ListAccounts().
 */
#include "accounts/frmSrchAct.h"

#include "platform/ui/WindowRegistry.h"

frmSrchAct::frmSrchAct(QWidget* opener)
    : MasterPickList(opener,
                     {QStringLiteral("frmSrchAct"), QStringLiteral("Search Accounts"),
                      {QStringLiteral("Act Name"), QStringLiteral("Code"), QStringLiteral("ActId")},
                      QStringLiteral("txtActName"), QStringLiteral("txtActCode")},
                     acc::ListAccounts())
{
}

REGISTER_WINDOW(frmSrchAct);
