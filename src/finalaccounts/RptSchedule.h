#pragma once
// Schedule dialog: the closing balances of one account group's accounts as
// on a date (the outstanding lists of debtors and creditors are schedules
// of groups 4 and 5, preset by the menu), to the screen (FrmSchedule), the
// text printer ("Schedule.txt"), the templates or a text file. One run a
// dialog: Ok stays disabled after it.
#include "finalaccounts/ui_FinalDialog.h"

class QComboBox;

class RptSchedule : public FinalDialog {
    Q_OBJECT
    Q_PROPERTY(qlonglong lngActGrpId READ ActGrpId WRITE SetActGrpId)
    Q_PROPERTY(qlonglong lngTBWrkId READ WrkId)
public:
    explicit RptSchedule(QWidget* parent = nullptr);
    long long lngTBWrkId = 0;
    qlonglong WrkId() const { return lngTBWrkId; }
    qlonglong ActGrpId() const { return lngActGrpId_; }
    // Presets the group (the outstanding lists): the group row is hidden.
    void SetActGrpId(qlonglong id);
    db::ConnPtr Work() const { return cnDatWk; }

    QCheckBox* ChkPhone = nullptr;
    QLabel* lblActGrp = nullptr;
    QLineEdit* txtActCode = nullptr;
    QComboBox* cmbActName = nullptr;

    // The chosen group's id (the code box's tag), 0 when none.
    long long ChosenGroup() const;
    bool CheckScheduleGroup();
    bool PrintScheduleOnPrinter();

protected:
    void Ok() override;
    void closeEvent(QCloseEvent* e) override;

private:
    // False when the report did not come out.
    bool runTemplate(int destination);
    long long lngActGrpId_ = 0;
    books::ReportRun run_;
};
