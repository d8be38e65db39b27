#pragma once
// The purchase invoice (document 170) in its two layouts, one window class
// in two configurations: frmPur170EX, the full layout (duty, cesses and
// tax per line, the bill type and the TDS block, "Add Other", "Less
// Other" and the insurance on the bill) and frmPur170DCL, the second
// layout (duty and cess on the whole bill, the bill's tax kind, octroi,
// surcharge, TOT and two "Add Other" charges). The company's FormDef names
// the one the "&Purchase Bill" menu opens.
//
// The window maps its controls onto Pur170EXBill or Pur170DCLBill (the
// calculation and the grid's procedures) and ReadPurchase (a saved bill);
// the grid is edited through LineGrid.
//
// States: Idle (load, Cancel: numbering, New, Search, Cancel and Close),
// Showing (a saved bill; Edit, Delete and Print besides), New (a new bill:
// every control but the numbering) and Editing.
//
// A new bill can be made from the party's earlier documents: "Load from
// Lin&k" opens the link picker and the pending-line picker, whose "&Done"
// calls ShowGrid (the window is their billing::LinkOpener).
#include "billing/LinkPick.h"
#include "billing/RptWIPSales.h"
#include "purchase/Pur170DCLBill.h"
#include "purchase/Pur170EXBill.h"
#include "purchase/PurchaseRead.h"
#include "sales/DocSeries.h"
#include "sales/SaleDoc.h"
#include "sales/TradeTables.h"
#include "sales/ui_BillForm.h"
#include "sales/ui_LineGrid.h"

#include <QHash>
#include <QWidget>
#include <memory>
#include <optional>

class DateBox;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class frmPur170 : public QWidget, public billing::LinkOpener {
    Q_OBJECT
public:
    enum class Layout { Full, Second };
    ~frmPur170() override;

    // The SPId of the bill on screen (0 for none) and the one a save keeps
    // while the window is cleared.
    long lngTrnId = 0;
    long lngTemp = 0;

    void CmdNew_Click();
    void CmdCancel_Click();
    void CmdClose_Click();
    void CmdSearch_Click();
    void cmdUp_Click();     // the next bill of the series
    void cmdDown_Click();   // the previous bill
    // SaveBill: the checks, then the bill through the save engine, then it
    // is shown as stored. bSaved tells whether it landed.
    void CmdSave_Click();
    bool bSaved = false;
    // Edit unlocks a shown bill (not one made from links, nor a base its
    // link definitions keep); Delete removes it with all it produced.
    void CmdEdit_Click();
    void CmdDelete_Click();
    // Save and print / print the shown bill through the bill print dialog.
    void CmdsavePrint_Click();
    void CmdPrint_Click();
    // Load from Link: a party first; the link picker, then the pending-line
    // picker; lines loaded mark the bill linked and fix its party.
    void CmdLink_Click();
    // The ticked lines replace the grid's, with their base's rates and header
    // data and whether the bill moves stock.
    void ShowGrid(const std::vector<billing::PickedLine>& picked) override;
    bool LinkLoaded() const { return bLinkLoaded; }
    long AgQDefId() const { return lngAgQDefId; }
    // What the last print handed to the bill print dialog.
    const BillPrintRequest& LastPrintHandOver() const { return print_; }

    bool IsNewBill() const { return bNewBill; }
    bool IsEditing() const { return bEditing; }
    const QString& SttsId() const { return strSttsId; }
    const purchase::HeldIds& HeldRows() const { return ids_; }
    const purchase::PurchaseSettings& Settings() const { return set_; }
    bool DocValid() const { return bDocValid; }
    int LastField() const { return bill_->intLastFld; }

protected:
    frmPur170(Layout layout, long& openTrnId, QWidget* parent);
    // The load: the layout's controls, settings, grid, lists, reset and
    // the bill an opener asked for.
    void Load();
    void showEvent(QShowEvent* e) override;

private:
    bool full() const { return layout_ == Layout::Full; }

