#pragma once
// Generate Year: adds the next or the previous financial year of the
// company, and for the next one carries the closing balances and stock.
#include "platform/db/Connection.h"

#include <QDate>
#include <QWidget>

class DateBox;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextEdit;

class frmGenYear : public QWidget {
    Q_OBJECT
public:
    explicit frmGenYear(QWidget* parent = nullptr);

    QRadioButton* optYear[2] = {};
    QCheckBox* ChOvrWrt = nullptr;
    QCheckBox* ChClD = nullptr;
    DateBox* DTPClDate = nullptr;
    QCheckBox* chActBal = nullptr;
    QCheckBox* chPrdStk = nullptr;
    QRadioButton* OptVal[5] = {};
    QLabel* lblCompName = nullptr;
    QLabel* lblCurDate = nullptr;
    QLabel* lblNextDate = nullptr;
    QTextEdit* PicPrg = nullptr;
    QProgressBar* PrgBar = nullptr;
    QPushButton* cmdGenerate = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* CmdHelp = nullptr;

    // The period Generate makes now.
    QDate FirstDay() const { return from_; }
    QDate LastDay() const { return to_; }

    void cmdGenerate_Click();

private:
    void nextChosen();
    void previousChosen();
    void closeOnDateChanged();
    void overwriteClicked(bool on);
    void showPeriod();

    db::ConnPtr sys_, mst_, trn_;
    QDate from_, to_;
};
