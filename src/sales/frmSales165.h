#pragma once
// The full sales invoice, document 165: the header (number, dates, party,
// consignee and customer by code or name, order and challan references,
// excise and transport data, the kind of sales tax), the line grid and the
// bill's charges and taxes in the footer. The window maps its controls onto
// Sales165Bill (the calculation and the grid's procedures) and the
// look-ups of InvoiceLookup; the grid is edited through LineGrid.
//
// Saved invoices (frmSales165Doc.cpp): the next number of a prefix, a typed
// number opening its invoice or starting a new one after a question, Search
// through the document picker, the Up and Down arrows, Edit, the checks
// before saving (BillChecks), Save and Save & Print through the save engine
// (SaleSave), the display of a saved invoice (SaleRead), Delete and the
// hand-over to the bill print dialog.
//
// Loading from earlier documents (frmSales165Link.cpp): "Load from Lin&k"
// through the link and pending-line pickers, whose "&Done" calls ShowGrid
// (the window is their billing::LinkOpener); a delivery challan typed into
// TxtDcNo; a sales order typed into TxtOrderNo (sales/LinkLoad).
//
// The same window serves the excise invoice, document 161 (frmSales161.h):
// its own grid (a column map), calculation and save rules, its added
// controls (freight, consignee category, nature of removal, free-text
// transport and chapter head) and no settings; a control only the other
// invoice has stays null.
//
// Modes: Empty (load, Cancel: numbering, New, Search, Cancel and Close),
// Shown (a saved invoice), New (BeginNewDoc: every control but numbering,
// the arrows, New, Edit, Delete, Search and Print) and Edit.
#include "billing/LinkPick.h"
#include "sales/CalcFrame.h"
#include "sales/DocSeries.h"
#include "sales/InvoiceLookup.h"
#include "sales/SaleRead.h"
#include "sales/SaleSave.h"
#include "sales/Sales165Bill.h"
#include "sales/ui_LineGrid.h"

#include <QHash>
#include <QWidget>
#include <memory>

class DateBox;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace sales {
struct HeaderCopy;
struct LoadCols;
struct LinkedLoad;
struct NameMaster;
}

class frmSales165 : public QWidget, public billing::LinkOpener {
    Q_OBJECT
public:
    explicit frmSales165(QWidget* parent = nullptr) : frmSales165(165, parent) {}
    ~frmSales165() override;
    // The document the window enters: 165, or 161 for frmSales161.
    int DocId() const { return docId_; }

    // The SPId of the invoice on screen (0 for none), the one kept across a
    // save while the window is cleared, and one an opener sets before the
    // window loads to have it shown at once (the load resets it to 0).
    long lngTrnId = 0;
    long lngTemp = 0;
    static inline long Frm_lngTrnId = 0;

    // New mode: a new invoice is entered (the answer Yes to adding one).
    void BeginNewDoc();
    void CmdNew_Click();
    void CmdEdit_Click();
    void CmdSave_Click();
    void CmdsavePrint_Click();
    void CmdDelete_Click();
    void CmdPrint_Click();
    void CmdSearch_Click();
    void CmdCancel_Click();
    void CmdClose_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void CmdLink_Click();
    // The pending-line picker's call-back: the grid rebuilt from the picked
    // lines with the first base's rates and header data.
    void ShowGrid(const std::vector<billing::PickedLine>& picked) override;

    bool LinkLoaded() const { return blnLinkLoaded; }
    bool Linked() const { return blnLinked; }
    const QString& SttsId() const { return strSttsId; }
    long AgQDefId() const { return lngAgQDefId; }

    const sales::Sales165Options& Options() const { return bill_->opt; }
    bool IsNewDoc() const { return blnNewDoc; }
    long PartyId() const { return lngPartyId; }
    // The outcome of the last save (bSaved).
    bool Saved() const { return bSaved; }
    // The rows the invoice on screen produced (its voucher, stock movement,
    // link row and companion documents), as it was last shown.
    const sales::SaleRows& HeldRows() const { return rows_; }
    bool BrowseOpen() const { return rsBrowse.IsOpen(); }