    // Load steps.
    void buildFull();
    void buildSecond();
    void buildCommon(int gridTop, int gridHeight, int buttonsTop);
    // The window at its design place and size in the design's small type,
    // with the arrows and the number boxes; the first row goes on after them.
    billui::CaptionRow buildNumbering(int left, int height);
    billui::CaptionRow row(int top, int left) { return {this, &caption_, top, left}; }
    DateBox* dateBox();
    QLabel* valueLabel(const char* name, int left, int top, int width);
    QLineEdit* chargeBox(const QString& name, int left, int top, int width);
    void nameControls();
    void LoadSettings();
    void InitGrid();
    void FillCombos();
    void SetMaxLengths();
    void HideFields();
    void connectHandlers();
    void setFocusOrder();
    void NoCallKeyFilter(int& keyAscii) const;   // the full layout's uncalled key filter
    void NoCallDropDown(QComboBox* box) const;   // the second layout's uncalled F4

    // Numbering and the states.
    void NewDoc();
    bool TxtDocPrefix_Validate();
    bool TxtDocNo_Validate();
    void beginNewBill(const QString& prefix, long long number);
    // Shows bill spId when it has lines (Edit enabled before, Delete after); false when not.
    bool showSaved(long spId);
    void ShowBill(const purchase::SavedPurchase& b);
    void ShowBillLines(const purchase::SavedPurchase& b);
    void restoreShownNumber();
    void browse(bool up);
    // The shown bill's own date, which the edit/delete guard checks against the locked period.
    QDate guardDate() const;
    // A bill is changed only by the layout that saved it (told by its
    // stored bill type, SavedByFullLayout): false after telling why.
    bool MadeHere();
    // A new bill's dates: every date box on the receipt date, no due days.
    void newBillDates();
    // The receipt date changed: the due date follows it, and the party's bill
    // date while the person has not given one (in the second layout always).
    void DTPDate_Changed();

    // The save (frmPur170Save.cpp): the checks' input and the bill as the engine takes it.
    bool ChkValidation();
    sales::SaleDoc billFromWindow() const;
    void openPrintDialog(long spId, const QString& amtWords);   // the bill print dialog over the hand-over values

    // Load from Link (frmPur170Link.cpp): the base's rates on the bill and
    // its lines, its header data, the stock box.
    void linkRatesFull(const purchase::PurchaseLinkLoad& p, const std::optional<double>& baseDuty);
    void linkRatesSecond(const purchase::PurchaseLinkLoad& p, const std::optional<double>& baseDuty);
    void linkHeader(const sales::LinkedLoad& load);
    void linkStock(bool lock, bool loaded);

    // Header.
    bool TxtParty_Validate();
    bool CboParty_Validate();
    bool cmbBillType_Validate();
    bool CboTax_Validate();
    bool DTPDate_Validate();
    void optTax_Chosen(bool vat);
    bool previewKey(QKeyEvent* ke);

    // Grid procedures handed to the grid controller.
    void syncHeader();
    // A typed figure too large for the bill's boxes is refused with its message.
    bool cellInBounds(int row, int col, const QString& text);
    bool gridKeysOn();
    bool gridKeyAllowed(int row, int col);
    void gridDeleteKey(int row, int col);
    LineGrid::ListEnter listEnter(QComboBox* list, int row, int col);
    LineGrid::ListEnter CboPrd_KeyPress(int row, int col);
    bool CboPrd_Validate(int row, int col);
    bool listLeave(QComboBox* list, int row, int col);

    Layout layout_;
    long& Frm_lngTrnId;
    billui::WidgetBoxes boxes_;
    std::unique_ptr<billui::FlexCells> cells_;
    std::unique_ptr<purchase::PurchaseBill> bill_;
    purchase::Pur170EXBill* ex_ = nullptr;
    purchase::Pur170DCLBill* dcl_ = nullptr;
    LineGrid* grid_ = nullptr;
    purchase::PurchaseSettings set_;
    purchase::HeldIds ids_;
    QString shownStamp_;   // the shown bill as stored when shown (trade::DocStamp)
    trade::DocSeries rsBrowse{trade::kPurchaseInvoice};

