#pragma once
// User rights definition: the older rights editor, grading each menu item
// with a rights level. No menu opens it; it keeps its rows in the system
// database.
#include "platform/db/Connection.h"
#include "shell/UserRightsAdmin.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TreeView;

class frmRights : public QWidget {
    Q_OBJECT
public:
    explicit frmRights(QWidget* parent = nullptr);
    ~frmRights() override;

    QComboBox* cboUsrName = nullptr;
    QLabel* lblUsrName = nullptr;
    TreeView* tvOptions = nullptr;
    QLabel* lblOptType = nullptr;
    QComboBox* cboRights = nullptr;
    QPushButton* cmdShow = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;

    // Opens the window's connection to the system database.
    void cnJwlMst();
    // Adds the menus of the window named (the main window's menu table).
    void ReadMenus(const QString& FrmName);

    void cmdShow_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void tvOptions_NodeClick(QTreeWidgetItem* node);
    void tvOptions_NodeCheck(QTreeWidgetItem* node);
    bool cboUsrName_Validate();

private:
    db::ConnPtr cn_;
    long long userId_ = 0;
    // What the tree showed when it was loaded ("?" until then: a save refuses).
    rights::ShownRights shown_{QStringLiteral("?"), QStringLiteral("?")};
};
