#pragma once
// Change Password: the logged-in user changes his own password, the super
// user "su" the super user's. frmChnPwdEdt shares the layout.
#include "platform/db/Connection.h"

#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;

// The layout both password windows share: user name, old, new and confirm.
class PasswordForm : public QWidget {
public:
    PasswordForm(const char* name, const char* caption, int passwordLength);

    QLineEdit* txtUsrName = nullptr;
    QLineEdit* txtOldPass = nullptr;
    QLineEdit* txtNewPass = nullptr;
    QLineEdit* txtConPass = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    // Load refuses when nobody has logged in (the window then closes).
    bool requireUser();
    // Whether the old password is right; throws db::Error when it cannot be read.
    virtual bool oldPasswordMatches() = 0;
    virtual void refuseOld() = 0;
    // Writes the new password; throws db::Error.
    virtual void write() = 0;
    virtual void saved() = 0;
    void save();
    void closeLater();
    // The stamp of the row whose password the window changes, taken when it
    // opened; the save compares it inside its transaction.
    std::optional<QString> shownStamp_;
};

class frmChangePwd : public PasswordForm {
    Q_OBJECT
public:
    explicit frmChangePwd(QWidget* parent = nullptr);

protected:
    bool oldPasswordMatches() override;
    void refuseOld() override;
    void write() override;
    void saved() override;

private:
    db::ConnPtr cnSecure_;
    bool super_ = false;
};