    // What the window last handed to the bill print dialog.
    struct PrintHandOver {
        int docId = 0;
        long long spId = 0;
        QString amtWords;
        double net = 0, gross = 0;
    };
    const PrintHandOver& LastPrintHandOver() const { return print_; }

protected:
    // docId 161: the excise invoice (frmSales161), the same window with its
    // own controls, grid, calculation and save rules and no settings.
    frmSales165(int docId, QWidget* parent);
    void showEvent(QShowEvent* e) override;

private:
    bool is161() const { return docId_ == 161; }
    class Boxes;
    class Cells;

    // Load steps.
    void ReadSettings();
    void SetGridCols();
    void FillCombos();
    void ClearDoc();
    void SetMaxLen();
    void HideFields();
    QString FormatString() const;
    void buildControls();
    void connectHandlers();
    void setTabOrder();

    // Header.
    bool TxtDocPrefix_Validate();
    bool txtDocNo_Validate();
    // Saved invoices: shown by key (rsDoc and ShowBill), the number and
    // prefix read back, the browse arrows.
    bool ShowDoc(long spId);
    void DispBill(const sales::SavedSale& doc);
    void FillGridFromDoc(const sales::SavedSale& doc);
    void restoreStoredNumber();
    void browse(bool up);
    void connectDocHandlers();
    // Checking, saving, deleting, printing.
    bool ValidateBill();
    void SaveBill();
    sales::SaleDoc DocFromScreen() const;
    sales::SaleRules Rules() const;
    // The place the bill print dialog opens with the bill handed over.
    void OpenPrintDialog(int docId, long long spId, const QString& amtWords, double net, double gross);
    bool TxtDcNo_Validate();
    bool TxtOrderNo_Validate();
    void connectLinkHandlers();
    void applyHeader(const sales::HeaderCopy& h);
    const sales::LoadCols& loadCols() const;
    void showGrid161(sales::LinkedLoad load);
    bool TxtParty_Validate();
    bool CboParty_Validate();
    bool AccountCode_Validate(QLineEdit* code, QComboBox* name, const QString& none);
    bool AccountName_Validate(QLineEdit* code, QComboBox* name, const QString& none);
    bool CboExGood_Validate();
    // The excisable goods of id shown with their name, the id in the tag (none when the row is gone).
    void showExGood(long id);
    // A typed figure too large for the bill's boxes is refused with its message.
    bool cellInBounds(int row, int col, const QString& text);
    // Before a save: the tag taken again from the name shown; false when a new name was refused.
    bool syncExGood();
    // 161: a consignee category or nature of removal by name, a new name
    // added at once after the question.
    bool NameMaster_Validate(QComboBox* box, const sales::NameMaster& master, const QString& notFound);
    bool dtpDate_Validate();
    void ShowAddress(long actId);
    void NewParty(const QString& name);

    // Footer.
    bool previewKey(QKeyEvent* ke);
    void optTax_Chosen(bool vat);

    // Grid procedures handed to the grid controller.
    void syncHeader();
    bool gridKeysOn() const;
    bool gridKeyAllowed(int row, int col);
    void gridDeleteKey(int row, int col);
    // The lists over the grid's cells: Enter, and leaving them.
    LineGrid::ListEnter CboPrd_KeyPress(int row, int col);
    bool CboPrd_Validate(int row, int col);
    LineGrid::ListEnter CboPack_KeyPress(int row, int col);
    LineGrid::ListEnter CboUnit_KeyPress(int row, int col);
    bool CboUnit_Validate(int row, int col);

    // The grid's cells and the footer's boxes as the engines see them.
    sales::GridCells& gridCells();
    const sales::GridCells& gridCells() const;
    sales::BoxTexts& footerBoxes();

