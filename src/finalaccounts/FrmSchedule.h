#pragma once
// The schedule screen: one group's accounts of a TBStd run with the group's
// total and the grand total. No drill-down.
#include "platform/db/Connection.h"

#include <QWidget>

class ListView;
class QLabel;
class QPushButton;

class FrmSchedule : public QWidget {
    Q_OBJECT
public:
    explicit FrmSchedule(QWidget* parent = nullptr);
    ListView* lvwTotBal = nullptr;
    QLabel* lblHdng = nullptr;
    QPushButton* cmdClose = nullptr;
    void FillScheduleView(long long runId, db::Connection& work);
};
