#pragma once
// The trial balance screen: a TBStd run as a list, accounts under their
// group's heading, group totals, the accounts without a group and the
// grand total. Enter or a double-click drills down into the accounts
// browser: a group row opens the group's accounts, an account row its months.
#include "platform/db/Connection.h"

#include <QWidget>

class ListView;
class QLabel;
class QPushButton;

namespace finalacc {
// Fills a trial balance (trialBalance) or schedule list from a TBStd run.
void FillBalanceList(ListView* lvw, db::Connection& work, db::Connection& mst, long long runId, bool trialBalance);
// Opens the accounts browser at a level ("ACT" a group's accounts, "YER" an account's months).
void OpenActTally(const QString& level, long long actId, long long grpId);
}

class frmTotBal : public QWidget {
    Q_OBJECT
public:
    explicit frmTotBal(QWidget* parent = nullptr);
    ListView* lvwTotBal = nullptr;
    QPushButton* cmdClose = nullptr;
    void FillTrialBalanceView(long long runId, db::Connection& work);
    // Drill-down on the selected row.
    void DrillDown();
};
