#pragma once
// "Search for Voucher" of the TR-6 window: the challans (intRptDocId) of
// the year; the choice comes back in lngSrchId (0 when cancelled). An
// empty year leaves the list and Ok disabled without a message.
#include "vouchers/frmSearchVchrWP.h"

class FrmSearchTR6 : public frmSearchVchrWP {
    Q_OBJECT
public:
    explicit FrmSearchTR6(QWidget* parent = nullptr);
};
