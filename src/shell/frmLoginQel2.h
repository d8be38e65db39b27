#pragma once
#include <QWidget>

class QLineEdit;
class QPushButton;

// The login window: the super user "su" or a user of the open company.
class frmLoginQel2 : public QWidget {
    Q_OBJECT
public:
    explicit frmLoginQel2(QWidget* parent = nullptr);
    void cmdOK_Click();
    void cmdCancel_Click();

    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    QString rightsKey_;
};
