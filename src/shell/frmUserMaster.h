#pragma once
// User Master: the users of the current company with New, Edit, Delete,
// Print and Close.
#include "platform/db/Connection.h"

#include <QHash>
#include <QWidget>

class ListView;
class QLabel;
class QPushButton;

class frmUserMaster : public QWidget {
    Q_OBJECT
public:
    explicit frmUserMaster(QWidget* parent = nullptr);
    ~frmUserMaster() override;

    // The window's connection to the users file; the entry dialog uses it too.
    db::ConnPtr cnSecure;
    // Which user the entry dialog edits (empty for a new user).
    QLabel* lblTermId = nullptr;
    ListView* lvwTermMst = nullptr;
    QPushButton* Command1[5] = {};

    void FillList();
    // The deletion check: whether the selected user may be deleted.
    bool MayDelete(long long userId);

private:
    void newUser();
    void editUser();
    void deleteUser();
    void printUsers();
    void showEntry();
    // The stamp of each listed user's row when the list was filled.
    QHash<long long, QString> stamps_;
};
