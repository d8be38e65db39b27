#pragma once
// The pick list shared by the account and account-group masters: a list of
// names and codes; Select writes the chosen id into the opener's lblId,
// Close (and Esc) empties lblId and the opener's name and code boxes.
#include "accounts/AccountEngine.h"

#include <QDialog>
#include <vector>

class ListView;
class QPushButton;

class MasterPickList : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        QString objectName, title;
        QStringList headings;            // name, code, id
        QString nameBox, codeBox;        // the opener's boxes emptied by Close
    };
    MasterPickList(QWidget* opener, const Setup& setup, const std::vector<acc::ListRow>& rows);

    // Esc and the title bar close the list as Close does.
    void reject() override;

protected:
    void cmdSelect_Click();
    void cmdClose_Click();

    QWidget* opener_;
    Setup setup_;
    ListView* lvS;
    QPushButton* cmdSelect;
    QPushButton* cmdClose;
};
