#pragma once
// The set-up window of a first start: a program folder without a system
// database gets the embedded default installation, with the company name,
// the first day of its financial year, the super user's password and the
// company's edit/delete password (a password of its own, told to every
// user who edits or deletes entries) the user gives here.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class DateBox;

class frmSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmSetup(const QString& folder, QWidget* parent = nullptr);
    // Asks before the set-up is left (the program then ends).
    void reject() override;

private:
    void cmdOK_Click();

    QString folder_;
    QLineEdit* txtCompName = nullptr;
    DateBox* dtpFirstDay = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtConfirm = nullptr;
    QLineEdit* txtEdtDelPass = nullptr;
    QLineEdit* txtEdtDelConfirm = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

// True when the folder is ready: it already held an installation, or the
// user set one up now; false when the user cancelled.
bool RunFirstStartSetup(const QString& folder);
