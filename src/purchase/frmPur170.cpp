/*
 * The purchase invoice window, in two layouts that share one class: frmPur170EX (full, with a TDS
 * block and duty and cess per line) and frmPur170DCL (the second layout). Load builds the layout's
 * controls and puts the matching bill calculator over the grid cells and the bill's boxes. It then
 * wires keys and validators and opens either on a new number or on the bill whose id is passed in.
 * The number boxes, Search and the arrows show saved bills through showSaved and ShowBill, and New
 * asks before a bill is begun. Grid edits go through LineGrid callbacks that first copy the header
 * into the calculator (syncHeader), so its checks see what the window shows now.
 */
#include "purchase/frmPur170.h"

#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/LibFun01.h"
#include "common/LibProc01.h"
#include "billing/frmSearchDoc.h"
#include "common/QAUtil01.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "sales/InvoiceLookup.h"
#include "sales/TradeTables.h"
#include "sales/TypedFigures.h"
#include "shell/AllowEdtDel.h"
#include "vouchers/ui_VoucherWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace purchase;

namespace {

// The sales-tax forms of CmbSTaxType and the bill types of cmbBillType (item data from 1).
const char* const kSTaxTypes[] = {"Taxable", "Form 31", "Form 16", "Against BC Form", "Form C", "Stock Transfer",
                                  "Against Form1", "15 EC Form", "MS", "OMS", "RD", "URD"};
// The item data runs from 1 to 4; ShowBill chooses the item from the first character of the stored
// Ext1.
const char* const kBillTypes[] = {"Input", "Service", "Labour charges", "Capital goods"};

// The fields each position 12 to 18 of the DocSet string hides with a "0".
struct Hidden {
    // A 1-based position in strDocSet; HideFields reads the single character there.
    int position;
    std::vector<const char*> controls, captions;
};
// For example, a "0" at position 12 of strDocSet hides the GRN number and date boxes together with
// their labels; any other character leaves them shown.
const Hidden kHideable[] = {
    {12, {"TxtGRNNo", "DTPGRNDate"}, {"lblGRNNo", "lblGRNDate"}},   {13, {"txtLRNo", "DTPLRDate"}, {"lblLRNo", "lblLRDate"}},
    {14, {"TxtOrderNo", "DTPOrderDate"}, {"lblOrderNo", "lblOrderDate"}}, {15, {"TxtJW", "TxtColor"}, {"lblJW", "lblColor"}},
    {16, {"TxtDestination"}, {"lblDestination"}},                   {17, {"txtVehNo"}, {"lblVehNo"}},
    {18, {"TxtTnpt"}, {"lblTnpt"}},
};

// Puts a list on the item whose item data is id; none when no item has it.
void selectById(QComboBox* box, long long id)
{
    // An id of 0 or less clears the selection. findData returns -1 when no item carries the id,
    // which clears it too.
    box->setCurrentIndex(id > 0 ? box->findData(id) : -1);
}

// Every stored amount is shown through FormatAmt, so boxes filled from a bill match those the
// calculation writes.
QString formatted(const db::Value& v) { return FormatAmt(v.toDouble()); }

} // namespace

// Frm_lngTrnId refers to the caller's variable. Load shows the bill whose id is set there and then
// sets it back to 0.
frmPur170::frmPur170(Layout layout, long& openTrnId, QWidget* parent) : QWidget(parent), layout_(layout), Frm_lngTrnId(openTrnId)
{
    // Qt deletes the window when it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Purchase Invoice"));
}

frmPur170::~frmPur170() = default;

// The full layout: its name is set before Load, which builds the controls for Layout::Full.
frmPur170EX::frmPur170EX(QWidget* parent) : frmPur170(Layout::Full, Frm_lngTrnId, parent)
{
    setObjectName(QStringLiteral("frmPur170EX"));
    Load();
}

// The second layout, without the TDS block; Load builds its controls and calculator.
frmPur170DCL::frmPur170DCL(QWidget* parent) : frmPur170(Layout::Second, Frm_lngTrnId, parent)
{
    setObjectName(QStringLiteral("frmPur170DCL"));
    Load();
}

void frmPur170::Load()
{
    // The controls must exist before the grid cells and the calculator are made over them.
    if (full()) buildFull();
    else buildSecond();
    billui::GrowWithWindow(this, Fg);
    // bill_ owns the calculator. Only the layout's typed pointer, ex_ or dcl_, is set, and the
    // other stays null, so each layout-only handler below uses just its own.
    cells_ = std::make_unique<billui::FlexCells>(Fg);
    if (full()) {
        auto b = std::make_unique<Pur170EXBill>(*cells_, boxes_);
        ex_ = b.get();
        bill_ = std::move(b);
    } else {
        auto b = std::make_unique<Pur170DCLBill>(*cells_, boxes_);
        dcl_ = b.get();
        bill_ = std::move(b);
    }
    bill_->Attach(Ctx().cnMst2.get(), Ctx().NewId, Ctx().strMstDb);

    kit::InstallFormKeys(this);
    // The grid is reset to its header and one empty row numbered 1. The column count comes from
    // the calculator's map rather than from the format string, which lists more columns.
    Fg->Clear();
    Fg->SetRows(2);
    Fg->SetFormatString(full() ? QStringLiteral("Sr.|Prod.Code                |Product Name                                                     |>Nos.       "
                                                "|Pack Method                   |>Qty         |Unit         |>Rate           |>Disc %|>Disc Val"
                                                "|>Pack Ch %|>Pack Ch Val |>Total Ass.Tff value |>Ex Rate|>Total Duty |>E.Cess %|>E.Cess Val"
                                                "|>H.E.Cess %|>H.E.Cess Val|>TaxType   |>Tax%     |>Tax Val                 |>Amount                "
                                                "|Remark                       |PackId|PrdId|   |   |   |   |   |   ")
                               : QStringLiteral("Sr.|Prod.Code                |Product Name                                                     "
                                                "|>Nos.       |Pack Method                   |Unit         |>Qty         |>Rate            "
                                                "|>Amount           |Disc Rate   |DiscVal   |E.D.%     |ED Val   |SubTotal      |Tax Type"
                                                "|S.Tax%    |STax Val   |Total Amount    |Remark                       |PackId|PrdId"
                                                "|   |   |   |   |   |   "));
    Fg->SetCols(bill_->Map().cols);
    Fg->SetTextMatrix(1, 0, QStringLiteral("1"));
    // Cancel and Close are marked not to cause validation, so a box that fails its check does not
    // hold them up.
    kit::SetCausesValidation(CmdCancel, false);
    kit::SetCausesValidation(CmdClose, false);
    // The settings are read before HideFields and the tax options rely on strDocSet and
    // intTaxMode.
    if (full()) LoadSettings();
    InitGrid();
    connectHandlers();
    FillCombos();
    ClearLockControls(this);
    // NewDoc runs after the lists are filled, because it selects entries in them.
    NewDoc();
    SetMaxLengths();
    if (full()) HideFields();
    else SetDefaultDates(this);
    // A bill id handed in is shown at once, and the id is then cleared so the next window opens
    // blank.
    if (Frm_lngTrnId > 0) {
        showSaved(Frm_lngTrnId);
        CmdPrint->setEnabled(true);
    }
    Frm_lngTrnId = 0;
    if (Ctx().cnMst2) {
        // The year's rule for purchase invoices: whether document checks are strict, and the note
        // shown under the bill.
        const sales::DocValidRow v = sales::ReadDocValid(*Ctx().cnMst2, Ctx().NewId, trade::kPurchaseInvoice);
        bDocValid = v.strict;
        lblNote->setText(v.note);
    }
}

void frmPur170::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // At the top left of the work area (the second layout 50 twips in).
    if (!placed_ && qobject_cast<QMdiSubWindow*>(parentWidget())) parentWidget()->move(full() ? 0 : kit::Tw(50), 0);
    placed_ = true;
}

// ------------------------------------------------------------------ controls

