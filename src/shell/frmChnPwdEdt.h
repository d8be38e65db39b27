#pragma once
// Change Edit/Del Password: the company's password for editing and deleting
// saved documents (asked by the edit/delete guard).
#include "shell/frmChangePwd.h"

class frmChnPwdEdt : public PasswordForm {
    Q_OBJECT
public:
    explicit frmChnPwdEdt(QWidget* parent = nullptr);

protected:
    bool oldPasswordMatches() override;
    void refuseOld() override;
    void write() override;
    void saved() override;
};
