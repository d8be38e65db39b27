#pragma once
// The two-sided statement screen, one design for two windows: FrmPNL (the
// profit and loss account, strPLBS "PNL") and FrmBS (the balance sheet,
// "BS"). It shows a PLStd run line by line with the gross and net results
// and the side totals; from any row the pop-up list lstAct offers its left
// and right entries for drill-down into the accounts browser.
#include "platform/db/Connection.h"

#include <QDate>
#include <QWidget>

class ListView;
class QLabel;
class QListWidget;
class QPushButton;

class FrmPNL : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString strPLBS MEMBER strPLBS)
public:
    // name: "FrmPNL" or "FrmBS".
    explicit FrmPNL(const QString& name = QStringLiteral("FrmPNL"), QWidget* parent = nullptr);
    QString strPLBS;
    ListView* LvwPNL = nullptr;
    QListWidget* lstAct = nullptr;
    QLabel* lblHdng = nullptr;
    QPushButton* cmdClose = nullptr;

    // Fills the list from a run: from/to the period (the balance sheet uses
    // `to` as its date), hidPNL the balance sheet's profit text.
    void FillStatementView(long long runId, db::Connection& work, const QDate& from, const QDate& to, const QString& hidPNL);
    // Drill-down step 1: the selected row's entries in the pop-up list.
    void ShowStatementChoice();
    // Step 2: the chosen entry opens the accounts browser.
    void OpenStatementDrill();
};