void frmPur170::buildCommon(int gridTop, int gridHeight, int buttonsTop)
{
    // The grid opens no editor of its own; LineGrid edits its cells through txtGrid and the three
    // lists.
    Fg = new FlexGrid(this);
    kit::Place(Fg, 60, gridTop, 11625, gridHeight);
    Fg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    txtGrid = new QLineEdit(this);
    CboPrd = billui::EditableList(this);
    CboPack = billui::EditableList(this);
    CboUnit = billui::EditableList(this);

    // Positions in twips: 60 from the left, buttons 1230 wide with a step of 1290.
    const int w = 1230, step = 1290;
    CmdNew = billui::Button(this, QStringLiteral("CmdNew"), QStringLiteral("&New"), 60, buttonsTop, w);
    CmdEdit = billui::Button(this, QStringLiteral("CmdEdit"), QStringLiteral("&Edit"), 60 + step, buttonsTop, w);
    CmdDelete = billui::Button(this, QStringLiteral("CmdDelete"), QStringLiteral("&Delete"), 60 + 2 * step, buttonsTop, w);
    CmdSearch = billui::Button(this, QStringLiteral("CmdSearch"), QStringLiteral("Sea&rch"), 60 + 3 * step, buttonsTop, w);
    CmdSave = billui::Button(this, QStringLiteral("CmdSave"), QStringLiteral("&Save"), 60 + 4 * step, buttonsTop, w);
    CmdCancel = billui::Button(this, QStringLiteral("CmdCancel"), QStringLiteral("&Cancel"), 60 + 5 * step, buttonsTop, w);
    CmdClose = billui::Button(this, QStringLiteral("CmdClose"), QStringLiteral("C&lose"), 60 + 6 * step, buttonsTop, w);
    CmdPrint = billui::Button(this, QStringLiteral("CmdPrint"), QStringLiteral("&Print"), 60 + 7 * step, buttonsTop, w);
    CmdsavePrint = billui::Button(this, QStringLiteral("CmdsavePrint"), QStringLiteral("S&ave && Print"), 60 + 8 * step, buttonsTop, w);
    // Print and Save & Print start hidden in both layouts.
    CmdPrint->hide();
    CmdsavePrint->hide();
}

billui::CaptionRow frmPur170::buildNumbering(int left, int height)
{
    // The window's size, and a smaller font for every control built after it.
    kit::Place(this, left, 0, 11745, height);
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
    vwin::MakeArrows(this, cmdUp, cmdDown, 420, 45);
    vwin::Caption(this, QStringLiteral("lblDoc"), QStringLiteral("Doc"), 60, 105);
    // A caption row at the top of the window; its caption and box sit side by side at the widths
    // given.
    billui::CaptionRow r = row(60, 780);
    r.cap("lblDocPref", "Prefix");
    TxtDocPrefix = r.put(new QLineEdit(this), 690);
    r.cap("lblDocNo", "No");
    TxtDocNo = r.put(new QLineEdit(this), 630);
    return r;
}

