#pragma once
// Registers printed straight from the voucher tables through a selection
// formula: receipts (with the cheque deposit lists) and payments, cash
// deposits and withdrawals, expenses and income. One run per opening: OK
// stays disabled once a run has passed its checks.
#include "books/ui_BooksKit.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportControl.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class VoucherRegister : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Receipt, Payment, CashDeposit, CashWithdrawal, Expense, Income };
    VoucherRegister(Kind kind, QWidget* parent = nullptr);

    report::ReportControl Cr;
    // The formula of the last run that passed its checks.
    QString LastSelection() const { return Cr.SelectionFormula; }

protected:
    void ok();
    bool codeLookUp(QLineEdit* code, QComboBox* name, bool cashFrame);
    bool nameLookUp(QComboBox* name, QLineEdit* code);
    void fillNames(QComboBox* box, const QStringList& types);
    QStringList cashFrameTypes() const;

    Kind kind_;
    db::ConnPtr cnMst_;
    QDateEdit* dtpfrom = nullptr;
    QDateEdit* dtpto = nullptr;
    QRadioButton* optall = nullptr;
    QRadioButton* optselected = nullptr;
    QLineEdit* txtaccount = nullptr;
    QComboBox* cboAccount = nullptr;
    QRadioButton* optPartyAll = nullptr;
    QRadioButton* optPartySel = nullptr;
    QLineEdit* txtParty = nullptr;
    QComboBox* cboParty = nullptr;
    QRadioButton* optSortDt = nullptr;
    QRadioButton* optSortNo = nullptr;
    QComboBox* cmbList = nullptr;
    bookskit::Destination dest_;
    QPushButton* cmdok = nullptr;
    QPushButton* cmdclose = nullptr;
};

class frmRcptRegRpt : public VoucherRegister {
    Q_OBJECT
public:
    explicit frmRcptRegRpt(QWidget* parent = nullptr) : VoucherRegister(Kind::Receipt, parent) {}
};
class frmPayRegRpt : public VoucherRegister {
    Q_OBJECT
public:
    explicit frmPayRegRpt(QWidget* parent = nullptr) : VoucherRegister(Kind::Payment, parent) {}
};
class frmCshDepRegRpt : public VoucherRegister {
    Q_OBJECT
public:
    explicit frmCshDepRegRpt(QWidget* parent = nullptr) : VoucherRegister(Kind::CashDeposit, parent) {}
};
class frmCshWthRegRpt : public VoucherRegister {
    Q_OBJECT
public:
    explicit frmCshWthRegRpt(QWidget* parent = nullptr) : VoucherRegister(Kind::CashWithdrawal, parent) {}
};
class frmExpeRpt : public VoucherRegister {
    Q_OBJECT
public:
    explicit frmExpeRpt(QWidget* parent = nullptr) : VoucherRegister(Kind::Expense, parent) {}
};
class frmIncoRpt : public VoucherRegister {
    Q_OBJECT
public:
    explicit frmIncoRpt(QWidget* parent = nullptr) : VoucherRegister(Kind::Income, parent) {}
};
