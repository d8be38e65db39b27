#pragma once
// "Search for Voucher": the saved vouchers of one type (the working
// context's intRptDocId) in the company and year, by prefix and number.
// Ok or Enter writes the chosen key into the caller's lngFile1Id; Cancel
// or Esc leave it alone. frmSearchVchr serves the cash deposit and cash
// withdrawal windows, frmSearchVchrWP the five grid voucher windows.
#include "platform/db/Connection.h"

#include <QDialog>

class ListView;
class QPushButton;

class frmSearchVchrWP : public QDialog {
    Q_OBJECT
public:
    // lngFile1Id: the caller's public member that receives the choice.
    explicit frmSearchVchrWP(long* lngFile1Id, QWidget* parent = nullptr);
    ~frmSearchVchrWP() override;

    ListView* lvwDoc = nullptr;
    QPushButton* cmdDoc0 = nullptr;   // "&Ok"
    QPushButton* cmdDoc1 = nullptr;   // "&Cancel"

    long Choice() const { return choice_; }
    // The message shown when no voucher of the type exists.
    static QString EmptyMessage(int docId);

protected:
    void showEvent(QShowEvent* e) override;
    // An empty list disables the list and Ok without a message.
    bool silentWhenEmpty_ = false;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fill();
    void handBack();

    long* target_;
    long choice_ = 0;
    bool filled_ = false;
    db::ConnPtr trn_;
};

class frmSearchVchr : public frmSearchVchrWP {
    Q_OBJECT
public:
    explicit frmSearchVchr(long* lngFile1Id, QWidget* parent = nullptr);
};