DateBox* frmPur170::dateBox()
{
    // The vouchers' date box (a whole date typed or picked), in the short
    // form the design's narrow boxes hold.
    auto* d = new DateBox(this);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

QLabel* frmPur170::valueLabel(const char* name, int left, int top, int width)
{
    // The label takes the window's smaller font instead of the one vwin gives it.
    QLabel* lb = vwin::ValueLabel(this, QString::fromLatin1(name), left, top, width, 300);
    lb->setFont(font());
    return lb;
}

QLineEdit* frmPur170::chargeBox(const QString& name, int left, int top, int width)
{
    auto* b = new QLineEdit(this);
    kit::Name(b, name);
    kit::Place(b, left, top, width, 300);
    // charge_ maps each charge box's name to its box; the focus order, the key filter and ShowBill
    // look boxes up by that name.
    charge_.insert(name, b);
    return b;
}

void frmPur170::nameControls()
{
    // Object names let kit::Find and HideFields reach the controls. A null entry, a control the
    // layout did not build, is skipped.
    const std::pair<QWidget*, const char*> names[] = {
        {TxtDocPrefix, "TxtDocPrefix"}, {TxtDocNo, "TxtDocNo"},       {DTPDate, "DTPDate"},         {TxtDueDays, "TxtDueDays"},
        {DTPDueDate, "DTPDueDate"},     {CmdLink, "CmdLink"},         {TxtParty, "TxtParty"},       {CboParty, "CboParty"},
        {TxtGRNNo, "TxtGRNNo"},         {DTPGRNDate, "DTPGRNDate"},   {TxtBillNo, "TxtBillNo"},     {DTPBillDate, "DTPBillDate"},
        {txtLRNo, "txtLRNo"},           {DTPLRDate, "DTPLRDate"},     {TxtOrderNo, "TxtOrderNo"},   {DTPOrderDate, "DTPOrderDate"},
        {txtDutyRate, "txtDutyRate"},   {TxtJW, "TxtJW"},             {TxtColor, "TxtColor"},       {CboExGood, "CboExGood"},
        {Fg, "Fg"},                     {txtGrid, "txtGrid"},         {CboPrd, "CboPrd"},           {CboPack, "CboPack"},
        {CboUnit, "CboUnit"},           {TxtRound, "TxtRound"},       {txtTransIns, "txtTransIns"}, {TxtDestination, "TxtDestination"},
        {txtVehNo, "txtVehNo"},         {TxtTnpt, "TxtTnpt"},         {ChkUpStk, "ChkUpStk"},       {txtRmk, "txtRmk"},
        {lblNote, "lblNote"},           {cmbBillType, "cmbBillType"}, {cmbChptNo, "cmbChptNo"},     {CmbSTaxType, "CmbSTaxType"},
        {cmbPrdTax, "cmbPrdTax"},       {optSTax, "optSTax"},         {optCST, "optCST"},           {TxtChptNo, "TxtChptNo"},
        {CboTax, "CboTax"},             {CboTaxType, "CboTaxType"},
    };
    for (const auto& [w, name] : names)
        if (w) kit::Name(w, QString::fromLatin1(name));
    // The order matches TDSBlock::f: rate and amount for TDS, education cess, higher education
    // cess and surcharge.
    const char* const tdsNames[] = {"txtTDSRate",    "txtTDSVal",    "txtECessRate",  "txtEcessVal",
                                    "txtHECessRate", "txtHECessVal", "txtTDSSurRate", "txtTDSSurVal"};
    for (int i = 0; i < 8; ++i)
        if (tds_[i]) kit::Name(tds_[i], QString::fromLatin1(tdsNames[i]));
    // Amounts stand to the right.
    for (QLineEdit* b : {txtDutyRate, txtTransIns, TxtRound}) b->setAlignment(Qt::AlignRight);
    for (QLineEdit* b : charge_) b->setAlignment(Qt::AlignRight);
    for (QLineEdit* b : tds_)
        if (b) b->setAlignment(Qt::AlignRight);
    // The bill's boxes and labels the calculation reads and writes.
    for (QWidget* w : std::initializer_list<QWidget*>{LblGross, lblExcVal, lblSubTot1, lblSubTot2, LblNet, TxtRound, txtDutyRate, txtTransIns})
        boxes_.Add(w);
    for (QLineEdit* b : charge_) boxes_.Add(b);
    for (QLineEdit* b : tds_)
        if (b) boxes_.Add(b);
    // Labels that exist in only one layout's design are added only if found.
    for (const char* n : {"lblAmt", "lblPrdDisc", "lblPackCh", "lblECess", "lblTax", "lblTotAmt"})
        if (QWidget* l = kit::Find(this, QString::fromLatin1(n))) boxes_.Add(l);
    if (QWidget* l = kit::Find(this, QStringLiteral("lblHECess"), 0)) boxes_.Add(l);
}

// Tab order differs by layout. Each list below is chained in sequence, so the first widget hands
// focus to the second, and so on.
void frmPur170::setFocusOrder()
{
    std::vector<QWidget*> order;
    auto add = [&order](std::initializer_list<QWidget*> ws) { order.insert(order.end(), ws); };
    // Looks a charge box up by name, so the list below follows the design's order rather than
    // charge_'s sorted order.
    auto c = [this](const char* n) { return charge_.value(QString::fromLatin1(n)); };
    if (full()) {
        add({TxtDocPrefix, TxtDocNo, DTPDate, TxtDueDays, DTPDueDate, cmbBillType, TxtParty, CboParty, TxtGRNNo, DTPGRNDate, TxtBillNo,
             DTPBillDate, txtLRNo, DTPLRDate, TxtOrderNo, DTPOrderDate, txtDutyRate, TxtJW, TxtColor, cmbChptNo, CboExGood, Fg,
             c("txtAddOthRate"), c("txtAddOthVal"), c("txtLessOthRate"), c("txtLessOthVal"), txtTransIns, TxtDestination, txtVehNo,
             TxtTnpt, ChkUpStk, txtRmk});
        // TDS first, then its surcharge (6, 7), then the two cesses (2 to 5), matching the pairs
        // the rate validators use.
        add({tds_[0], tds_[1], tds_[6], tds_[7], tds_[2], tds_[3], tds_[4], tds_[5]});
        add({CmdNew, CmdEdit, CmdDelete, CmdSearch, CmdSave, CmdCancel, CmdClose, TxtRound});
    } else {
        add({TxtDocPrefix, TxtDocNo, TxtDueDays, DTPDueDate, TxtGRNNo, DTPGRNDate, TxtParty, CboParty, TxtBillNo, DTPBillDate, DTPDate,
             TxtOrderNo, DTPOrderDate, txtLRNo, DTPLRDate, txtDutyRate, TxtJW, TxtColor, TxtChptNo, CboExGood, Fg, TxtDestination,
             TxtTnpt, txtVehNo, ChkUpStk, c("txtPackRate"), c("txtPackVal"), c("TxtDiscRate"), c("TxtDiscVal"), c("TxtETRate"),
             c("TxtETVal"), c("TxtLORate"), c("TxtLOVal"), TxtRound, CboTax, c("TxtSTaxRate"), c("TxtSTaxVal"), c("txtSurRate"),
             c("txtSurVal"), c("txtTOTRate"), c("txtTOTVal"), c("TxtOctrRate"), c("TxtOctrVal"), c("TxtAORate"), c("TxtAOVal"),
             c("TxtAdd2Rate"), c("TxtAdd2Val"), txtRmk, CmdNew, CmdEdit, CmdDelete, CmdSearch, CmdSave, CmdCancel, CmdClose});
    }
    // Each widget hands Tab to the next one in the vector.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    // Out of the order: the arrows, Load from Link and the grid's editors.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdUp, cmdDown, CmdLink}) w->setFocusPolicy(Qt::ClickFocus);
    // The grid's text editor is reached only through the grid, never by Tab.
    txtGrid->setFocusPolicy(Qt::ClickFocus);
}

// ------------------------------------------------------------------ load

void frmPur170::LoadSettings()
{
    // Reads the company's purchase settings: the DocSet string, the tax mode and the link rule.
    set_ = ReadPurchaseSettings(Ctx().cnCompSet.get(), Ctx().cnSysDb.get(), Ctx().cnMst2.get(), Ctx().NewId, Ctx().OldId);
    strDocSet = set_.strDocSet;
    // The calculator needs the tax mode before any line is entered.
    ex_->intTaxMode = set_.intTaxMode;
}

void frmPur170::InitGrid()
{
    // The "val" tag marks these labels as totals the calculation fills.
    for (QLabel* l : {LblGross, LblNet, lblExcVal, lblSubTot1, lblSubTot2}) kit::SetTag(l, QStringLiteral("val"));
    if (QWidget* l = kit::Find(this, QStringLiteral("lblTotAmt"))) kit::SetTag(l, QStringLiteral("val"));
    // Columns from the product id onward hold ids and the line's base, so they are hidden.
    for (int c = bill_->Map().prdId; c < Fg->Cols(); ++c) Fg->SetColWidth(c, 0);
    if (full()) {
        // In the full layout the duty and discount value columns get fixed widths.
        Fg->SetColWidth(fgEX::kDuty, 1200);
        Fg->SetColWidth(fgEX::kDiscVal, 1200);
    }
    // Rows are as tall as a product list, so a list laid over a cell fits it.
    const int rowHeight = CboPrd->sizeHint().height();
    Fg->verticalHeader()->setMinimumSectionSize(rowHeight);
    Fg->verticalHeader()->setDefaultSectionSize(rowHeight);

    // arrGridCol: the kind of each column, how a passed value is stored and its list.
    using LG = LineGrid;
    // One rule per grid column; columns given no rule stay default.
    std::vector<LG::Column> arrGridCol(static_cast<size_t>(Fg->Cols()));
    auto rule = [&arrGridCol](int col, int kind, LG::Store store, QComboBox* list = nullptr) {
        arrGridCol[static_cast<size_t>(col)] = {kind, store, list};
    };
    LG::Config cfg;
    if (full()) {
        using namespace fgEX;
        // Every column from rate to higher education cess value is a number stored with two
        // decimals.
        for (int c = kRate; c <= kHECessVal; ++c) rule(c, LG::kNumber, LG::Store::TwoDecimals);
        rule(kTaxRate, LG::kNumber, LG::Store::TwoDecimals);
        rule(kTaxVal, LG::kNumber, LG::Store::TwoDecimals);
        rule(kCode, LG::kText, LG::Store::AsTyped);
        rule(kName, LG::kList, LG::Store::AsTyped, CboPrd);
        rule(kNos, LG::kNumber, LG::Store::PlainNumber);
        rule(kPack, LG::kList, LG::Store::AsTyped, CboPack);
        rule(kQty, LG::kNumber, LG::Store::PlainNumber);
        rule(kUnit, LG::kList, LG::Store::AsTyped, CboUnit);
        rule(kTaxType, LG::kList, LG::Store::AsTyped, cmbPrdTax);
        rule(kRemark, LG::kText, LG::Store::AsTyped);
        // The full layout's configuration. Its third field is the name column, where the second
        // layout passes 0.
        cfg = {arrGridCol, kPrdId, kName, kRemark};
    } else {
        using namespace fgDCL;
        for (int c : {kRate, kAmount, kDiscRate, kDiscVal, kTaxRate, kTaxVal}) rule(c, LG::kNumber, LG::Store::TwoDecimals);
        rule(kCode, LG::kText, LG::Store::AsTyped);
        rule(kName, LG::kList, LG::Store::AsTyped, CboPrd);
        rule(kNos, LG::kNumber, LG::Store::PlainNumber);
        rule(kPack, LG::kList, LG::Store::AsTyped, CboPack);
        rule(kUnit, LG::kList, LG::Store::AsTyped, CboUnit);
        rule(kQty, LG::kNumber, LG::Store::PlainNumber);
        rule(kTaxType, LG::kList, LG::Store::AsTyped, CboTaxType);
        rule(kRemark, LG::kText, LG::Store::AsTyped);
        // Enter never leaves this grid.
        cfg = {arrGridCol, kPrdId, 0, kRemark};
    }

    LG::Procedures p;
    // Keys reach the grid only while gridKeysOn allows it.
    p.keysOn = [this] { return gridKeysOn(); };
    p.keyAllowed = [this](int row, int col, int) { return gridKeyAllowed(row, col); };
    // Opening an editor and committing a cell both reset the calculator's last field to -1.
    p.editorOpening = [this] { bill_->intLastFld = -1; };
    p.committing = [this] { bill_->intLastFld = -1; };
    // The figure limits come first. The header is copied in only when the text passes them, so the
    // calculator's check sees the current party, date and status.
    p.checkCell = [this](int row, int col, const QString& text) {
        if (!cellInBounds(row, col, text)) return false;
        syncHeader();
        return bill_->ChkGridCol(row, col, text);
    };
    // A row is validated only after the header is copied in, as a cell is.
    p.validateRow = [this](int row) {
        syncHeader();
        return bill_->ChkGridRow(row);
    };
    p.deleteKey = [this](int row, int col) { gridDeleteKey(row, col); };
    // Gives the item id a list opens on: product and unit from the row's hidden id columns, the
    // second layout's tax type by its text. -1 means none.
    p.listCurrent = [this](QComboBox* list, int row) -> long long {
        const GridMap& m = bill_->Map();
        if (list == CboPrd) return static_cast<long long>(Val(Fg->TextMatrix(row, m.prdId)));
        if (list == CboUnit) return static_cast<long long>(Val(Fg->TextMatrix(row, m.unitId)));
        if (list == CboTaxType) {
            const int i = CboTaxType->findText(Fg->TextMatrix(row, fgDCL::kTaxType));
            return i >= 0 ? kit::ItemData(CboTaxType, i) : -1;
        }
        return -1;
    };
    // The list is set to the line's unit id, and its edit text is made to match, so a typed key
    // does not replace it.
    p.listOpened = [this](QComboBox* list, int row) {
        // The unit list opens on the line's unit; the key typed is not carried into it.
        if (list == CboUnit) {
            SelectComboItem(CboUnit, static_cast<long long>(Val(Fg->TextMatrix(row, bill_->Map().unitId))), QString());
            CboUnit->setEditText(CboUnit->currentText());
        }
    };
    p.listEnter = [this](QComboBox* list, int row, int col) { return listEnter(list, row, col); };
    p.listLeave = [this](QComboBox* list, int row, int col) { return listLeave(list, row, col); };
    // The grid handler is built last, once the columns, lists and callbacks are all set.
    grid_ = new LineGrid(this, Fg, txtGrid, std::move(cfg), std::move(p));
}

void frmPur170::FillCombos()
{
    // Fills a list from a fixed table of text and id, then selects its first entry.
    auto fixed = [](QComboBox* box, auto&& items) {
        box->clear();
        for (const auto& it : items) kit::AddItem(box, QString::fromLatin1(it.text), it.id);
        box->setCurrentIndex(0);
    };
    if (full()) {
        CmbSTaxType->clear();
        // Twelve forms with item data 1 to 12, one above each form's index.
        for (int i = 0; i < 12; ++i) kit::AddItem(CmbSTaxType, QString::fromLatin1(kSTaxTypes[i]), i + 1);
        fixed(cmbPrdTax, kLineTaxKinds);
        cmbBillType->clear();
        for (int i = 0; i < 4; ++i) kit::AddItem(cmbBillType, QString::fromLatin1(kBillTypes[i]), i + 1);
    } else {
        fixed(CboTaxType, kBillTaxKinds);
        fixed(CboTax, kBillTaxKinds);
    }
    // Without connections only the fixed lists are filled; party, product, packing, goods and unit
    // need the master database.
    if (!Ctx().cnMst2 || !Ctx().cnTrn) return;
    // The second layout's unit list has no empty first entry.
    billui::FillBillLists(*Ctx().cnMst2, Ctx().NewId, {{CboParty}, CboPrd, CboPack, CboExGood, CboUnit, full()});
    // The full layout's chapter list holds the chapter heads used in the year.
    if (full()) cmbChptNo->addItems(ChapterHeadsOfYear(*Ctx().cnTrn, Ctx().NewId, Ctx().OldId));
}

void frmPur170::SetMaxLengths()
{
    // Limits on the lengths of the typed numbers and references; TxtChptNo exists only in the
    // second layout.
    TxtOrderNo->setMaxLength(12);
    TxtDocNo->setMaxLength(8);
    TxtDocPrefix->setMaxLength(20);
    TxtGRNNo->setMaxLength(20);
    txtLRNo->setMaxLength(20);
    txtVehNo->setMaxLength(20);
    if (TxtChptNo) TxtChptNo->setMaxLength(20);
}

void frmPur170::HideFields()
{
    for (const Hidden& h : kHideable) {
        // Any character other than "0" at the position keeps that group shown.
        if (strDocSet.mid(h.position - 1, 1) != QLatin1String("0")) continue;
        for (const char* n : h.controls) kit::Find(this, QString::fromLatin1(n))->hide();
        for (const char* n : h.captions) caption_.value(QString::fromLatin1(n))->hide();
    }
    // In tax mode 2 the VAT and CST options, the sales-tax boxes, their caption and the additional
    // charge boxes are hidden. The sales-tax value box is also disabled, so it takes no input.
    if (set_.intTaxMode == 2) {
        for (QWidget* w : std::initializer_list<QWidget*>{optCST, optSTax, charge_.value(box::STaxRate), charge_.value(box::STaxVal),
                                                          caption_.value(QStringLiteral("lblCST")), charge_.value(box::AORate),
                                                          charge_.value(box::AOVal)})
            w->hide();
        charge_.value(box::STaxVal)->setEnabled(false);
    }
}

// The full layout's key filter of a numeric box, which nothing calls.
void frmPur170::NoCallKeyFilter(int& keyAscii) const
{
    // Keeps only codes 46 to 57, backspace (8) and Enter (13), and turns any other key into 0.
    if ((keyAscii < 46 || keyAscii > 57) && keyAscii != 8 && keyAscii != 13) keyAscii = 0;
}

// The second layout's F4 on a list, which nothing calls.
void frmPur170::NoCallDropDown(QComboBox* box) const { box->showPopup(); }

// ------------------------------------------------------------------ numbering and states

void frmPur170::NewDoc()
{
    // Resets the window to a new bill. It is called from Load, Cancel, an empty number, "No
    // records" and the start of a bill.
    setWindowTitle(QStringLiteral("Purchase Invoice"));
    for (QWidget* w : std::initializer_list<QWidget*>{cmdUp, cmdDown, TxtDocNo, TxtDocPrefix, CmdNew, CmdClose, CmdSearch, CmdCancel})
        w->setEnabled(true);
    grid_->HideEditors();
    for (QComboBox* c : {CboExGood, CboParty}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    for (QLineEdit* t : {TxtParty, TxtGRNNo}) kit::SetTag(t, QString());
    if (full()) {
        // settingOption_ stops optTax_Chosen from recalculating while the window sets the option
        // itself.
        settingOption_ = true;
        optSTax->setChecked(true);
        settingOption_ = false;
        ex_->vat = true;
        SetDefaultDates(this);
    }
    // Clears the shown bill's id, journal ids, stamp and flags, so nothing of a shown bill
    // survives into the next.
    lngTrnId = 0;
    ids_ = {};
    shownStamp_.clear();
    billDatePut_ = QDate();
    bNewBill = bLinked = bLinkLoaded = bEditing = bMadeFull = false;
    strSttsId = QStringLiteral("1");
    bill_->ClearCalcState();
    if (full()) {
        // The full layout's sales-tax form starts on its eighth entry (item data 8).
        CmbSTaxType->setCurrentIndex(7);
    } else {
        CboTax->setCurrentIndex(0);
        // The second layout's tax kind is its first list entry.
        dcl_->taxKind = kit::ItemData(CboTax, 0);
    }
    sales::NewestDoc newest;
    // The prefix defaults to that of the newest purchase invoice; with no connection it is empty.
    if (Ctx().cnTrn) newest = sales::NewestDocument(*Ctx().cnTrn, Ctx().NewId, Ctx().OldId, trade::kPurchaseInvoice);
    TxtDocPrefix->setText(newest.docPref);
}

bool frmPur170::TxtDocPrefix_Validate()
{
    // A changed prefix ends browsing and takes the next number under it.
    rsBrowse.Close();
    if (Ctx().cnTrn)
        TxtDocNo->setText(QString::number(trade::NextDocNo(*Ctx().cnTrn, Ctx().NewId, Ctx().OldId, trade::kPurchaseInvoice, TxtDocPrefix->text())));
    return true;
}

bool frmPur170::TxtDocNo_Validate()
{
    // Clearing the number clears the window and begins again from a new bill.
    if (TxtDocNo->text().isEmpty()) {
        TxtDocPrefix->clear();
        ClearControls(this);
        Fg->SetTextMatrix(1, 0, QStringLiteral("1"));
        NewDoc();
        return true;
    }
    // A number that fails the figure check brings back the shown bill's number and keeps focus in
    // the box.
    if (const QString p = sales::DocNoProblem(TxtDocNo->text()); !p.isEmpty()) {
        MsgBox(p, vb::Exclamation, QStringLiteral("Validation Message"));
        restoreShownNumber();
        return false;
    }
    const QString prefix = TxtDocPrefix->text();
    const long long number = TxtDocNo->text().trimmed().toLongLong();
    // A stored bill with this prefix and number is shown. If it is not found, or cannot be read,
    // the person is asked whether to add it.
    const long found = Ctx().cnTrn ? static_cast<long>(trade::FindDocument(*Ctx().cnTrn, Ctx().NewId, Ctx().OldId,
                                                                           trade::kPurchaseInvoice, prefix, number))
                                   : 0;
    if (found > 0 && showSaved(found)) {
        CmdSearch->setEnabled(true);
        return true;
    }
    if (MsgBox(QStringLiteral("Do you want to add new Purchase bill?"), vb::YesNo | vb::Question, QStringLiteral("Question")) == vb::Yes) {
        beginNewBill(prefix, number);
        return true;
    }
    // On No, the box goes back to the shown bill's number, or stays as typed when no bill is
    // shown.
    restoreShownNumber();
    bNewBill = false;
    return false;
}

void frmPur170::restoreShownNumber()
{
    // A window with no bill shown keeps what was typed.
    if (lngTrnId <= 0 || !Ctx().cnTrn) return;
    const trade::DocNumber n = trade::DocumentNumber(*Ctx().cnTrn, lngTrnId);
    TxtDocNo->setText(QString::number(n.docNo));
    TxtDocPrefix->setText(n.docPref);
}

void frmPur170::beginNewBill(const QString& prefix, long long number)
{
    // Starting a new bill: the window is cleared, then the prefix and number come back. Numbering,
    // browsing and the other commands are switched off until Save or Cancel.
    rsBrowse.Close();
    CmdsavePrint->setEnabled(true);
    EnableControls(this);
    ClearControls(this);
    NewDoc();
    Fg->SetTextMatrix(1, 0, QStringLiteral("1"));
    TxtDocPrefix->setText(prefix);
    TxtDocNo->setText(QString::number(number));
    for (QWidget* w : std::initializer_list<QWidget*>{cmdUp, cmdDown, TxtDocPrefix, TxtDocNo, CmdNew, CmdEdit, CmdDelete, CmdSearch,
                                                      CmdPrint})
        w->setEnabled(false);
    // NewDoc and EnableControls switch this box on again, so tax mode 2 switches it off once more.
    if (full() && set_.intTaxMode == 2) charge_.value(box::STaxVal)->setEnabled(false);
    newBillDates();
    // The bill begins at its date, as a sales invoice does.
    DTPDate->setFocus(Qt::OtherFocusReason);
    bNewBill = true;
}

void frmPur170::newBillDates()
{
    // Nothing of the last bill's dates stays: each date box on the receipt
    // date (the full layout's defaults put it there already), no due days.
    const QDate d = DTPDate->date();
    for (DateBox* b : {DTPGRNDate, DTPBillDate, DTPLRDate, DTPOrderDate, DTPDueDate})
        if (b) b->setDate(d);
    TxtDueDays->clear();
    receiptDate_ = d;
    billDatePut_ = d;
}

void frmPur170::DTPDate_Changed()
{
    // The previous receipt date is kept on every change, even when the window is only showing a
    // bill, so the next edit compares against the right date.
    const QDate was = receiptDate_;
    receiptDate_ = DTPDate->date();
    if (!bNewBill && !bEditing) return;
    // The challan, goods note and order dates not yet set apart from the receipt date go with it.
    for (DateBox* b : {DTPGRNDate, DTPLRDate, DTPOrderDate})
        if (b && b->date() == was) b->setDate(receiptDate_);
    // The due date keeps its days from the receipt date.
    const QString days = TxtDueDays->text();
    // The due date is rebuilt from the new receipt date and the typed days. The days are written
    // back afterwards, since the due date's change rewrites them.
    DTPDueDate->setDate(DTPDate->date().addDays(static_cast<qint64>(Val(days))));
    TxtDueDays->setText(days);
    if (!full()) {
        // The second layout stores one date as both the receipt and the
        // party's bill date: the bill date box shows it.
        DTPBillDate->setDate(receiptDate_);
        return;
    }
    // The party's bill date goes with the receipt date only while it shows
    // the date the window put there; a date the person gave stays as given,
    // and a receipt dated before it is refused at Save.
    if (billDatePut_.isValid() && DTPBillDate->date() == billDatePut_) {
        DTPBillDate->setDate(receiptDate_);
        billDatePut_ = receiptDate_;
    }
}

QDate frmPur170::guardDate() const
{
    // The stored date of the shown bill, which AllowEdtDel judges; an invalid date when no bill is
    // saved.
    if (lngTrnId <= 0 || !Ctx().cnTrn) return QDate();
    return GetValue(*Ctx().cnTrn, QStringLiteral("SELECT DocDate FROM SP WHERE SPId = ?"), {lngTrnId}).toDate();
}

bool frmPur170::MadeHere()
{
    // A bill may be changed only in the layout it was saved in; otherwise the person is told where
    // to change it.
    if (bMadeFull == full()) return true;
    MsgBox(bMadeFull ? QStringLiteral("This bill was saved in the purchase bill with the TDS block; it can be changed only there.")
                     : QStringLiteral("This bill was saved in the purchase bill without the TDS block; it can be changed only there."),
           vb::Information, QStringLiteral("Validation Message"));
    return false;
}

void frmPur170::CmdNew_Click()
{
    // The next number of the prefix, then the question whether to begin a
    // bill under it; only Yes begins a new bill.
    TxtDocPrefix_Validate();
    TxtDocNo_Validate();
}

void frmPur170::CmdCancel_Click()
{
    // Cancel drops the shown or new bill, locks the boxes again and puts focus back on the prefix.
    rsBrowse.Close();
    lngTrnId = 0;
    grid_->HideEditors();
    ClearControls(this);
    Fg->SetTextMatrix(1, 0, QStringLiteral("1"));
    ClearLockControls(this);
    NewDoc();
    TxtDocPrefix->setFocus();
    bNewBill = false;
}

void frmPur170::CmdClose_Click()
{
    if (MsgBox(QStringLiteral("Are you sure to Quit?"), vb::YesNo | vb::Question) == vb::Yes) close();
}

void frmPur170::CmdSearch_Click()
{
    // If the search is left without a choice, the shown bill stays and its number goes back into
    // the box.
    restoreShownNumber();
    bNewBill = false;
    const long chosen = frmSearchDoc::Pick(trade::kPurchaseInvoice, this);
    if (chosen > 0) lngTrnId = chosen;
    // When nothing can be shown, the number is cleared so the person starts again from the prefix.
    if (lngTrnId <= 0 || !showSaved(lngTrnId)) {
        TxtDocNo->clear();
        TxtDocPrefix->setFocus();
        return;
    }
    rsBrowse.Close();
    CmdPrint->setEnabled(true);
}

void frmPur170::browse(bool up)
{
    // Walk returns a negative id when there is nothing to move to, 0 for "No records" and
    // otherwise the bill to show.
    const long id = rsBrowse.Walk(up, TxtDocPrefix->text(), TxtDocNo->text());
    if (id < 0) return;
    if (id == 0) {
        // "No records": the window cleared as at Cancel, without the locking.
        ClearControls(this);
        Fg->SetTextMatrix(1, 0, QStringLiteral("1"));
        NewDoc();
        return;
    }
    showSaved(id);
}

void frmPur170::cmdUp_Click() { browse(true); }
void frmPur170::cmdDown_Click() { browse(false); }

bool frmPur170::showSaved(long spId)
{
    // Without connections, or when the bill cannot be read, nothing changes and false is returned.
    if (!Ctx().cnTrn || !Ctx().cnMst2) return false;
    const std::optional<SavedPurchase> b = ReadPurchase(*Ctx().cnTrn, *Ctx().cnMst2, spId);
    if (!b) return false;
    CmdEdit->setEnabled(true);
    ShowBill(*b);
    CmdDelete->setEnabled(true);
    // Save stays off with every box of the bill: it changes only through Edit.
    return true;
}

// ------------------------------------------------------------------ a saved bill

void frmPur170::ShowBill(const SavedPurchase& b)
{
    // Shows a bill read from the database and sets the window's state to it: id, journal ids,
    // stamp and the layout it was made in.
    LblGross->clear();
    LblNet->clear();
    lngTrnId = b.spId;
    ids_ = b.ids;
    bEditing = false;
    billDatePut_ = QDate();   // the stored bill date is the person's
    bMadeFull = b.madeFull;
    shownStamp_ = b.stamp;

    TxtDocPrefix->setText(b["DocPref"].toString());
    TxtDocNo->setText(b["DocNo"].toString());
    // An invalid stored date leaves the date box as it was.
    if (b["DocDate"].toDate().isValid()) DTPDate->setDate(b["DocDate"].toDate());
    // The due date first: its change writes the days, which then show as stored.
    DTPDueDate->setDate(DTPDate->date().addDays(static_cast<qint64>(Val(b["DueDays"].toString()))));
    TxtDueDays->setText(b["DueDays"].toString());
    TxtParty->setText(b.partyCode);
    CboParty->setEditText(b.partyName);
    kit::SetTag(TxtParty, b["Act1Id"].toString());
    CboExGood->setEditText(b.exGoodName);
    kit::SetTag(CboExGood, b["NatRmvId"].toString());
    TxtJW->setText(b["IdMark1"].toString());
    TxtColor->setText(b["IdMark2"].toString());
    TxtTnpt->setText(b["TPTName"].toString());
    TxtDestination->setText(b["Destination"].toString());
    kit::SetTag(TxtGRNNo, b["DCGRN"].toString());
    // An empty or invalid stored date leaves that box's date as it was.
    auto dated = [](DateBox* d, const db::Value& v) {
        if (v.toDate().isValid()) d->setDate(v.toDate());
    };
    // The goods note: LRNo in the full layout, DcNo in the second; the
    // other pair is the challan (full) or the lorry receipt (second).
    const char* grn = full() ? "LRNo" : "DcNo";
    const char* other = full() ? "DcNo" : "LRNo";
    TxtGRNNo->setText(b[grn].toString());
    dated(DTPGRNDate, b[full() ? "LRDate" : "DcDate"]);
    txtLRNo->setText(b[other].toString());
    dated(DTPLRDate, b[full() ? "DcDate" : "LRDate"]);
    TxtBillNo->setText(b["BillNo"].toString());
    dated(DTPBillDate, b["BillDate"]);
    TxtOrderNo->setText(b["PONo"].toString());
    dated(DTPOrderDate, b["PODate"]);
    txtVehNo->setText(b["VehNo"].toString());

    // Charges; a stored kind that no list entry has shows none.
    auto charge = [this, &b](const QString& box, const char* column) { charge_.value(box)->setText(formatted(b[column])); };
    charge(box::DiscRate, "DiscRate");
    charge(box::STaxRate, "STaxRate");
    charge(box::AORate, "AddOthRate");
    charge(box::PackRate, "PackChrgRate");
    charge(box::TOTRate, "TOTRate");
    charge(box::ETRate, "ETRate");
    charge(box::DiscVal, "DiscVal");
    charge(box::STaxVal, "STaxVal");
    charge(box::AOVal, "AddOthVal");
    charge(box::PackVal, "PackChrgVal");
    charge(box::TOTVal, "TOTVal");
    charge(box::ETVal, "ETVal");
    txtDutyRate->setText(formatted(b["ExcRate"]));
    lblExcVal->setText(formatted(b["ExcVal"]));
    TxtRound->setText(formatted(b["RoundUp"]));
    txtRmk->setPlainText(b["DocRmk"].toString());
    txtTransIns->setText(formatted(b["TransIns"]));
    // A stored UpStk of "2" ticks the box; any other value clears it.
    ChkUpStk->setChecked(b["UpStk"].toString() == QLatin1String("2"));
    if (full()) {
        cmbChptNo->setEditText(b["TermsDelevary"].toString());
        // Ext1's first character is the bill type code. "0" or an empty value selects none.
        selectById(cmbBillType, static_cast<long long>(Val(b["Ext1"].toString().left(1))));
        selectById(CmbSTaxType, b["STaxType"].toLongLong());
        charge(QStringLiteral("txtAddOthRate"), "SurRate");
        charge(QStringLiteral("txtAddOthVal"), "SurVal");
        charge(QStringLiteral("txtLessOthRate"), "LessOthRate");
        charge(QStringLiteral("txtLessOthVal"), "LessOthVal");
    } else {
        TxtChptNo->setText(b["TermsDelevary"].toString());
        selectById(CboTax, b["STaxType"].toLongLong());
        // -1 tells the calculator that no tax kind is chosen.
        dcl_->taxKind = CboTax->currentIndex() >= 0 ? kit::ItemData(CboTax, CboTax->currentIndex()) : -1;
        charge(box::SurRate, "SurRate");
        charge(box::SurVal, "SurVal");
        charge(QStringLiteral("TxtLORate"), "LessOthRate");
        charge(QStringLiteral("TxtLOVal"), "LessOthVal");
        charge(QStringLiteral("TxtOctrRate"), "OctrRate");
        charge(QStringLiteral("TxtOctrVal"), "OctrVal");
        charge(QStringLiteral("TxtAdd2Rate"), "AORate2");
        charge(QStringLiteral("TxtAdd2Val"), "AOVal2");
    }

    strSttsId = b["SttsId"].toString();
    // Status "2" marks a bill made from links; its party, product names and amounts stay fixed in
    // the grid.
    bLinked = strSttsId == QLatin1String("2");
    setWindowTitle(bLinked ? QStringLiteral("Purchase Invoice   (Linked)") : QStringLiteral("Purchase Invoice"));
    ShowBillLines(b);
    if (full()) {
        // The tax choice from the stored VAT rate; the options' own rule does not run.
        settingOption_ = true;
        (Val(charge_.value(box::STaxRate)->text()) > 0 ? optSTax : optCST)->setChecked(true);
        settingOption_ = false;
        ex_->vat = optSTax->isChecked();
        // The full layout recomputes its totals from the shown lines; the second layout shows the
        // stored ones.
        bill_->CalcBillTotals();
        // LoadTDSBlock: the stored texts, or empty boxes without an SP1 row.
        for (int i = 0; i < 8; ++i) tds_[i]->setText(b.tds ? (*b.tds)[static_cast<size_t>(i)] : QString());
    } else {
        dcl_->ShowTotals();
    }
    lngTemp = lngTrnId;
    CmdPrint->setEnabled(true);
    Fg->setEnabled(true);
}

void frmPur170::ShowBillLines(const SavedPurchase& b)
{
    // Lines are written from row 1, and the row count grows by one for each line.
    Fg->SetRows(1);
    int r = 0;
    for (const SavedLine& l : b.lines) {
        ++r;
        Fg->SetRows(r + 1);
        auto put = [this, r](int col, const QString& t) { Fg->SetTextMatrix(r, col, t); };
        put(0, l.srNo.toString());
        put(1, l.code);
        put(2, l.name);
        put(3, l.artNo.toString());
        put(4, l.packType);
        if (full()) {
            using namespace fgEX;
            put(kQty, l.qty.toString());
            put(kUnit, l.unitSName);
            put(kRate, FormatAmt(l.rate));
            put(kDiscRate, FormatAmt(l.disc1Rate));
            put(kDiscVal, FormatAmt(l.disc1Val));
            put(kPackRate, FormatAmt(l.packRate));
            put(kPackVal, FormatAmt(l.packVal));
            // The assessable value is quantity times rate, less discount, plus packing. For
            // example, 10 × 50 − 25 + 5 = 480.
            put(kAssVal, FormatAmt(l.qty.toDouble() * l.rate - l.disc1Val + l.packVal));
            put(kExRate, FormatAmt(l.exRate));
            put(kDuty, FormatAmt(l.edVal));
            put(kECessRate, FormatAmt(l.eCessRate));
            put(kECessVal, FormatAmt(l.eCessVal));
            put(kHECessRate, FormatAmt(l.heCessRate));
            put(kHECessVal, FormatAmt(l.heCessVal));
            // The line's tax kind; a stored id that no kind has shows none and stays in column 32.
            // Its tax as stored, also on a line taxed without a kind: the line's amount holds it,
            // and an edit saves the line again from these cells.
            const long taxId = static_cast<long>(Val(l.prdExt5.left(2)));
            put(kTaxType, taxId < 1 ? QString() : LineTaxText(taxId));
            put(kTaxId, taxId < 1 ? QStringLiteral("0") : QString::number(taxId));
            put(kTaxRate, Plain(l.sTax1Rate));
            put(kTaxVal, Plain(l.sTax1Val));
            // The line amount adds duty, both cesses and tax to the assessable value; a value of
            // 480 with 48, 0.96, 0.48 and 26.50 comes to 555.94.
            put(kAmount, FormatAmt(Val(Fg->TextMatrix(r, kAssVal)) + l.edVal + l.eCessVal + l.heCessVal + l.sTax1Val));
            put(kRemark, l.prdExt3);
        } else {
            using namespace fgDCL;
            put(kUnit, l.unitSName);
            put(kQty, l.qty.toString());
            put(kRate, FormatAmt(l.rate));
            // In the second layout, the amount is quantity times rate and the subtotal deducts the
            // discount. The total adds tax and deducts discount but leaves out duty. For example,
            // 10 × 50 with a discount of 25 and tax of 20 gives 500, 475 and 495.
            put(kAmount, FormatAmt(l.qty.toDouble() * l.rate));
            put(kDiscRate, FormatAmt(l.disc1Rate));
            put(kDiscVal, FormatAmt(l.disc1Val));
            put(kDutyRate, FormatAmt(l.edRate));
            put(kDutyVal, FormatAmt(l.edVal));
            put(kSubTot, FormatAmt(l.qty.toDouble() * l.rate - l.disc1Val));
            const QString kind = l.prdExt3.left(1);
            // The first character of PrdExt3 gives the kind: "2" shows LST, "3" shows CST, and
            // anything else shows nothing.
            put(kTaxType, kind == QLatin1String("2") ? QStringLiteral("LST") : kind == QLatin1String("3") ? QStringLiteral("CST") : QString());
            put(kTaxRate, FormatAmt(l.sTax1Rate));
            put(kTaxVal, FormatAmt(l.sTax1Val));
            put(kTotal, FormatAmt(l.qty.toDouble() * l.rate + l.sTax1Val - l.disc1Val));
            put(kRemark, l.dRemark);
        }
        // The ids and the line's base (none on a shown bill).
        const GridMap& m = bill_->Map();
        // The base rate is the line's rate, and PrdExt4 holds the base serial; link ids are 0
        // because a shown bill has no pending link.
        put(m.prdId, QString::number(l.prdId));
        put(m.packId, QString::number(l.packId));
        put(m.lnkNew2Id, QStringLiteral("0"));
        put(m.lnkNew1Id, QStringLiteral("0"));
        put(m.baseRate, FormatAmt(l.rate));
        put(m.unitId, QString::number(l.unitId));
        put(m.baseSrNo, l.prdExt4);
    }
    // One empty row follows the lines, numbered next, for further entry.
    Fg->SetRows(r + 2);
    Fg->SetTextMatrix(r + 1, 0, QString::number(r + 1));
}

// ------------------------------------------------------------------ header

bool frmPur170::TxtParty_Validate()
{
    // The party code's check fills the name list and tags TxtParty with the account id.
    const billui::Check c = billui::CheckPartyCode(Ctx().cnMst2.get(), Ctx().NewId, TxtParty, CboParty);
    return c.accepted;
}

bool frmPur170::CboParty_Validate()
{
    // The party of a bill made from links is the base document's.
    if (strSttsId == QLatin1String("2")) return true;
    return billui::CheckPartyName(Ctx().cnMst2.get(), Ctx().NewId, TxtParty, CboParty, bNewParty).accepted;
}

bool frmPur170::cmbBillType_Validate()
{
    const int i = cmbBillType->currentIndex();
    // -1 when no bill type is chosen.
    ex_->BillTypeValidated(i < 0 ? -1 : kit::ItemData(cmbBillType, i));
    return true;
}

bool frmPur170::CboTax_Validate()
{
    // While link lines are being filled, the tax kind changes nothing.
    if (bLinkFilling) return true;
    const int i = CboTax->currentIndex();
    dcl_->TaxKindChosen(i < 0 ? -1 : kit::ItemData(CboTax, i));
    return true;
}

bool frmPur170::DTPDate_Validate()
{
    // The date is pulled into the financial year's range.
    DTPDate->setDate(FitToFinYr(Ctx().OldFrDt, Ctx().OldToDt, DTPDate->date()));
    return true;
}

void frmPur170::optTax_Chosen(bool vat)
{
    // A saved bill only shown, the link fill or the window's own choice: no calculation.
    if (settingOption_ || bLinkFilling || (!bNewBill && CmdEdit->isEnabled())) {
        ex_->vat = vat;
        return;
    }
    syncHeader();
    ex_->TaxChosen(vat);
}

bool frmPur170::previewKey(QKeyEvent* ke)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    // Tab and Shift+Tab move on from every box: they are no character a box's key filter takes or drops.
    const int code = vwin::IsTab(ke) ? 0 : vwin::KeyCode(ke);
    const bool enter = vwin::IsEnter(ke);
    const bool typed = enter || (code != 0 && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    // A company that makes purchase bills from links only: no key on the
    // grid (but Delete) until lines came from a link.
    if (full() && typed && (focus == Fg || Fg->isAncestorOf(focus)) && set_.intLinkRule == 2 && strSttsId != QLatin1String("2")) {
        MsgBox(QStringLiteral("As per BOM settings this document should be made from link only. Please click button 'Load from link'"),
               vb::Information, QStringLiteral("Control message"));
        Fg->setFocus();
        return true;
    }
    // The grid's editors see the key before the window's own rules.
    if (grid_->PreviewKey(ke)) return true;
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    // PageUp and PageDown in the prefix walk the bills as the arrows do.
    if (focus == TxtDocPrefix && (ke->key() == Qt::Key_PageUp || ke->key() == Qt::Key_PageDown)) {
        // PageUp walks up, PageDown walks down, as the arrow buttons do.
        browse(ke->key() == Qt::Key_PageUp);
        return true;
    }
    // Escape presses Close, the window's cancel button.
    if (ke->key() == Qt::Key_Escape) {
        CmdClose->click();
        return true;
    }
    // The party of a bill made from links takes no typing.
    if ((focus == CboParty || CboParty->isAncestorOf(focus)) && strSttsId == QLatin1String("2") && code != 0 && !enter) return true;
    // A key in a charge box goes to the calculator's rule for that charge; when the rule takes the
    // key it returns true, and the key is passed on.
    for (auto it = charge_.cbegin(); it != charge_.cend(); ++it) {
        if (focus != it.value()) continue;
        const int i = bill_->ChargeIndex(it.key());
        // Delete is passed through after the calculator has reacted, so the box still deletes.
        if (ke->key() == Qt::Key_Delete) {
            bill_->ChargeKeyDelete(i);
            return false;
        }
        if (code == 0 && !enter) return false;
        const bool taken = bill_->ChargeKeyPress(i, enter ? 13 : code);
        // Enter always moves on, also from a box that drops it.
        return enter ? false : !taken;
    }
    if ((focus == txtDutyRate || focus == txtTransIns || focus == TxtRound) && code != 0 && !enter)
        return !(code == 8 || (code >= 46 && code <= 57) || (focus == TxtRound && code == 45));
    return false;
}

void frmPur170::connectHandlers()
{
    // Every key reaches previewKey before the focused control.
    kit::SetKeyPreview(this, [this](QKeyEvent* ke) { return previewKey(ke); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    connect(CmdClose, &QPushButton::clicked, this, [this] { CmdClose_Click(); });
    connect(CmdNew, &QPushButton::clicked, this, [this] { CmdNew_Click(); });
    connect(CmdSearch, &QPushButton::clicked, this, [this] { CmdSearch_Click(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(CmdsavePrint, &QPushButton::clicked, this, [this] { CmdsavePrint_Click(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
    connect(CmdEdit, &QPushButton::clicked, this, [this] { CmdEdit_Click(); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { CmdDelete_Click(); });
    connect(cmdUp, &QPushButton::clicked, this, [this] { cmdUp_Click(); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { cmdDown_Click(); });
    connect(CmdLink, &QPushButton::clicked, this, [this] { CmdLink_Click(); });

    // Apostrophes are dropped from these boxes as they are typed.
    for (QLineEdit* b : {TxtParty, TxtGRNNo, TxtOrderNo, TxtJW, TxtColor, TxtDocPrefix}) kit::DropApostrophe(b);
    for (QComboBox* c : {CboParty, CboExGood}) kit::DropApostrophe(c->lineEdit());
    for (QComboBox* c : {CboParty, CboExGood, cmbBillType, cmbChptNo, CmbSTaxType, CboTax})
        if (c) kit::DropDownOnFocus(c);
    billui::TabLeavesList(CboExGood);
    // The document number and due days take digits only.
    kit::SetNumeric(TxtDocNo, false);
    kit::SetNumeric(TxtDueDays, false);
    // The charge, rate and round-off boxes keep their own key rules; the
    // digits of another script are taken as 0 to 9 there too.
    for (QLineEdit* b : charge_) kit::SetNumericCells(nullptr, b, [] { return true; });
    for (QLineEdit* b : {txtDutyRate, txtTransIns, TxtRound})
        if (b) kit::SetNumericCells(nullptr, b, [] { return true; });
    kit::KeepSelectionOnFocus(TxtBillNo);
    kit::KeepSelectionOnFocus(txtRmk);
    txtRmk->setTabChangesFocus(true);

    // Leaving the prefix unchanged on a shown bill keeps its number; any other prefix recomputes
    // the next number.
    kit::OnValidate(TxtDocPrefix, [this] {
        // Leaving the prefix of the bill on show as it was keeps the bill's
        // number in the number box (a click on its grid, say).
        if (Ctx().cnTrn && trade::SavedUnderPrefix(*Ctx().cnTrn, lngTrnId, TxtDocPrefix->text())) return true;
        return TxtDocPrefix_Validate();
    });
    kit::OnValidate(TxtDocNo, [this] { return TxtDocNo_Validate(); });
    kit::OnValidate(TxtParty, [this] { return TxtParty_Validate(); });
    kit::OnValidate(CboParty, [this] { return CboParty_Validate(); });
    kit::OnValidate(CboExGood, [this] { return billui::CheckExGood(Ctx().cnMst2.get(), CboExGood); });
    kit::OnValidate(DTPDate, [this] { return DTPDate_Validate(); });
    if (full()) {
        kit::OnValidate(cmbBillType, [this] { return cmbBillType_Validate(); });
        // Each TDS rate box left computes its own amount (pairs: TDS, its surcharge, the two cesses).
        const std::pair<int, int> rates[] = {{0, 1}, {6, 2}, {2, 3}, {4, 4}};
        for (auto [box, pair] : rates)
            kit::OnValidate(tds_[box], [this, pair = pair] {
                ex_->TdsRateValidated(pair);
                return true;
            });
        // Each radio button handles only its own checking, so one choice runs one calculation.
        connect(optSTax, &QRadioButton::toggled, this, [this](bool on) {
            if (on) optTax_Chosen(true);
        });
        connect(optCST, &QRadioButton::toggled, this, [this](bool on) {
            if (on) optTax_Chosen(false);
        });
    } else {
        kit::OnValidate(CboTax, [this] { return CboTax_Validate(); });
        // The party's bill date becomes the document date.
        kit::OnValidate(DTPBillDate, [this] {
            DTPDate->setDate(DTPBillDate->date());
            return true;
        });
    }

    // Days and due date keep each other in step around the receipt date.
    billui::LinkDueDays(TxtDueDays, DTPDate, DTPDueDate);
    connect(DTPDate, &QDateEdit::dateChanged, this, [this] { DTPDate_Changed(); });
    kit::OnValidate(TxtDueDays, [this] {
        const QString p = sales::DueDaysProblem(TxtDueDays->text());
        if (p.isEmpty()) return true;
        MsgBox(p, vb::Exclamation, QStringLiteral("Validation Message"));
        return false;
    });

    // Charge boxes: an edit by the person starts its rule; the calculation's own writes start nothing.
    for (auto it = charge_.cbegin(); it != charge_.cend(); ++it) {
        const int i = bill_->ChargeIndex(it.key());
        connect(it.value(), &QLineEdit::textEdited, this, [this, i] { bill_->ChargeChanged(i); });
        // A validator is added only for charges that have a rule.
        if (bill_->Charges()[static_cast<size_t>(i)].rules)
            kit::OnValidate(it.value(), [this, i] {
                bill_->ChargeValidated(i);
                return true;
            });
    }
    // Typing a duty rate copies the header in first, so the calculation sees the current party and
    // date.
    connect(txtDutyRate, &QLineEdit::textEdited, this, [this] {
        syncHeader();
        bill_->DutyRateChanged();
    });
    kit::OnValidate(txtDutyRate, [this] {
        bill_->DutyRateValidated();
        return true;
    });
    kit::OnValidate(TxtRound, [this] {
        bill_->RoundValidated();
        return true;
    });
    connect(txtTransIns, &QLineEdit::textEdited, this, [this] { bill_->TransInsChanged(); });
    kit::OnValidate(txtTransIns, [this] {
        bill_->TransInsValidated();
        return true;
    });
}

// ------------------------------------------------------------------ grid

void frmPur170::syncHeader()
{
    // Copies the receipt date, party and goods-note ids (from the tags) and status into the
    // calculator's header; every grid check calls it first.
    PurchaseHeader& h = bill_->hdr;
    h.date = DTPDate->date();
    h.partyTag = static_cast<long>(Val(kit::Tag(TxtParty)));
    h.strSttsId = strSttsId;
    h.grnTag = static_cast<long>(Val(kit::Tag(TxtGRNNo)));
}

bool frmPur170::cellInBounds(int row, int col, const QString& text)
{
    const GridMap& m = bill_->Map();
    // Only figure columns are checked; text and list columns pass.
    const bool qty = col == m.qty, rate = col == m.rate;
    const bool number = qty || rate || col == m.amount || (full() ? (col >= fgEX::kRate && col <= fgEX::kHECessVal) || col == fgEX::kTaxRate
                                                                        || col == fgEX::kTaxVal || col == fgEX::kNos
                                                                  : col == fgDCL::kDiscRate || col == fgDCL::kDiscVal || col == fgDCL::kTaxRate
                                                                        || col == fgDCL::kTaxVal || col == fgDCL::kNos);
    if (!number) return true;
    QString p = sales::FigureProblem(text);
    // The line's amount, quantity times rate, must fit its boxes as well.
    if (p.isEmpty() && (qty || rate)) {
        const double amount = Val(text) * Val(Fg->TextMatrix(row, qty ? m.rate : m.qty));
        if (!sales::FigureProblem(QString::number(amount, 'f', 2)).isEmpty())
            p = QStringLiteral("Quantity times rate comes to %1, more than a bill can hold (%2).")
                    .arg(QString::number(amount, 'f', 2), QString::number(sales::kMaxFigure, 'f', 2));
    }
    if (p.isEmpty()) return true;
    MsgBox(p, vb::Exclamation, QStringLiteral("Validation Message"));
    return false;
}

// A saved bill only shown takes no key.
bool frmPur170::gridKeysOn() { return bNewBill || !CmdEdit->isEnabled(); }

bool frmPur170::gridKeyAllowed(int row, int col)
{
    const GridMap& m = bill_->Map();
    // A linked line keeps its product and amount. Its rate can change only while AllowEdtDel lets
    // this user edit on the bill's stored date, or on an invalid date for a new bill.
    if (bLinked && (col == m.code || col == m.name || col == m.amount)) return false;
    if (bLinked && col == m.rate && !AllowEdtDel(Ctx().UserId, bNewBill ? QDate() : guardDate())) return false;
    // A bill tied to a goods note keeps the products that came from it.
    if (Val(kit::Tag(TxtGRNNo)) > 0 && (col == m.code || col == m.name)) return false;
    // The order of entry: a product, then a quantity, then (full layout) a rate.
    if (col >= 3 && !bill_->RowHasProduct(row)) {
        MsgBox(QStringLiteral("Please select the product first."), vb::Information, QStringLiteral("Validation message"));
        return false;
    }
    const QString refused = [&]() -> QString {
        if (full()) {
            using namespace fgEX;
            // In the full layout, each later column needs the field before it: unit and after need
            // a quantity, discount and after need a rate, and the remark needs an amount.
            if (col >= kUnit && Val(Fg->TextMatrix(row, kQty)) == 0) return QStringLiteral("Quantity can not be zero.");
            if (col == kRemark && Val(Fg->TextMatrix(row, kAmount)) == 0) return QStringLiteral("Amount can not be zero.");
            if (col >= kDiscRate && Val(Fg->TextMatrix(row, kRate)) <= 0) return QStringLiteral("Rate can not be zero.");
            return {};
        }
        using namespace fgDCL;
        // In the second layout, the rate and after need a quantity, and discount and after need an
        // amount.
        if (col >= kRate && Val(Fg->TextMatrix(row, kQty)) == 0) return QStringLiteral("Quantity can not be zero.");
        if (col >= kDiscRate && Val(Fg->TextMatrix(row, kAmount)) == 0) return QStringLiteral("Amount can not be zero.");
        return {};
    }();
    if (!refused.isEmpty()) {
        MsgBox(refused, vb::Exclamation, QStringLiteral("Validation Message"));
        return false;
    }
    return true;
}

void frmPur170::gridDeleteKey(int row, int col)
{
    const GridMap& m = bill_->Map();
    // Delete removes a line only from the code or name column of a row that has a product, and
    // only after Yes.
    if ((col != m.code && col != m.name) || !bill_->RowHasProduct(row)) return;
    if (MsgBox(QStringLiteral("Are you sure to delete the product?"), vb::YesNo | vb::Question | vb::DefaultButton2) != vb::Yes) return;
    // Later rows move up over the deleted one, down to the row before the last empty row.
    bill_->ShiftGridRows(row, Fg->Rows() - 2, Fg->Cols() - 1);
}

LineGrid::ListEnter frmPur170::listEnter(QComboBox* list, int row, int col)
{
    syncHeader();
    const GridMap& m = bill_->Map();
    if (list == CboPrd) return CboPrd_KeyPress(row, col);
    // A packing or unit name is looked up by its text. A name not in the master keeps the list
    // open with its message.
    if (list == CboPack)
        return billui::ListNameEnter(Fg, CboPack, row, col, m.packId, bill_->PackIdByName(CboPack->currentText()),
                                     QStringLiteral("Packing Method does not found in Packing Master"), QStringLiteral("Validation Message"));
    if (list == CboUnit) {
        const QString text = CboUnit->currentText();
        return billui::ListNameEnter(Fg, CboUnit, row, col, m.unitId, bill_->UnitIdByName(text), billui::UnitNotFound(text),
                                     QStringLiteral("Informative message"));
    }
    // The chosen kind's text goes in the visible cell and its id in the hidden id column; no
    // choice stores "0".
    if (list == cmbPrdTax) {
        const int i = cmbPrdTax->currentIndex();
        Fg->SetTextMatrix(row, fgEX::kTaxType, i < 0 ? QString() : cmbPrdTax->currentText());
        Fg->SetTextMatrix(row, fgEX::kTaxId, i < 0 ? QStringLiteral("0") : QString::number(kit::ItemData(cmbPrdTax, i)));
        return LineGrid::ListEnter::CloseAndMove;
    }
    // Reached only by the second layout's line tax list, the one list not handled above.
    dcl_->LineTaxKindEntered(row, CboTaxType->currentText());
    return LineGrid::ListEnter::CloseAndMove;
}

// The product list with Enter: the product of the name fills the line and
// the cursor moves on; a name not found keeps the list open.
LineGrid::ListEnter frmPur170::CboPrd_KeyPress(int row, int col)
{
    // Placed moves on, Emptied closes the list in place, and any other result keeps the list open.
    switch (bill_->SetGridProductByName(row, col, CboPrd->currentText(), PurchaseBill::NamePath::Enter)) {
    case PurchaseBill::NameResult::Placed: return LineGrid::ListEnter::CloseAndMove;
    case PurchaseBill::NameResult::Emptied: return LineGrid::ListEnter::Close;
    default: return LineGrid::ListEnter::Stay;
    }
}

// Leaving the product list: the line is filled when Enter has not filled it.
bool frmPur170::CboPrd_Validate(int row, int col)
{
    // The line is filled on leaving only when Enter did not fill it; only a name not found holds
    // the cursor.
    return bill_->SetGridProductByName(row, col, CboPrd->currentText(), PurchaseBill::NamePath::Leaving, !grid_->bGridEnter) !=
           PurchaseBill::NameResult::NotFound;
}

bool frmPur170::listLeave(QComboBox* list, int row, int col)
{
    syncHeader();
    if (list == CboPrd) return CboPrd_Validate(row, col);
    if (list == CboUnit) {
        const QString text = CboUnit->currentText();
        // An empty unit text gives id 0 instead of a lookup.
        return billui::UnitListLeave(Fg, CboUnit, row, col, bill_->Map().unitId, text.isEmpty() ? 0 : bill_->UnitIdByName(text),
                                     grid_->bGridEnter);
    }
    return true;
}

// Both layouts register under their own class names.
REGISTER_WINDOW(frmPur170EX);
REGISTER_WINDOW(frmPur170DCL);
