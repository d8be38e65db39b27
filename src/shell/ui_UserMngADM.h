#pragma once
// User Rights: grants a user of the company the main window's menu items,
// shown as a tree with check boxes, and may set his password.
#include "platform/db/Connection.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class TreeView;

class UserMngADM : public QWidget {
    Q_OBJECT
public:
    explicit UserMngADM(QWidget* parent = nullptr);

    QComboBox* Combo1 = nullptr;   // users
    QComboBox* Combo2 = nullptr;   // windows whose menus are granted
    TreeView* TreeView1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLabel* lblText1 = nullptr;
    QLabel* lblText2 = nullptr;
    QPushButton* cmdLoadRights = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;

    void InitCounter();
    void ClearTree();
    QVariant ReadMenus();
    void ReadOtherControls();
    // The stored password is a hash: both boxes are left empty.
    void DisPlayPassword();
    // The password check of Save; false when the two boxes differ.
    bool SavePass();
    // Deletes the user's rows of the chosen section (inside the save's transaction).
    void EdtDel();

    void Combo1_Click();
    void cmdLoadRights_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void TreeView1_NodeCheck(QTreeWidgetItem* node);

    long long ChosenUserId() const { return userId_; }

private:
    QString section() const;
    void setEditing(bool on);
    void addMenuNode(int depth, const QString& name, const QString& caption);

    db::ConnPtr cn_;
    long long userId_ = 0;
    // What the tree showed: the stamps of the user's row and his rows of the
    // section when it was loaded ("?" until then: a save refuses).
    QString shownUser_ = QStringLiteral("?"), shownRights_ = QStringLiteral("?");
    QStringList windowCaptions_;   // slots 0 and 1
    std::array<int, 6> counters_{};
    std::array<QStringList, 6> names_, captions_;
    std::array<QTreeWidgetItem*, 6> last_{};
    QTreeWidgetItem* root_ = nullptr;
};
