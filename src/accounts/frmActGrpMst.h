/*
 * Declares the group master window. The six click handlers are public. ClearForm, SetEntering and
 * ShowGroup set its states, and newRecord_ and stamp_ carry what Save needs from New or from a
 * shown group.
 */
#pragma once
// Account groups: add, edit, find and delete.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmActGrpMst : public QWidget {
    Q_OBJECT
public:
    explicit frmActGrpMst(QWidget* parent = nullptr);

    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSearch_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdDel_Click();

private:
    void ClearForm();
    void SetEntering();
    void ShowGroup();

    bool newRecord_ = false;
    QString stamp_;   // the group as shown (acc::GroupStamp)
    QLabel* lblId;
    QLineEdit* txtGrpName;
    QLineEdit* txtGrpCode;
    QComboBox* cmbGrpType;
    QCheckBox* chkPNL;
    QPushButton *cmdNew, *cmdEdit, *cmdDel, *cmdSearch, *cmdSave, *cmdCancel, *cmdClose;
};
