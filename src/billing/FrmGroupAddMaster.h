#pragma once
// Product group master dialog: adds a product group or changes the name
// and remark of one, for the product-group view that opens it.
#include "billing/ProductGroups.h"
#include "platform/db/Connection.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// What the opening view hands the dialog and learns back from it.
class GroupMasterOpener {
public:
    virtual ~GroupMasterOpener() = default;
    virtual bool blnAdd() const = 0;             // add a group; else change intId
    virtual db::Connection& CnView() = 0;        // the masters file
    virtual int intId() const = 0;               // the group to change
    virtual QString SelectedKey() const = 0;     // the key of the view's selected node
    virtual void SetAddOk(bool saved) = 0;       // blnAddOk: a save took place
};

class FrmGroupAddMaster : public QDialog {
    Q_OBJECT
public:
    explicit FrmGroupAddMaster(GroupMasterOpener& opener, QWidget* parent = nullptr);

    // Shows the group of the view's selected node.
    void TxtNameChange();
    // "&Cancel", Esc and the close box: nothing saved.
    void reject() override;

    QLineEdit* TxtName = nullptr;
    QPlainTextEdit* TxtRemark = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdCancel = nullptr;

private:
    void save();
    GroupMasterOpener& opener_;
    std::optional<prdgroup::Group> shown_;   // the group as TxtNameChange showed it
};
