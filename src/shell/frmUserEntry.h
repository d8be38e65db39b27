#pragma once
// Add/Edit User Entry: the modal dialog of the user list.
#include "platform/db/Connection.h"

#include <QDialog>
#include <optional>

class frmUserMaster;
class QLabel;
class QLineEdit;
class QPushButton;

class frmUserEntry : public QDialog {
    Q_OBJECT
public:
    explicit frmUserEntry(frmUserMaster* master);

    QLineEdit* txtName = nullptr;
    QLineEdit* txtSName = nullptr;
    QLineEdit* txtCode = nullptr;
    QLineEdit* txtPass = nullptr;
    QLineEdit* txtConfirmPass = nullptr;
    QLabel* lblTerm1Id = nullptr;
    QPushButton* Command1[2] = {};

    void Save();

private:
    bool validateName();
    // The uniqueness test; a read that fails is reported and counts as a hit.
    bool taken(int what, const QString& value);
    long long editedId() const;
    db::ConnPtr cn_;
    // The stamp of the edited user's row when the dialog read it.
    std::optional<QString> shownStamp_;
};
