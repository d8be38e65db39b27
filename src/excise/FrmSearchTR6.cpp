/*
 * Opens the voucher search on lngSrchId and zeroes it, so a cancel leaves 0.
 */
#include "excise/FrmSearchTR6.h"

#include "platform/context/WorkContext.h"

FrmSearchTR6::FrmSearchTR6(QWidget* parent) : frmSearchVchrWP(&Ctx().lngSrchId, parent)
{
    setObjectName(QStringLiteral("FrmSearchTR6"));
    silentWhenEmpty_ = true;
    Ctx().lngSrchId = 0;
}