    // Window state.
    QString strDocSet;
    bool bDocValid = false;
    bool bNewBill = false;
    bool bEditing = false;          // Edit passed: the next save rewrites the shown bill
    bool bMadeFull = false;         // the shown bill was saved by the full layout
    QDate receiptDate_;             // DTPDate as it stood before its last change
    QDate billDatePut_;             // the party's bill date the window put (a new bill's receipt date); none once shown
    QString strSttsId = QStringLiteral("1");
    bool bLinked = false, bLinkLoaded = false, bLinkFilling = false;
    int intBaseDocId = 0;   // the document id of the first loaded line's base
    bool bNewParty = false;
    long lngAgQDefId = 0, lngPartyId = 0, lngPartyGrpId = 0;
    bool settingOption_ = false;
    bool placed_ = false;
    BillPrintRequest print_;

    // Controls of both layouts.
    QPushButton *cmdUp = nullptr, *cmdDown = nullptr, *CmdLink = nullptr;
    QPushButton *CmdNew = nullptr, *CmdEdit = nullptr, *CmdDelete = nullptr, *CmdSearch = nullptr, *CmdSave = nullptr,
                *CmdCancel = nullptr, *CmdClose = nullptr, *CmdPrint = nullptr, *CmdsavePrint = nullptr;
    QLineEdit *TxtDocPrefix = nullptr, *TxtDocNo = nullptr, *TxtDueDays = nullptr;
    DateBox *DTPDate = nullptr, *DTPDueDate = nullptr, *DTPGRNDate = nullptr, *DTPBillDate = nullptr, *DTPLRDate = nullptr,
            *DTPOrderDate = nullptr;
    QLineEdit *TxtParty = nullptr, *TxtGRNNo = nullptr, *TxtBillNo = nullptr, *txtLRNo = nullptr, *TxtOrderNo = nullptr,
              *txtDutyRate = nullptr, *TxtJW = nullptr, *TxtColor = nullptr;
    QComboBox *CboParty = nullptr, *CboExGood = nullptr;
    FlexGrid* Fg = nullptr;
    QLineEdit* txtGrid = nullptr;
    QComboBox *CboPrd = nullptr, *CboPack = nullptr, *CboUnit = nullptr;
    QLabel *LblGross = nullptr, *lblExcVal = nullptr, *lblSubTot1 = nullptr, *lblSubTot2 = nullptr, *LblNet = nullptr;
    QLineEdit *TxtRound = nullptr, *txtTransIns = nullptr;
    QHash<QString, QLineEdit*> charge_;   // the charge boxes by name
    QLineEdit *TxtDestination = nullptr, *txtVehNo = nullptr, *TxtTnpt = nullptr;
    QCheckBox* ChkUpStk = nullptr;
    QPlainTextEdit* txtRmk = nullptr;
    QLabel* lblNote = nullptr;
    // The full layout's.
    QComboBox *cmbBillType = nullptr, *cmbChptNo = nullptr, *CmbSTaxType = nullptr, *cmbPrdTax = nullptr;
    QRadioButton *optSTax = nullptr, *optCST = nullptr;
    QLineEdit* tds_[8] = {};   // txtTDSRate, txtTDSVal, txtECessRate, txtEcessVal, txtHECessRate, txtHECessVal, txtTDSSurRate, txtTDSSurVal
    // The second layout's.
    QLineEdit* TxtChptNo = nullptr;
    QComboBox *CboTax = nullptr, *CboTaxType = nullptr;
    QHash<QString, QLabel*> caption_;   // captions by name (HideFields)
};

class frmPur170EX : public frmPur170 {
    Q_OBJECT
public:
    explicit frmPur170EX(QWidget* parent = nullptr);
    // An opener sets it before the window loads to have that bill shown at once; the load resets it to 0.
    static inline long Frm_lngTrnId = 0;
};

class frmPur170DCL : public frmPur170 {
    Q_OBJECT
public:
    explicit frmPur170DCL(QWidget* parent = nullptr);
    static inline long Frm_lngTrnId = 0;
};
