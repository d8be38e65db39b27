#pragma once
// Term Master: the list of terms with New, Edit, Delete, Print and Close.
#include "platform/db/Connection.h"

#include <QWidget>

class ListView;
class QLabel;
class QPushButton;

class frmTermMaster : public QWidget {
    Q_OBJECT
public:
    explicit frmTermMaster(QWidget* parent = nullptr);
    ~frmTermMaster() override;

    // The window's connection to the masters file; the entry dialog uses it too.
    db::ConnPtr cnMstTerm;
    // Which term the entry dialog edits (empty for a new term).
    QLabel* lblTermId = nullptr;

    void FillList();

private:
    void newTerm();
    void editTerm();
    void deleteTerm();
    void printTerms();
    void showEntry();
    void takeFocus();

    ListView* lvwTermMst = nullptr;
    QPushButton* Command1[5] = {};
    db::ConnPtr cnTrnTerm;   // the current year file
};
