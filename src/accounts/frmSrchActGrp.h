#pragma once
// Pick list of account groups: writes the chosen id into the opener's lblId.
#include "accounts/ui_MasterPickList.h"

class frmSrchActGrp : public MasterPickList {
    Q_OBJECT
public:
    explicit frmSrchActGrp(QWidget* opener = nullptr);
};
