#pragma once
// Accounts: add, edit, find and delete, with address details and credit
// limit. Other windows add a party through CmdNew_Click (see AddParty).
#include <QWidget>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmActMst : public QWidget {
    Q_OBJECT
public:
    explicit frmActMst(QWidget* parent = nullptr);

    // New: proposes the id and opens the boxes; keeps the name, its lock and the group.
    void CmdNew_Click();
    void cmdEdit_Click();
    void cmdSearch_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdDel_Click();

    // The protocol of the bill and opening-balance windows: loads the window
    // (or takes the open one), puts the typed party name upper-cased and
    // locked into txtActName, picks group 4, calls CmdNew_Click and shows it.
    static frmActMst* AddParty(const QString& typedName);

    QLineEdit* txtActName;
    QComboBox* cmbGrp;

private:
    void ClearForm();
    void ShowAccount();
    void GroupPicked();
    void SetOption(QRadioButton* on);
    bool eventFilter(QObject* o, QEvent* e) override;

    bool newRecord_ = false;
    QString stamp_;   // the account as shown (acc::AccountStamp)
    QLabel* lblId;
    QLineEdit* txtActCode;
    QLineEdit* txtCrAmt;
    QLineEdit* txtCrDays;
    QRadioButton* OptMod;
    QRadioButton* OptNonMod;
    QGroupBox* FrameActMst;
    std::vector<QLineEdit*> details_;
    QComboBox* CboMType;
    QLabel* lblMType;
    QPushButton *cmdNew, *cmdEdit, *cmdDel, *cmdSearch, *cmdSave, *cmdCancel, *cmdClose;
};
