#pragma once
// "Excise Opening Balance": the CENVAT credit of duty and cess with which
// the company's year starts, and the date from which it counts. Save
// creates or rewrites the year's one row in one transaction.
#include <QString>
#include <QWidget>
#include <optional>

class DateBox;
class QLineEdit;
class QPushButton;

class FrmExOpBal : public QWidget {
    Q_OBJECT
public:
    explicit FrmExOpBal(QWidget* parent = nullptr);

    // Fills the window from the company-year's row (0.00, 0.00 and the
    // year's first day when there is none).
    void ShowExOpBal();
    void cmdSave_Click();

    DateBox* DTPOpDate = nullptr;
    QLineEdit* TxtExAmt = nullptr;
    QLineEdit* TxtETAmt = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    // The amount a box holds (empty: 0); none after telling why, the box focused.
    std::optional<double> amountIn(QLineEdit* box);
    // The row as shown (excise::ExOpBalStamp): a save over another user's
    // change is refused.
    std::optional<QString> shownStamp_;
};
