#pragma once
// "TR-6 Challan": excise duty, cess and interest paid from a cash or bank
// account into the PLA. The payment window's grid voucher, configured: a
// new challan starts with the three fixed lines (duty, cess, interest on
// excise), whose accounts take no keys; lines may keep 0; line 1 or line 2
// must carry an amount; the save writes the PLA credit row (ChallanEngine).
// Search opens FrmSearchTR6; cmdPrint prints the stored challan through
// "RptTR6Challan.rpt".
#include "platform/report/ReportControl.h"
#include "vouchers/frmCashBankVoucher.h"

class QPushButton;

class FrmTR6Chl : public frmCashBankVoucher {
    Q_OBJECT
public:
    explicit FrmTR6Chl(QWidget* parent = nullptr);

    // The challan operations under their own names.
    long long NextChallanNo(const QString& prefix);
    bool ValidateChallan() { return ValidateVoucher(); }
    void SaveChallan() { SaveVoucher(); }
    void DeleteChallan() { cmdVchr_Click(2); }
    void ShowChallan(long file1Id);
    void ClearChallan() { ResetVoucher(); }
    void StartNewChallan();
    void StepChallan(bool up) { up ? cmdUp_Click() : cmdDown_Click(); }
    void ChallanPrint();
    // The grid's line-account look-ups, which no key reaches (the account
    // columns are read-only): by code as the code cell's editor would
    // commit it, and by name as the name combo would.
    bool LookUpLineAccountByCode(int row, const QString& code);
    bool LookUpLineAccountByName(int row, const QString& name);

    bool ValidateVoucher() override;
    report::ReportControl cr;
    QPushButton* cmdPrint = nullptr;

protected:
    vchr::Protocol MakeProtocol() const override;
    void OnNewState() override;
    void OnShown(db::Recordset& file1Row) override;
    void PickVoucher() override;

private:
    static Config ChallanConfig();
};
