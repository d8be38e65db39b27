#pragma once
// Add/Edit Term Entry: the modal dialog in which one term is added or changed.
#include "platform/db/Connection.h"

#include <QDialog>
#include <optional>

class frmTermMaster;
class QLabel;
class QLineEdit;
class QPushButton;

class frmTermEntry : public QDialog {
    Q_OBJECT
public:
    explicit frmTermEntry(frmTermMaster* master);

private:
    bool validateTerm();   // the duplicate test on leaving the box
    void save();
    long long editedId() const;

    db::ConnPtr cn_;
    std::optional<QString> shownName_;   // an edit: the term's name as shown
    QLineEdit* txtTerm = nullptr;
    QLabel* lblTerm1Id = nullptr;
    QPushButton* Command1[2] = {};
};
