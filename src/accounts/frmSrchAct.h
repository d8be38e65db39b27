#pragma once
// Pick list of accounts: writes the chosen id into the opener's lblId.
#include "accounts/ui_MasterPickList.h"

class frmSrchAct : public MasterPickList {
    Q_OBJECT
public:
    explicit frmSrchAct(QWidget* opener = nullptr);
};