    const int docId_;
    std::unique_ptr<Boxes> boxes_;
    std::unique_ptr<Cells> cells_;
    std::unique_ptr<sales::Sales165Bill> bill_;
    LineGrid* grid_ = nullptr;

    // State of the invoice on screen.
    bool blnNewDoc = false;
    QString strSttsId = QStringLiteral("1");
    bool blnLinked = false;
    bool blnLinkLoaded = false;
    bool bLinkFill = false;
    long lngAgQDefId = 0;
    bool blnStrictValid = false;
    bool blnNewParty = false;
    long lngPartyId = 0;
    long lngSavedPartyId = 0;
    long lngLnkNew1Id = 0, lngLnkTrn1Id = 0, lngLnkTrn2Id = 0;
    bool bSaved = false;
    sales::SaleRows rows_;
    QString shownStamp_;   // the shown invoice as stored when shown (trade::DocStamp)
    trade::DocSeries rsBrowse;
    PrintHandOver print_;
    bool placed_ = false;
    bool settingOption_ = false;

    // Controls.
    QPushButton *cmdUp = nullptr, *cmdDown = nullptr, *CmdLink = nullptr;
    QPushButton *CmdNew = nullptr, *CmdEdit = nullptr, *CmdSave = nullptr, *CmdsavePrint = nullptr, *CmdDelete = nullptr,
                *CmdPrint = nullptr, *CmdSearch = nullptr, *CmdCancel = nullptr, *CmdClose = nullptr;
    QLineEdit *TxtDocPrefix = nullptr, *txtDocNo = nullptr, *TxtDueDays = nullptr;
    DateBox *dtpDate = nullptr, *DTPDueDate = nullptr, *DTPDCDate = nullptr, *DTPOrderDate = nullptr, *DTPIssDate = nullptr,
            *DTPRemDate = nullptr, *DTPLRDate = nullptr;
    QTimeEdit *DTPIssTime = nullptr, *DTPRemTime = nullptr;
    QLineEdit *TxtParty = nullptr, *TxtCnge = nullptr, *TxtCustCode = nullptr;
    QComboBox *CboParty = nullptr, *CboCnge = nullptr, *CboCustName = nullptr;
    QLabel* lblAddress = nullptr;
    QLineEdit *TxtDcNo = nullptr, *TxtOrderNo = nullptr, *TxtJW = nullptr, *TxtColor = nullptr;
    QComboBox *cmbChptNo = nullptr, *CboExGood = nullptr, *cboTrpt = nullptr, *CmbSTaxType = nullptr;
    QLineEdit *txtDutyRate = nullptr, *TxtDestination = nullptr, *txtVehNo = nullptr, *txtLRNo = nullptr, *txtTransIns = nullptr;
    QRadioButton *optSTax = nullptr, *optCST = nullptr;
    QLineEdit* txtTaxOn = nullptr;
    FlexGrid* Fg = nullptr;
    QLineEdit* txtGrid = nullptr;
    QComboBox *CboPrd = nullptr, *CboPack = nullptr, *CboUnit = nullptr;
    QLabel *lblAdCol = nullptr, *lblAdColVal = nullptr;
    QLabel *LblGross = nullptr, *lblSubTot1 = nullptr, *lblExcVal = nullptr, *lblSubTot2 = nullptr, *LblNet = nullptr;
    QLineEdit* txtCharge[sales::kChargeBoxes] = {};
    QLineEdit* TxtRound = nullptr;
    QLineEdit *txtRmk = nullptr, *txtAddRmk = nullptr;
    QLabel* lblNote = nullptr;
    QCheckBox* ChkUpStk = nullptr;
    // 161 only (165 has none of these).
    QComboBox *CmbFrieghtType = nullptr, *cmbCngeeCat = nullptr, *cmbRmvNature = nullptr;
    QLineEdit *TxtFrieghtValue = nullptr, *TxtTnpt = nullptr, *TxtChptNo = nullptr;
    QHash<QString, QLabel*> caption_;   // the captions HideFields shows and hides
};
