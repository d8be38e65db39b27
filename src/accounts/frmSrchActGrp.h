#pragma once
// Pick list of account groups: writes the chosen id into the opener's lblId.
#include <QDialog>

class ListView;
class QPushButton;

class frmSrchActGrp : public QDialog {
    Q_OBJECT
public:
    explicit frmSrchActGrp(QWidget* opener = nullptr);

    // Esc and the title bar close the list as Close does.
    void reject() override;

private:
    void cmdSelect_Click();
    void cmdClose_Click();

    QWidget* opener_;
    ListView* lvS;
    QPushButton* cmdSelect;
    QPushButton* cmdClose;
};
