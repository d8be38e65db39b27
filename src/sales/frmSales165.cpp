/*
 * The sales invoice window, document 165, and, through the document id it is built with, the
 * excise invoice 161. The constructor builds every control in code, placed in twips. It then hands
 * the grid's cells and the footer boxes to a Sales165Bill, which does the figure work. The window
 * keeps the header state (party, status, ids held in tags) and copies it into the bill's header
 * through syncHeader before each grid check or tax choice. A LineGrid edits the cells and calls
 * back into the window for key rules, list lookups and checks. is161() branches decide which
 * controls exist; a control only the other invoice has stays null and is skipped wherever such
 * controls are looped over.
 */
#include "sales/frmSales161.h"

#include "accounts/frmActMst.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/LibProc01.h"
#include "common/QAUtil01.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "sales/TradeTables.h"
#include "sales/TypedFigures.h"
#include "sales/ui_BillForm.h"
#include "sales/ui_LineGrid.h"
#include "shell/AllowEdtDel.h"
#include "vouchers/ui_VoucherWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTimeEdit>

using namespace sales;

namespace {

const QString kNoEnter = QStringLiteral("NOENTER");


// The character of a key as a box's key filter sees it (8 for BackSpace);
// 0 for keys that move or command (Tab, Escape, arrows, Ctrl and Alt keys).
int keyAscii(const QKeyEvent* ke)
{
    // BackSpace is reported as 8, the code the box filters expect for it.
    if (ke->key() == Qt::Key_Backspace) return 8;
    if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab || ke->key() == Qt::Key_Escape) return 0;
    // Ctrl, Alt and Meta chords give 0, so Ctrl+C never reaches a filter as the letter 'c'. Shift
    // is not excluded, so Shift+A gives 65.
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
    const QString t = ke->text();
    // Keys with no text or more than one character, such as the arrows or function keys, give 0.
    return t.size() == 1 ? t.at(0).unicode() : 0;
}

// The sales-tax types: text and the code SP.STaxType keeps.
const char* const kSTaxTypes[] = {"Taxable", "Form 31", "Form 16", "Against BC Form", "Form C", "Stock Transfer",
                                  "Against Form1", "15 EC Form", "MS", "OMS", "RD", "URD"};

using billui::Button;
using billui::ShowAccount;

} // namespace

class frmSales165::Boxes : public billui::WidgetBoxes {};
// It takes FlexCells' constructors, so it can be built straight on Fg.
class frmSales165::Cells : public billui::FlexCells {
public:
    using FlexCells::FlexCells;
};

// The order of these steps matters. The boxes need the widgets that buildControls makes. bill_
// needs cells_ and boxes_. The settings are read before FormatString, which uses the extra
// column's caption. SetGridCols creates grid_, which ClearDoc uses.
frmSales165::frmSales165(int docId, QWidget* parent) : QWidget(parent), docId_(docId), rsBrowse(docId)
{
    // Both invoices share this class; the object name tells them apart.
    setObjectName(is161() ? QStringLiteral("frmSales161") : QStringLiteral("frmSales165"));
    setWindowTitle(QStringLiteral("Sales Bill\\Invoice"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The window is 11745 by 7260 twips.
    kit::Place(this, 50, 0, 11745, 7260);
    buildControls();
    billui::GrowWithWindow(this, Fg);
    boxes_ = std::make_unique<Boxes>();
    // A box one invoice lacks is null and is not added: lblAdColVal and txtTaxOn exist only in
    // 165, TxtFrieghtValue only in 161.
    for (QWidget* w : std::initializer_list<QWidget*>{LblGross, lblAdColVal, lblExcVal, lblSubTot1, lblSubTot2, LblNet, TxtRound,
                                                      txtDutyRate, txtTaxOn, txtTransIns, TxtFrieghtValue})
        if (w) boxes_->Add(w);
    for (QLineEdit* b : txtCharge) boxes_->Add(b);
    cells_ = std::make_unique<Cells>(Fg);
    // The bill's kind follows the document id, and so does the column map it gives through Cols().
    bill_ = std::make_unique<Sales165Bill>(*cells_, *boxes_, is161() ? BillKind::Excise161 : BillKind::Full165);
    // Attach receives a raw pointer that may be null when the masters connection is absent; the
    // later checks of Ctx().cnMst2 cover that case.
    bill_->Attach(Ctx().cnMst2.get(), Ctx().cnTrn.get(), Ctx().NewId, Ctx().OldId, Ctx().strMstDb);

    // Load.
    kit::InstallFormKeys(this);
    ReadSettings();
    Fg->Clear();
    // Row 0 holds the captions and row 1 is the first, empty line, numbered "1".
    Fg->SetRows(2);
    Fg->SetFormatString(FormatString());
    Fg->SetTextMatrix(1, 0, QStringLiteral("1"));
    // Cancel and Close are pressed without first running the check of the box that has the focus,
    // so a refusing box cannot block leaving.
    kit::SetCausesValidation(CmdCancel, false);
    kit::SetCausesValidation(CmdClose, false);
    // SetGridCols creates grid_, so it must come before ClearDoc, whose HideEditors call uses it.
    SetGridCols();
    connectHandlers();
    // The lists are filled before ClearDoc, which selects the newest invoice's excisable goods by
    // name and sets the sales-tax type by index.
    FillCombos();
    ClearLockControls(this);
    ClearDoc();
    SetMaxLen();
    SetDefaultDates(this);
    // HideFields reads the options that ReadSettings loaded, and it uses controls that only 165
    // builds.
    if (!is161()) HideFields();   // the excise invoice shows every field
    if (Ctx().cnMst2) {
        // The strict flag and the note shown at the foot come from the document's validity row for
        // the company.
        const DocValidRow v = ReadDocValid(*Ctx().cnMst2, Ctx().NewId, docId_);
        blnStrictValid = v.strict;
        lblNote->setText(v.note);
    }
    // An opener's invoice is shown at once.
    if (Frm_lngTrnId > 0 && ShowDoc(Frm_lngTrnId)) {
        // Edit, Delete and Print are enabled only when ShowDoc found the invoice, and the browse
        // recordset is closed because that invoice is already on show.
        for (QWidget* w : std::initializer_list<QWidget*>{CmdEdit, CmdDelete, CmdPrint}) w->setEnabled(true);
        rsBrowse.Close();
    }
    // The opener's id is cleared once used, whether or not its invoice could be shown.
    Frm_lngTrnId = 0;
}

frmSales165::~frmSales165() = default;

GridCells& frmSales165::gridCells() { return *cells_; }
const GridCells& frmSales165::gridCells() const { return *cells_; }
BoxTexts& frmSales165::footerBoxes() { return *boxes_; }

void frmSales165::FillGridFromDoc(const SavedSale& doc)
{
    // The bill's options decide whether the excise columns and the extra column are filled.
    sales::FillGridFromDoc(*cells_, *boxes_, doc, bill_->Cols(), bill_->opt.intNoExcise == 1, bill_->opt.intAddCol == 1);
}

void frmSales165::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // At the top left of the work area, 50 twips in.
    if (!placed_ && qobject_cast<QMdiSubWindow*>(parentWidget())) parentWidget()->move(kit::Tw(50), 0);
    // placed_ is set on the first show even outside a sub-window, so a later show never moves the
    // window back.
    placed_ = true;
}

// ------------------------------------------------------------------ controls

namespace {
using Row = billui::CaptionRow;
} // namespace

void frmSales165::buildControls()
{
    // The design's small type: the window holds many fields.
    QFont small = font();
    // The window's font is set to 8 points, and every control built after this inherits it.
    small.setPointSizeF(8);
    setFont(small);
    // A value label is 300 twips high, carries the window's small font, and is tagged "val".
    auto value = [this](const char* name, int l, int t, int w) {
        QLabel* lb = vwin::ValueLabel(this, QString::fromLatin1(name), l, t, w, 300);
        lb->setFont(font());
        kit::SetTag(lb, QStringLiteral("val"));
        return lb;
    };
    // Each Row writes its captions into caption_ by name; HideFields later finds them there to
    // hide a caption together with its box.
    auto row = [this](int top, int left) { return Row{this, &caption_, top, left}; };
    auto date = [this] {
        auto* d = new DateBox(this);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };
    auto time = [this] {
        auto* t = new QTimeEdit(this);
        t->setDisplayFormat(QStringLiteral("HH:mm"));
        return t;
    };
    // The consignee and customer fields start at this x in both of their rows.
    const int right = 6540;   // consignee and customer

    // Numbering and dates.
    vwin::MakeArrows(this, cmdUp, cmdDown, 60, 45);
    Row r1 = row(60, 420);
    r1.cap("lblDocPref", "Prefix");
    TxtDocPrefix = r1.put(new QLineEdit(this), 690);
    r1.cap("lblDocNo", "No");
    txtDocNo = r1.put(new QLineEdit(this), 630);
    r1.cap("lblDate", "Date");
    dtpDate = r1.put(date(), 1350, 315);
    r1.cap("lblDueDays", "DueDays");
    TxtDueDays = r1.put(new QLineEdit(this), 420);
    r1.cap("lblDueDate", "DueDate");
    DTPDueDate = r1.put(date(), 1350, 315);
    r1.cap("lblDcNo", "DC No");
    TxtDcNo = r1.put(new QLineEdit(this), 630);
    r1.cap("lblDCDate", "DC Date");
    DTPDCDate = r1.put(date(), 1350, 315);

    // Party, consignee, customer.
    Row r2 = row(450, 60);
    r2.cap("lblParty", "Account");
    TxtParty = r2.put(new QLineEdit(this), 780);
    CboParty = r2.put(new QComboBox(this), 2900, 315);
    CmdLink = r2.put(new QPushButton(QStringLiteral("Load from Lin&k"), this), 1260, 330);
    r2.at(right).cap("lblCnge", "Consignee");
    // The x of the consignee's code box is kept, so the customer's code box is placed right under
    // it.
    const int code = r2.x;
    TxtCnge = r2.put(new QLineEdit(this), 780);
    // The list stretches to the right edge at 11685.
    CboCnge = r2.put(new QComboBox(this), 11685 - r2.x, 315);
    Row r3 = row(840, 60);
    r3.cap("lblOrderNo", "Order No");
    TxtOrderNo = r3.put(new QLineEdit(this), 1000);
    r3.cap("lblOrderDate", "Order Date");
    DTPOrderDate = r3.put(date(), 1350, 315);
    r3.cap("lblJW", "JobName");
    // The job box runs up to 75 twips short of the consignee column.
    TxtJW = r3.put(new QLineEdit(this), right - 75 - r3.x);
    r3.at(right).cap("lblCust", "Customer");
    r3.x = code;
    TxtCustCode = r3.put(new QLineEdit(this), 780);
    CboCustName = r3.put(new QComboBox(this), 11685 - r3.x, 315);
    if (!is161()) {
        lblAddress = new QLabel(this);
        // The address takes the same area as the consignee and customer boxes (450 to 1155 down),
        // so HideFields shows it only when those boxes are hidden.
        kit::Place(lblAddress, right, 450, 11685 - right, 705);
        lblAddress->setWordWrap(true);
        lblAddress->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lblAddress->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }

    // Job and excise.
    Row r4 = row(1230, 60);
    r4.cap("lblColor", "Color");
    TxtColor = r4.put(new QLineEdit(this), 1000);
    r4.cap("lblChptNo", "Chapt Head");
    // The chapter head is typed in 161 and picked from a list in 165; the other pointer stays
    // null.
    if (is161()) TxtChptNo = r4.put(new QLineEdit(this), 1200);
    else cmbChptNo = r4.put(new QComboBox(this), 1200, 315);
    r4.cap("lblExGood", "Name of Excisable Goods");
    CboExGood = r4.put(new QComboBox(this), 3000, 315);
    r4.cap("lblDutyRate", "Duty Rate");
    txtDutyRate = r4.put(new QLineEdit(this), 750);

    // 161: the nature of removal and the consignee category above the lines.
    int gridTop = 1620;
    // The excise invoice's extra row pushes the grid down by 390 twips.
    if (is161()) {
        Row r5 = row(1620, 60);
        r5.cap("lblRmvNature", "Nature of Removal");
        cmbRmvNature = r5.put(new QComboBox(this), 3000, 315);
        r5.cap("lblCngeeCat", "Consignee Category");
        cmbCngeeCat = r5.put(new QComboBox(this), 3000, 315);
        gridTop = 2010;
    }

    // Lines.
    Fg = new FlexGrid(this);
    // The grid's foot stays at 3780, so it is 2160 twips high in 165 and 1770 in 161.
    kit::Place(Fg, 60, gridTop, 11625, 3780 - gridTop);
    Fg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // These four are the cell editors that LineGrid places over a cell; they get no place here.
    txtGrid = new QLineEdit(this);
    CboPrd = new QComboBox(this);
    CboPack = new QComboBox(this);
    CboUnit = new QComboBox(this);
    // The extra column's caption and total exist only in 165.
    if (!is161()) {
        lblAdCol = new QLabel(this);
        kit::Place(lblAdCol, 60, 3870, 1500, 255);
        lblAdColVal = value("lblAdColVal", 1620, 3825, 1200);
    }

    // Transport, dates of the goods, remarks.
    const int rows[] = {3825, 4155, 4485, 4815, 5145, 5475, 5805, 6135};
    if (is161()) {
        Row fr = row(rows[0], 60);
        fr.cap("lblFrieghtType", "Frieght Type");
        CmbFrieghtType = fr.put(new QComboBox(this), 1200, 315);
    }
    Row f0 = row(rows[0], 2940);
    f0.cap("lblSTaxType", "SalesTax Type");
    CmbSTaxType = f0.put(new QComboBox(this), 5280 - f0.x, 315);
    Row f1 = row(rows[1], 60);
    f1.cap("lblLRNo", "LR No");
    txtLRNo = f1.put(new QLineEdit(this), 1500);
    f1.cap("lblLRDate", "LR Date");
    DTPLRDate = f1.put(date(), 1350, 315);
    Row f2 = row(rows[2], 60);
    f2.cap("lblDestination", "Destination");
    TxtDestination = f2.put(new QLineEdit(this), 1500);
    f2.cap("lblTrpt", "Transport");
    if (is161()) TxtTnpt = f2.put(new QLineEdit(this), 5280 - f2.x);
    else cboTrpt = f2.put(new QComboBox(this), 5280 - f2.x, 315);
    Row f3 = row(rows[3], 60);
    f3.cap("lblVehNo", "Vehicle No");
    txtVehNo = f3.put(new QLineEdit(this), 1500);
    ChkUpStk = f3.put(new QCheckBox(QStringLiteral("Don't Update Stock"), this), 2200);
    // The invoice's and the removal's date and time, one under the other.
    Row f4 = row(rows[4], 60), f5 = row(rows[5], 60);
    f4.cap("lblIssDate", "Date of Invoice");
    f5.cap("lblRemDate", "Date of removal");
    // Both date pickers start after the wider of the two captions, so they line up one under the
    // other; the same is done for the time pickers.
    f4.x = f5.x = std::max(f4.x, f5.x);
    DTPIssDate = f4.put(date(), 1350, 315);
    DTPRemDate = f5.put(date(), 1350, 315);
    f4.cap("lblIssTime", "Time of Invoice");
    f5.cap("lblRemTime", "Time of removal");
    f4.x = f5.x = std::max(f4.x, f5.x);
    DTPIssTime = f4.put(time(), 800, 315);
    DTPRemTime = f5.put(time(), 800, 315);
    Row f6 = row(rows[6], 60);
    if (is161()) {
        f6.cap("lblFrieghtValue", "Frieght Value");
        TxtFrieghtValue = f6.put(new QLineEdit(this), 1200);
        TxtFrieghtValue->setAlignment(Qt::AlignRight);
    } else {
        f6.cap("lblAddRmk", "Add Remarks");
        txtAddRmk = f6.put(new QLineEdit(this), 5280 - f6.x);
    }
    Row f7 = row(rows[7], 60);
    f7.cap("lblRmk", "Narration");
    txtRmk = f7.put(new QLineEdit(this), 5280 - f7.x);
    Row note = row(6450, 60);
    note.cap("lblNoteCap", "Note :");
    lblNote = note.put(new QLabel(this), 11685 - note.x, 270);

    // Footer: charge pairs, then the totals.
    const int rateLeft = 7020, valueLeft = 7680, totalCap = 8880, totalLeft = 10200;
    // Each box is stored in txtCharge under its code, and ChargeBox gives its name, so the bill
    // and the handlers can reach a box by its code.
    auto charge = [this](int c, int l, int t, int w) {
        auto* b = new QLineEdit(this);
        kit::Name(b, ChargeBox(c));
        kit::Place(b, l, t, w, 300);
        b->setAlignment(Qt::AlignRight);
        txtCharge[c] = b;
    };
    // The fourth and fifth pairs have no caption because the VAT/STax and C.S.T. buttons stand in
    // that place (rows[3] and rows[4] at 5400).
    const struct { const char* name; const char* text; int rate; int value; } pairs[] = {
        {"lblDisc", " Discount :", kDiscRate, kDiscVal}, {"lblPack", "Packing Charges", kPackRate, kPackVal},
        {"lblET", "Edu.Cess.", kETRate, kETVal},         {nullptr, nullptr, kSTaxRate, kSTaxVal},
        {nullptr, nullptr, kAORate, kAOVal},            {"lblSur", is161() ? "SurCharge :" : "Add other :", kSurRate, kSurVal},
        {"lblTOT", "TOT", kTOTRate, kTOTVal},
    };
    // The seven pairs take rows[0] to rows[6]: a rate box 600 wide at 7020 and a value box 1080
    // wide at 7680.
    for (int i = 0; i < 7; ++i) {
        if (pairs[i].name) row(rows[i], 5400).cap(pairs[i].name, pairs[i].text);
        charge(pairs[i].rate, rateLeft, rows[i], 600);
        charge(pairs[i].value, valueLeft, rows[i], 1080);
    }
    optSTax = new QRadioButton(is161() ? QStringLiteral("STa&x") : QStringLiteral("&VAT"), this);
    kit::Place(optSTax, 5400, rows[3], 1500, 300);
    optCST = new QRadioButton(QStringLiteral("C.S.&T."), this);
    kit::Place(optCST, 5400, rows[4], 1500, 300);
    row(rows[7], 5400).cap("lblTransIns", "Transit Insurance :");
    txtTransIns = new QLineEdit(this);
    // Transit insurance has a value box only, on the eighth row.
    kit::Place(txtTransIns, valueLeft, rows[7], 1080, 300);

    const struct { const char* cap; const char* text; } totals[] = {
        {"lblGrossCap", "Gross"}, {"lblSubTot1Cap", "SubTotal I"}, {"lblExc", "Excise Duty"}, {"lblSubTot2Cap", "SubTotal II"},
        {"lblTaxOn", "Tax on %"}, {"lblRound", is161() ? "Rounded To" : "Round"}, {"lblNetCap", "Net"},
    };
    // The fifth caption, "Tax on %", is skipped in 161, matching the txtTaxOn box it never builds.
    for (int i = 0; i < 7; ++i)
        if (i != 4 || !is161()) row(rows[i], totalCap).cap(totals[i].cap, totals[i].text);
    LblGross = value("LblGross", totalLeft, rows[0], 1485);
    lblSubTot1 = value("lblSubTot1", totalLeft, rows[1], 1485);
    lblExcVal = value("lblExcVal", totalLeft, rows[2], 1485);
    lblSubTot2 = value("lblSubTot2", totalLeft, rows[3], 1485);
    if (!is161()) {
        txtTaxOn = new QLineEdit(this);
        kit::Place(txtTaxOn, totalLeft, rows[4], 1485, 300);
    }
    TxtRound = new QLineEdit(this);
    kit::Place(TxtRound, totalLeft, rows[5], 1485, 300);
    LblNet = value("LblNet", totalLeft, rows[6], 1485);
    QFont bold = LblNet->font();
    bold.setBold(true);
    LblNet->setFont(bold);

    // Buttons.
    const int top = 6810;
    // The buttons stand 1290 twips apart along the foot.
    CmdNew = Button(this, QStringLiteral("CmdNew"), QStringLiteral("&New"), 60, top, 1230);
    CmdEdit = Button(this, QStringLiteral("CmdEdit"), QStringLiteral("&Edit"), 1350, top, 1230);
    CmdDelete = Button(this, QStringLiteral("CmdDelete"), QStringLiteral("&Delete"), 2640, top, 1230);
    CmdSearch = Button(this, QStringLiteral("CmdSearch"), QStringLiteral("Sea&rch"), 3930, top, 1230);
    CmdPrint = Button(this, QStringLiteral("CmdPrint"), QStringLiteral("&Print"), 5220, top, 1230);
    CmdSave = Button(this, QStringLiteral("CmdSave"), QStringLiteral("&Save"), 6510, top, 1230);
    CmdsavePrint = Button(this, QStringLiteral("CmdsavePrint"), QStringLiteral("S&ave && Print"), 7800, top, 1350);
    CmdCancel = Button(this, QStringLiteral("CmdCancel"), QStringLiteral("&Cancel"), 9210, top, 1200);
    CmdClose = Button(this, QStringLiteral("CmdClose"), QStringLiteral("C&lose"), 10470, top, 1200);

    // Names, kinds and formats of the boxes.
    const std::pair<QWidget*, const char*> names[] = {
        {TxtDocPrefix, "TxtDocPrefix"}, {txtDocNo, "txtDocNo"},     {dtpDate, "dtpDate"},         {TxtDueDays, "TxtDueDays"},
        {DTPDueDate, "DTPDueDate"},     {TxtDcNo, "TxtDcNo"},       {DTPDCDate, "DTPDCDate"},     {TxtParty, "TxtParty"},
        {CboParty, "CboParty"},         {CmdLink, "CmdLink"},       {TxtCnge, "TxtCnge"},         {CboCnge, "CboCnge"},
        {TxtOrderNo, "TxtOrderNo"},     {DTPOrderDate, "DTPOrderDate"}, {TxtJW, "TxtJW"},         {TxtCustCode, "TxtCustCode"},
        {CboCustName, "CboCustName"},   {lblAddress, "lblAddress"}, {TxtColor, "TxtColor"},       {cmbChptNo, "cmbChptNo"},
        {CboExGood, "CboExGood"},       {txtDutyRate, "txtDutyRate"}, {Fg, "Fg"},                 {txtGrid, "txtGrid"},
        {CboPrd, "CboPrd"},             {CboPack, "CboPack"},       {CboUnit, "CboUnit"},         {lblAdCol, "lblAdCol"},
        {CmbSTaxType, "CmbSTaxType"},   {txtLRNo, "txtLRNo"},       {DTPLRDate, "DTPLRDate"},     {TxtDestination, "TxtDestination"},
        {cboTrpt, "cboTrpt"},           {txtVehNo, "txtVehNo"},     {ChkUpStk, "ChkUpStk"},       {DTPIssDate, "DTPIssDate"},
        {DTPIssTime, "DTPIssTime"},     {DTPRemDate, "DTPRemDate"}, {DTPRemTime, "DTPRemTime"},   {txtAddRmk, "txtAddRmk"},
        {txtRmk, "txtRmk"},             {lblNote, "lblNote"},       {optSTax, "optSTax"},         {optCST, "optCST"},
        {txtTransIns, "txtTransIns"},   {txtTaxOn, "txtTaxOn"},     {TxtRound, "TxtRound"},
        {CmbFrieghtType, "CmbFrieghtType"}, {TxtFrieghtValue, "TxtFrieghtValue"}, {cmbCngeeCat, "cmbCngeeCat"},
        {cmbRmvNature, "cmbRmvNature"}, {TxtTnpt, "TxtTnpt"},       {TxtChptNo, "TxtChptNo"},
    };
    // A control the window has not (the other invoice's) stays null.
    for (const auto& [w, name] : names)
        if (w) kit::Name(w, QString::fromLatin1(name));
    // The lists are editable but never add what is typed; a new name goes through the check
    // handlers, which offer to add it to its master.
    for (QComboBox* c : {CboParty, CboCnge, CboCustName, cmbChptNo, CboExGood, cboTrpt, CboPrd, CboPack, CboUnit, CmbFrieghtType,
                         cmbCngeeCat, cmbRmvNature}) {
        if (!c) continue;
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    for (QLineEdit* b : {txtDutyRate, txtTransIns, txtTaxOn, TxtRound})
        if (b) b->setAlignment(Qt::AlignRight);
    // The tab order is set only after every control exists.
    setTabOrder();
}

void frmSales165::setTabOrder()
{
    if (is161()) {
        // The party follows the dates as in the sales invoice, and the duty
        // rate comes where it stands, after the excisable goods: a code typed
        // after the dates reaches the party box in both windows.
        const std::vector<QWidget*> order{
            cmdUp, cmdDown, TxtDocPrefix, txtDocNo, dtpDate, TxtDueDays, DTPDueDate, TxtDcNo, DTPDCDate, TxtParty, CboParty,
            CmdLink, TxtCnge, CboCnge, TxtCustCode, CboCustName, cmbRmvNature, cmbCngeeCat, TxtOrderNo, DTPOrderDate, TxtJW, TxtColor,
            txtLRNo, DTPLRDate, TxtChptNo, CboExGood, txtDutyRate, Fg, CmbFrieghtType, TxtFrieghtValue, CmbSTaxType, TxtDestination, TxtTnpt,
            txtVehNo, DTPIssDate, DTPIssTime, DTPRemDate, DTPRemTime, ChkUpStk, txtCharge[kPackVal], txtCharge[kETRate],
            txtCharge[kETVal], optSTax, txtCharge[kSTaxRate], txtCharge[kSTaxVal], optCST, txtCharge[kAORate], txtCharge[kAOVal],
            txtCharge[kSurRate], txtCharge[kSurVal], txtCharge[kTOTRate], txtCharge[kTOTVal], TxtRound, txtRmk, CmdNew, CmdEdit,
            CmdDelete, CmdSearch, CmdPrint, CmdSave, CmdsavePrint, CmdCancel, CmdClose, txtCharge[kDiscRate], txtCharge[kDiscVal],
            txtCharge[kPackRate], txtTransIns, txtGrid, CboPrd, CboPack, CboUnit};
        // Each control is chained to the next. Every entry in this list is a control the excise
        // invoice builds, so none is null.
        for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
        return;
    }
    // Every entry in this list is a control 165 builds: its chapter-head and transport lists, its
    // tax-on box and its remarks.
    const std::vector<QWidget*> order{
        cmdUp, cmdDown, TxtDocPrefix, txtDocNo, dtpDate, TxtDueDays, DTPDueDate, TxtDcNo, DTPDCDate, TxtParty, CboParty, CmdLink,
        TxtCnge, CboCnge, TxtCustCode, CboCustName, TxtOrderNo, DTPOrderDate, TxtJW, TxtColor, cmbChptNo, CboExGood, txtDutyRate,
        Fg, txtCharge[kDiscRate], txtCharge[kDiscVal], txtCharge[kPackVal], txtCharge[kETRate], txtCharge[kETVal], txtTaxOn,
        txtCharge[kSTaxRate], txtCharge[kSTaxVal], txtCharge[kAORate], txtCharge[kAOVal], txtCharge[kSurRate], txtCharge[kSurVal],
        txtCharge[kTOTRate], txtCharge[kTOTVal], txtLRNo, DTPLRDate, CmbSTaxType, TxtDestination, cboTrpt, txtVehNo, DTPIssDate,
        DTPIssTime, DTPRemDate, DTPRemTime, ChkUpStk, txtAddRmk, txtRmk, CmdNew, CmdEdit, CmdDelete, CmdSearch, CmdPrint, CmdSave,
        CmdsavePrint, CmdCancel, CmdClose, optSTax, optCST, TxtRound, txtCharge[kPackRate], txtTransIns, txtGrid, CboPrd, CboPack,
        CboUnit};
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// ------------------------------------------------------------------ load

void frmSales165::ReadSettings()
{
    // 161 keeps the default options. It must return before the next lines, because lblAdCol is
    // never built in 161.
    if (is161()) return;   // the excise invoice has no settings
    // When either connection is missing, the options keep their defaults.
    if (Ctx().cnCompSet && Ctx().cnSysDb) bill_->opt = ReadSales165Options(*Ctx().cnCompSet, *Ctx().cnSysDb, Ctx().NewId);
    lblAdCol->setText(bill_->opt.strAddColCap);
}

QString frmSales165::FormatString() const
{
    // The extra column's caption appears twice: once in the rate column ("cap% ") and once in the
    // value column (" cap Val ").
    const QString cap = bill_->opt.strAddColCap.trimmed();
    auto pad = [](const QString& s, int n) { return s.leftJustified(n, QLatin1Char(' ')); };
    if (is161()) {
        QStringList cols{pad(QStringLiteral("Sr."), 3),
                         pad(QStringLiteral("Prod.Code"), 25),
                         pad(QStringLiteral("Product Name"), 65),
                         pad(QStringLiteral("Description"), 18),
                         QStringLiteral(">") + pad(QStringLiteral("Nos."), 11),
                         pad(QStringLiteral("Pack Method"), 30),
                         QStringLiteral(">") + pad(QStringLiteral("Qty"), 12),
                         pad(QStringLiteral("Unit"), 13),
                         QStringLiteral(">") + pad(QStringLiteral("Rate"), 16),
                         QStringLiteral(">") + pad(QStringLiteral("Total Ass.Tff value"), 20),
                         QStringLiteral(">") + pad(QStringLiteral("Ex Rate"), 7),
                         QStringLiteral(">") + pad(QStringLiteral("Total Duty"), 11),
                         QStringLiteral(">") + pad(QStringLiteral("Amount"), 22),
                         pad(QStringLiteral("Remark"), 29)};
        // Each working column of 161, from the product id on, gets an empty caption.
        for (int c = fg161::kPrdId; c < fg161::kCols; ++c) cols << QString();
        return cols.join(QLatin1Char('|'));
    }
    QStringList cols{pad(QStringLiteral("Sr."), 3),
                     pad(QStringLiteral("Prod.Code"), 25),
                     pad(QStringLiteral("Product Name"), 86),
                     QStringLiteral(">") + pad(QStringLiteral("Nos."), 11),
                     pad(QStringLiteral("Pack Method"), 30),
                     QStringLiteral(">") + pad(QStringLiteral("Qty"), 12),
                     pad(QStringLiteral("Unit"), 13),
                     QStringLiteral(">") + pad(QStringLiteral("Rate"), 16),
                     QStringLiteral(">") + cap + QStringLiteral("% "),
                     QStringLiteral("> ") + cap + QStringLiteral(" Val "),
                     QStringLiteral(">") + pad(QStringLiteral("Total Ass.Tff value"), 20),
                     QStringLiteral(">") + pad(QStringLiteral("Ex Rate"), 7),
                     QStringLiteral(">") + pad(QStringLiteral("Total Duty"), 11),
                     QStringLiteral(">") + pad(QStringLiteral("Amount"), 22),
                     pad(QStringLiteral("Remark"), 29),
                     pad(QString(), 6),
                     pad(QString(), 5)};
    // After the fifteen captioned columns and two blank ones, columns 17 to 22 are added with
    // three-space captions, 23 columns in all.
    for (int c = 17; c <= 22; ++c) cols << pad(QString(), 3);
    return cols.join(QLatin1Char('|'));
}

void frmSales165::SetGridCols()
{
    // The column map follows the bill's kind, so the same names give different column numbers in
    // 161 and 165.
    const GridMap& C = bill_->Cols();
    if (is161()) {
        // Only the working columns are hidden; every other keeps its header's width.
        for (int c = C.prdId; c < C.cols; ++c) Fg->SetColWidth(c, 0);
    } else {
        // 165 always hides its excise columns. The extra rate and value columns show, at 1000
        // twips, only when the option turns the extra column on.
        Fg->SetColWidth(C.name, 5000);
        for (int c : {C.assVal, C.exRate, C.duty}) Fg->SetColWidth(c, 0);
        for (int c = C.prdId; c <= C.baseSrNo; ++c) Fg->SetColWidth(c, 0);
        const bool extra = bill_->opt.intAddCol == 1;
        Fg->SetColWidth(C.addRate, extra ? 1000 : 0);
        Fg->SetColWidth(C.addVal, extra ? 1000 : 0);
        lblAdCol->setVisible(extra);
        lblAdColVal->setVisible(extra);
    }
    // Rows are as high as a list, so a list editor fits over a cell.
    const int rowHeight = CboPrd->sizeHint().height();
    Fg->verticalHeader()->setMinimumSectionSize(rowHeight);
    Fg->verticalHeader()->setDefaultSectionSize(rowHeight);

    // arrColRule: how each column is edited and how a value is stored.
    using LG = LineGrid;
    // The rule list is sized to the grid's columns. A column given no rule keeps a default-built
    // entry.
    std::vector<LG::Column> arrColRule(static_cast<size_t>(C.cols));
    auto rule = [&arrColRule](int col, int kind, LG::Store store, QComboBox* list = nullptr) {
        // A negative column, one the bill's map does not have (the description in 165, say), gets
        // no rule.
        if (col >= 0) arrColRule[static_cast<size_t>(col)] = {kind, store, list};
    };
    rule(C.code, LG::kText, LG::Store::AsTyped);
    rule(C.name, LG::kList, LG::Store::AsTyped, CboPrd);
    rule(C.desc, LG::kText, LG::Store::AsTyped);
    rule(C.nos, LG::kNumber, LG::Store::PlainNumber);
    rule(C.pack, LG::kList, LG::Store::AsTyped, CboPack);
    rule(C.qty, LG::kNumber, LG::Store::PlainNumber);
    rule(C.unit, LG::kList, LG::Store::AsTyped, CboUnit);
    rule(C.rate, LG::kNumber, LG::Store::TwoDecimals);
    rule(C.addRate, LG::kFree, LG::Store::TwoDecimals);
    rule(C.addVal, LG::kFree, LG::Store::TwoDecimals);
    // The assessable value is typed only in the excise invoice.
    if (is161()) rule(C.assVal, LG::kNumber, LG::Store::TwoDecimals);
    rule(C.remark, LG::kText, LG::Store::AsTyped);
    LG::Config cfg{arrColRule, C.prdId, C.name, C.remark};

    LG::Procedures p;
    p.keysOn = [this] { return gridKeysOn(); };
    p.keyAllowed = [this](int row, int col, int) { return gridKeyAllowed(row, col); };
    // The bill's edited-field marker is reset when an editor opens and when it commits.
    p.editorOpening = [this] { bill_->intEditedFld = -1; };
    p.committing = [this] { bill_->intEditedFld = -1; };
    // A figure out of bounds is refused with its message before the header is copied, and only
    // then does the bill check the cell against the current date and party.
    p.checkCell = [this](int row, int col, const QString& text) {
        if (!cellInBounds(row, col, text)) return false;
        syncHeader();
        return bill_->CheckGridCell(row, col, text);
    };
    p.validateRow = [this](int row) {
        syncHeader();
        return bill_->ValidateGridRow(row);
    };
    p.deleteKey = [this](int row, int col) { gridDeleteKey(row, col); };
    // The product and unit lists open on the id already in the row; -1, for the packing list, asks
    // for no selection by id.
    p.listCurrent = [this](QComboBox* list, int row) -> long long {
        if (list == CboPrd) return static_cast<long long>(Val(Fg->TextMatrix(row, bill_->Cols().prdId)));
        if (list == CboUnit) return static_cast<long long>(Val(Fg->TextMatrix(row, bill_->Cols().unitId)));
        return -1;
    };
    p.listOpened = [this](QComboBox* list, int row) {
        // The unit list shows the line's unit; the key typed is not carried into it.
        if (list == CboUnit) {
            SelectComboItem(CboUnit, static_cast<long long>(Val(Fg->TextMatrix(row, bill_->Cols().unitId))), QString());
            CboUnit->setEditText(CboUnit->currentText());
        }
    };
    // Any list other than the product and packing lists is the unit list.
    p.listEnter = [this](QComboBox* list, int row, int col) {
        if (list == CboPrd) return CboPrd_KeyPress(row, col);
        if (list == CboPack) return CboPack_KeyPress(row, col);
        return CboUnit_KeyPress(row, col);
    };
    // The packing list has no check on leaving.
    p.listLeave = [this](QComboBox* list, int row, int col) {
        if (list == CboPrd) return CboPrd_Validate(row, col);
        if (list == CboUnit) return CboUnit_Validate(row, col);
        return true;
    };
    grid_ = new LineGrid(this, Fg, txtGrid, std::move(cfg), std::move(p));
}

void frmSales165::FillCombos()
{
    CmbSTaxType->clear();
    // The codes stored run from 1 ("Taxable") to 12 ("URD").
    for (int i = 0; i < 12; ++i) kit::AddItem(CmbSTaxType, QString::fromLatin1(kSTaxTypes[i]), i + 1);
    // Without both connections only the sales-tax list is filled.
    if (!Ctx().cnMst2 || !Ctx().cnTrn) return;
    billui::FillBillLists(*Ctx().cnMst2, Ctx().NewId,
                          {{CboParty, CboCnge, CboCustName}, CboPrd, CboPack, CboExGood, CboUnit, !is161()});
    if (is161()) {
        db::Connection& mst = *Ctx().cnMst2;
        CmbFrieghtType->clear();
        CmbFrieghtType->addItems({QStringLiteral("To Pay"), QStringLiteral("Paid")});
        billui::FillList(cmbCngeeCat, MasterList(mst, CngeeCatMaster()));
        billui::FillList(cmbRmvNature, MasterList(mst, NatRmvMaster()));
        return;
    }
    cmbChptNo->clear();
    // 165's chapter heads and transports come from the trade file for the company and year.
    cmbChptNo->addItems(ChapterHeads(*Ctx().cnTrn, Ctx().NewId, Ctx().OldId));
    cboTrpt->clear();
    cboTrpt->addItems(Transports(*Ctx().cnTrn, Ctx().NewId, Ctx().OldId));
}

void frmSales165::ClearDoc()
{
    setWindowTitle(QStringLiteral("Sales Invoice"));
    for (QWidget* w : std::initializer_list<QWidget*>{cmdUp, cmdDown, txtDocNo, TxtDocPrefix, CmdNew, CmdClose, CmdSearch, CmdCancel})
        w->setEnabled(true);
    // Any open cell editor is hidden before the fields are cleared.
    grid_->HideEditors();
    for (QComboBox* c : {CboCnge, CboCustName, CboParty, cboTrpt, cmbChptNo, cmbRmvNature, cmbCngeeCat}) {
        if (!c) continue;
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    // The ids of the accounts, the challan and 161's masters live in these tags; clearing them
    // forgets the previous invoice's choices.
    for (QWidget* t : std::initializer_list<QWidget*>{TxtParty, TxtCustCode, TxtCnge, TxtDcNo, cmbRmvNature, cmbCngeeCat})
        if (t) kit::SetTag(t, QString());
    if (lblAddress) lblAddress->clear();
    lngPartyId = 0;

    NewestDoc newest;
    // Without a trade connection, newest keeps its defaults.
    if (Ctx().cnTrn) newest = NewestDocument(*Ctx().cnTrn, Ctx().NewId, Ctx().OldId, docId_);
    // 165: the excisable goods of the newest invoice; 161 proposes none.
    showExGood(is161() ? 0 : newest.natRmvId);
    // In 161 the excisable-goods tag becomes empty, not the "0" that showExGood writes.
    if (is161()) kit::SetTag(CboExGood, QString());

    lngTrnId = 0;
    lngSavedPartyId = 0;
    lngLnkNew1Id = lngLnkTrn1Id = lngLnkTrn2Id = 0;
    rows_ = {};
    shownStamp_.clear();
    bill_->ownStock.clear();
    bill_->ownStockDate = QDate();
    bill_->ClearCalcState();
    // settingOption_ is raised around the change, so the toggled handler only records the choice
    // and does no calculation.
    settingOption_ = true;
    optSTax->setChecked(true);
    settingOption_ = false;
    blnNewDoc = blnLinked = blnLinkLoaded = false;
    strSttsId = QStringLiteral("1");
    // Index 7 is "15 EC Form", stored as code 8.
    CmbSTaxType->setCurrentIndex(7);
    if (is161()) {
        // The excise invoice's own rates.
        for (auto [box, rate] : {std::pair{txtCharge[kSTaxRate], 13}, {txtCharge[kAORate], 0}, {txtDutyRate, 16}, {txtCharge[kSurRate], 10},
                                 {txtCharge[kTOTRate], 1}, {txtCharge[kETRate], 0}})
            box->setText(FormatAmt(rate));
        CmbFrieghtType->setCurrentIndex(0);
    }
    DTPIssTime->setTime(QTime::currentTime());
    DTPRemTime->setTime(QTime::currentTime());
    // The newest invoice's prefix is proposed, so a new invoice continues that series.
    TxtDocPrefix->setText(newest.docPref);
}

void frmSales165::SetMaxLen()
{
    TxtOrderNo->setMaxLength(12);
    // Eight places, the same as the largest bill number allowed.
    txtDocNo->setMaxLength(8);
    TxtDocPrefix->setMaxLength(20);
    TxtDcNo->setMaxLength(20);
    txtLRNo->setMaxLength(20);
    txtVehNo->setMaxLength(20);
    if (TxtChptNo) TxtChptNo->setMaxLength(20);
}

void frmSales165::HideFields()
{
    const Sales165Options& o = bill_->opt;
    // A box and its caption are shown or hidden together; a caption name not in caption_ is
    // skipped.
    auto show = [this](std::initializer_list<QWidget*> ws, std::initializer_list<const char*> caps, bool on) {
        for (QWidget* w : ws) w->setVisible(on);
        for (const char* c : caps)
            if (QLabel* lb = caption_.value(QString::fromLatin1(c))) lb->setVisible(on);
    };
    const bool excise = o.intNoExcise != 1;
    // When there is no excise, the excise fields, their captions and the consignee and customer
    // boxes are hidden.
    if (!excise) {
        show({TxtCnge, CboCnge, TxtCustCode, CboCustName}, {"lblCnge", "lblCust"}, false);
        show({cmbChptNo, txtDutyRate, CboExGood, DTPIssDate, DTPIssTime, DTPRemDate, DTPRemTime, lblExcVal, txtCharge[kETRate],
              txtCharge[kETVal]},
             {"lblChptNo", "lblDutyRate", "lblExGood", "lblIssDate", "lblIssTime", "lblRemDate", "lblRemTime", "lblExc", "lblET"}, false);
        // The hidden excise and cess figures are set to 0, so the totals count nothing for them.
        lblExcVal->setText(QStringLiteral("0"));
        txtCharge[kETRate]->setText(QStringLiteral("0"));
        txtCharge[kETVal]->setText(QStringLiteral("0"));
        for (int c : {fg165::kAssVal, fg165::kExRate, fg165::kDuty}) Fg->SetColWidth(c, 0);
    }
    show({txtTaxOn}, {"lblTaxOn"}, o.intTaxOnMode == 1);
    // With consignees off, the address takes their place; otherwise it is hidden because it would
    // cover them.
    if (o.intShowCngee == 0) {
        show({TxtCnge, CboCnge, TxtCustCode, CboCustName}, {"lblCnge", "lblCust"}, false);
        lblAddress->show();
    } else {
        lblAddress->hide();
    }
    show({txtLRNo, DTPLRDate}, {"lblLRNo", "lblLRDate"}, o.intShowLR == 1);
    show({TxtOrderNo, DTPOrderDate}, {"lblOrderNo", "lblOrderDate"}, o.intShowOrder == 1);
    show({TxtJW, TxtColor}, {"lblJW", "lblColor"}, o.intShowJob == 1);
    show({TxtDestination}, {"lblDestination"}, o.intShowDest == 1);
    show({txtVehNo}, {"lblVehNo"}, o.intShowVeh == 1);
    show({cboTrpt}, {"lblTrpt"}, o.intShowTrpt == 1);
}

// ------------------------------------------------------------------ modes

void frmSales165::BeginNewDoc()
{
    EnableControls(this);
    grid_->HideEditors();
    // The number and browsing are locked while a new invoice is typed, and so are the buttons that
    // act on a saved one.
    for (QWidget* w : std::initializer_list<QWidget*>{TxtDocPrefix, txtDocNo, cmdUp, cmdDown, CmdNew, CmdEdit, CmdDelete, CmdSearch,
                                                      CmdPrint})
        w->setEnabled(false);
    blnNewDoc = true;
    // No due date of the last invoice: due on the invoice's date until days are typed.
    DTPDueDate->setDate(dtpDate->date());
    TxtDueDays->clear();
    dtpDate->setFocus(Qt::OtherFocusReason);
}

// ClearControls empties every box and the grid, so row 1 is numbered again before ClearDoc resets
// the ids and proposes the prefix.
void frmSales165::CmdCancel_Click()
{
    rsBrowse.Close();
    lngTrnId = 0;
    grid_->HideEditors();
    ClearControls(this);
    Fg->SetTextMatrix(1, 0, QStringLiteral("1"));
    ClearLockControls(this);
    ClearDoc();
    TxtDocPrefix->setFocus();
    blnNewDoc = false;
}

void frmSales165::CmdClose_Click()
{
    // The excise invoice answers No to Enter.
    const int style = vb::YesNo | vb::Question | (is161() ? vb::DefaultButton2 : 0);
    if (MsgBox(QStringLiteral("Are you sure to Quit?"), style) == vb::Yes) close();
}

// ------------------------------------------------------------------ handlers

void frmSales165::connectHandlers()
{
    // Every key of the window passes through previewKey first; a true result keeps it from the
    // focused control.
    kit::SetKeyPreview(this, [this](QKeyEvent* ke) { return previewKey(ke); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    connect(CmdClose, &QPushButton::clicked, this, [this] { CmdClose_Click(); });
    connectDocHandlers();
    connectLinkHandlers();

    for (QLineEdit* b : {TxtParty, TxtCnge, TxtCustCode, TxtDcNo, TxtOrderNo, TxtJW, TxtColor, TxtDocPrefix}) kit::DropApostrophe(b);
    for (QComboBox* c : {CboParty, CboCnge, CboCustName, CboExGood, cmbCngeeCat, cmbRmvNature})
        if (c) kit::DropApostrophe(c->lineEdit());
    for (QComboBox* c : {CboParty, CboCnge, CboCustName, CboExGood, CmbSTaxType, cmbChptNo, cboTrpt, cmbCngeeCat, cmbRmvNature, CmbFrieghtType})
        if (c) kit::DropDownOnFocus(c);
    billui::TabLeavesList(CboExGood);
    if (is161()) {
        kit::OnValidate(cmbCngeeCat, [this] {
            return NameMaster_Validate(cmbCngeeCat, CngeeCatMaster(), QStringLiteral("Consignee Category not found."));
        });
        kit::OnValidate(cmbRmvNature, [this] {
            return NameMaster_Validate(cmbRmvNature, NatRmvMaster(), QStringLiteral("Nature of Removal not found."));
        });
    }
    kit::SetNumeric(txtDocNo, false);
    kit::SetNumeric(TxtDueDays, false);
    // The charge, rate and round-off boxes keep their own key rules; the
    // digits of another script are taken as 0 to 9 there too.
    for (int c = 0; c < kChargeBoxes; ++c) kit::SetNumericCells(nullptr, txtCharge[c], [] { return true; });
    // These four boxes, where the invoice has them, get the same numeric cell rule as the charge
    // boxes.
    for (QLineEdit* b : {txtDutyRate, txtTransIns, TxtRound, TxtFrieghtValue})
        if (b) kit::SetNumericCells(nullptr, b, [] { return true; });

    kit::OnValidate(TxtDocPrefix, [this] {
        // Leaving the prefix of the invoice on show as it was keeps the
        // invoice's number in the number box (a click on its grid, say).
        if (Ctx().cnTrn && trade::SavedUnderPrefix(*Ctx().cnTrn, lngTrnId, TxtDocPrefix->text())) return true;
        return TxtDocPrefix_Validate();
    });
    kit::OnValidate(txtDocNo, [this] { return txtDocNo_Validate(); });
    kit::OnValidate(TxtParty, [this] { return TxtParty_Validate(); });
    kit::OnValidate(CboParty, [this] { return CboParty_Validate(); });
    kit::OnValidate(TxtCnge, [this] { return AccountCode_Validate(TxtCnge, CboCnge, QStringLiteral("There is no consignee with this code.")); });
    kit::OnValidate(TxtCustCode,
                    [this] { return AccountCode_Validate(TxtCustCode, CboCustName, QStringLiteral("There is no customer with this code.")); });
    kit::OnValidate(CboCnge, [this] { return AccountName_Validate(TxtCnge, CboCnge, QStringLiteral("There is no consignee with this name.")); });
    kit::OnValidate(CboCustName,
                    [this] { return AccountName_Validate(TxtCustCode, CboCustName, QStringLiteral("There is no customer with this name.")); });
    kit::OnValidate(CboExGood, [this] { return CboExGood_Validate(); });
    kit::OnValidate(dtpDate, [this] { return dtpDate_Validate(); });

    // The issue and removal dates follow every change of the invoice's date.
    connect(dtpDate, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        DTPIssDate->setDate(d);
        DTPRemDate->setDate(d);
    });
    billui::LinkDueDays(TxtDueDays, dtpDate, DTPDueDate);
    kit::OnValidate(TxtDueDays, [this] {
        // A refused due-days value shows its message and keeps the focus in the box.
        const QString p = DueDaysProblem(TxtDueDays->text());
        if (p.isEmpty()) return true;
        MsgBox(p, vb::Exclamation, QStringLiteral("Validation Message"));
        return false;
    });

    // Footer: an edit of a box by the person starts its rule; the
    // calculation's own writes start nothing.
    for (int code = 0; code < kChargeBoxes; ++code) {
        // Each box's handler captures its code, so one loop serves all of them.
        connect(txtCharge[code], &QLineEdit::textEdited, this, [this, code] { bill_->ChargeChanged(code); });
        kit::OnValidate(txtCharge[code], [this, code] {
            bill_->ChargeValidated(code);
            // Leaving a charge box never refuses; the bill's rule only recalculates.
            return true;
        });
    }
    connect(txtDutyRate, &QLineEdit::textEdited, this, [this] { bill_->DutyRateChanged(); });
    kit::OnValidate(txtDutyRate, [this] {
        bill_->DutyRateValidated();
        return true;
    });
    if (txtTaxOn)
        kit::OnValidate(txtTaxOn, [this] {
            bill_->TaxOnValidated();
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
    // toggled fires for the button turned off as well; only the one turned on acts, so a switch
    // calls optTax_Chosen once.
    connect(optSTax, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optTax_Chosen(true);
    });
    connect(optCST, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optTax_Chosen(false);
    });
}

bool frmSales165::previewKey(QKeyEvent* ke)
{
    // The grid's own keys go first, so an open cell editor gets its keys before any box rule here.
    if (grid_->PreviewKey(ke)) return true;
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    // PageUp and PageDown in the prefix walk the invoices as the arrows do.
    if (focus == TxtDocPrefix && (ke->key() == Qt::Key_PageUp || ke->key() == Qt::Key_PageDown)) {
        browse(ke->key() == Qt::Key_PageUp);
        return true;
    }
    // code is 0 for the keys that move or command, so the rules below leave those keys alone.
    const int code = keyAscii(ke);
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    // The party of an invoice made from an earlier document takes no typing.
    if ((focus == CboParty || CboParty->isAncestorOf(focus)) && strSttsId == QLatin1String("2") && code != 0 && !enter) return true;
    // Only the charge box that has the focus is handled.
    for (int c = 0; c < kChargeBoxes; ++c) {
        if (focus != txtCharge[c]) continue;
        if (ke->key() == Qt::Key_Delete) {
            // Delete is passed on after the bill is told, so the box still deletes the character.
            bill_->ChargeKeyDelete(c);
            return false;
        }
        if (code == 0 && !enter) return false;
        // Enter is given to the bill as 13. A key the bill takes is let through to the box; any
        // other is held back.
        const bool taken = bill_->ChargeKeyPress(c, enter ? 13 : code);
        // Enter always moves on, even from a box that does not take it.
        return enter ? false : !taken;
    }
    // NumericBoxKey decides for the duty rate, transit insurance, round and freight boxes; its
    // second argument is true only for the round box.
    if ((focus == txtDutyRate || focus == txtTransIns || focus == TxtRound || (TxtFrieghtValue && focus == TxtFrieghtValue)) && code != 0 &&
        !enter)
        return !NumericBoxKey(code, focus == TxtRound);
    return false;
}

void frmSales165::optTax_Chosen(bool vat)
{
    // A saved invoice on show, a link fill or the window's own choice: no calculation.
    if (settingOption_ || bLinkFill || (!blnNewDoc && CmdEdit->isEnabled())) {
        // The choice is only recorded in three cases: while the window sets the option itself,
        // during a link fill, and while a saved invoice is on show (not new, with Edit enabled).
        bill_->vat = vat;
        return;
    }
    // The header is copied first, so the tax is worked out for the date and party on show.
    syncHeader();
    bill_->TaxChosen(vat);
}

// ------------------------------------------------------------------ header

void frmSales165::ShowAddress(long actId)
{
    if (!lblAddress) return;   // the excise invoice shows no address
    lblAddress->setText(Ctx().cnMst2 ? AccountAddress(*Ctx().cnMst2, actId) : QString());
}

void frmSales165::NewParty(const QString& name) { frmActMst::AddParty(name); }

bool frmSales165::TxtParty_Validate()
{
    // An empty code passes, and lngPartyId keeps its value.
    if (TxtParty->text().isEmpty()) return true;
    // The party alone: an account of another kind is not taken.
    const billui::Check c = billui::CheckPartyCode(Ctx().cnMst2.get(), Ctx().NewId, TxtParty, CboParty);
    // The check runs even without a masters connection, but then its result is ignored and the box
    // is accepted.
    if (!Ctx().cnMst2) return true;
    lngPartyId = c.id;
    if (c.id > 0) ShowAddress(c.id);
    return c.accepted;
}

bool frmSales165::CboParty_Validate()
{
    // With status "2", the party name is not checked at all.
    if (strSttsId == QLatin1String("2")) return true;
    const bool named = !CboParty->currentText().isEmpty();
    const billui::Check c = billui::CheckPartyName(Ctx().cnMst2.get(), Ctx().NewId, TxtParty, CboParty, blnNewParty);
    // lngPartyId changes only when a name was typed and the masters connection exists; the address
    // is shown whenever an id was found.
    if (named && Ctx().cnMst2) lngPartyId = c.id;
    if (c.id > 0) ShowAddress(c.id);
    return c.accepted;
}

bool frmSales165::AccountCode_Validate(QLineEdit* code, QComboBox* name, const QString& none)
{
    // A consignee or customer code is looked up among ConsigneeKinds. When found, its name is
    // shown and its id kept in the code box's tag.
    if (code->text().isEmpty() || !Ctx().cnMst2) return true;
    const AccountHit hit = AccountByCode(*Ctx().cnMst2, Ctx().NewId, code->text(), ConsigneeKinds());
    if (hit.id == 0) {
        MsgBox(none);
        return false;
    }
    ShowAccount(name, hit.id, hit.name);
    kit::SetTag(code, QString::number(hit.id));
    return true;
}

bool frmSales165::AccountName_Validate(QLineEdit* code, QComboBox* name, const QString& none)
{
    const QString text = name->currentText();
    // An empty name clears the code and its tag, so no stale id is stored.
    if (text.isEmpty()) {
        code->clear();
        kit::SetTag(code, QString());
        blnNewParty = false;
        return true;
    }
    if (!Ctx().cnMst2) return true;
    const AccountHit hit = AccountByName(*Ctx().cnMst2, Ctx().NewId, text, ConsigneeKinds());
    if (hit.id > 0) {
        // A name just added through the account window is put into the list in capitals once it is
        // found.
        if (blnNewParty) name->addItem(text.toUpper());
        blnNewParty = false;
        code->setText(hit.code);
        kit::SetTag(code, QString::number(hit.id));
        return true;
    }
    // Yes opens the account master with the typed name and keeps the focus, so the next leave
    // finds the new account. No clears the code and also keeps the focus.
    if (MsgBox(none + QLatin1Char('\n') + QStringLiteral(" Do you want to add new one?"), vb::YesNo | vb::Question) == vb::Yes) {
        blnNewParty = true;
        NewParty(text);
        return false;
    }
    code->clear();
    kit::SetTag(code, QString());
    blnNewParty = false;
    return false;
}

bool frmSales165::CboExGood_Validate() { return billui::CheckExGood(Ctx().cnMst2.get(), CboExGood); }

bool frmSales165::cellInBounds(int row, int col, const QString& text)
{
    const GridMap& C = bill_->Cols();
    const bool qty = col == C.qty, rate = col == C.rate;
    // Only the figure columns are checked: numbers, quantity, rate, assessable value and the extra
    // column's pair.
    if (!qty && !rate && col != C.nos && col != C.assVal && col != C.addRate && col != C.addVal) return true;
    QString p = FigureProblem(text);
    // The line's amount, quantity times rate, must fit its boxes as well.
    if (p.isEmpty() && (qty || rate)) {
        // The other factor is read from the row: a quantity is multiplied by the row's rate and a
        // rate by the row's quantity. For example, quantity 100000 and rate 20000 give
        // 2000000000.00, which is refused although each figure fits alone.
        const double amount = Val(text) * Val(Fg->TextMatrix(row, qty ? C.rate : C.qty));
        if (!FigureProblem(QString::number(amount, 'f', 2)).isEmpty())
            p = QStringLiteral("Quantity times rate comes to %1, more than a bill can hold (%2).")
                    .arg(QString::number(amount, 'f', 2), QString::number(kMaxFigure, 'f', 2));
    }
    if (p.isEmpty()) return true;
    MsgBox(p, vb::Exclamation, QStringLiteral("Validation Message"));
    return false;
}

void frmSales165::showExGood(long id)
{
    // The name and the id the save stores go together: an id without its
    // ExGood row shows and keeps nothing.
    const QString name = id > 0 && Ctx().cnMst2 ? ExGoodName(*Ctx().cnMst2, id) : QString();
    // For example, id 5 with no matching row leaves the tag at "0" and the box empty.
    if (name.isEmpty()) id = 0;
    kit::SetTag(CboExGood, QString::number(id));
    // The name is matched in any case, and a name not in the list leaves no item selected.
    CboExGood->setCurrentIndex(name.isEmpty() ? -1 : CboExGood->findText(name, Qt::MatchFixedString));
    CboExGood->setEditText(name);
}

bool frmSales165::syncExGood()
{
    // The excise invoice and a hidden goods box, when there is no excise, need no check.
    if (is161() || CboExGood->isHidden()) return true;
    // The goods stored are the goods shown: the id is taken again from the
    // box's text, and a name not in the master is offered as a new one.
    if (billui::CheckExGood(Ctx().cnMst2.get(), CboExGood)) return true;
    CboExGood->setFocus();
    return false;
}

bool frmSales165::NameMaster_Validate(QComboBox* box, const NameMaster& master, const QString& notFound)
{
    const QString text = box->currentText();
    // An empty box clears its id and passes.
    if (text.isEmpty()) {
        kit::SetTag(box, QString());
        return true;
    }
    if (!Ctx().cnMst2) return true;
    const long id = MasterIdByName(*Ctx().cnMst2, master, text);
    kit::SetTag(box, id > 0 ? QString::number(id) : QString());
    if (id > 0) return true;
    if (MsgBox(notFound + QLatin1Char('\n') + QStringLiteral("Do you want add new one? "), vb::YesNo | vb::Question) != vb::Yes) return false;
    // Yes adds the name to its master. A failed add (id 0 or less) refuses; a new id is tagged,
    // listed and selected.
    const long added = AddMasterName(*Ctx().cnMst2, master, text);
    if (added <= 0) return false;
    kit::SetTag(box, QString::number(added));
    kit::AddItem(box, text, added);
    box->setCurrentIndex(box->count() - 1);
    return true;
}

bool frmSales165::dtpDate_Validate()
{
    // The date is moved into the previous year's range by FitToFinYr, and the box is always
    // accepted.
    dtpDate->setDate(FitToFinYr(Ctx().OldFrDt, Ctx().OldToDt, dtpDate->date()));
    return true;
}

// ------------------------------------------------------------------ grid

void frmSales165::syncHeader()
{
    // The bill sees the date, the party, the party code's tag, the status and the challan id from
    // the DC No tag, all as they stand when this is called.
    Sales165Header& h = bill_->hdr;
    h.date = dtpDate->date();
    h.lngPartyId = lngPartyId;
    h.partyTag = static_cast<long>(Val(kit::Tag(TxtParty)));
    h.strSttsId = strSttsId;
    h.challanId = static_cast<long>(Val(kit::Tag(TxtDcNo)));
}

// The grid takes keys while a new invoice is typed or while Edit is disabled.
bool frmSales165::gridKeysOn() const { return blnNewDoc || !CmdEdit->isEnabled(); }

bool frmSales165::gridKeyAllowed(int row, int col)
{
    const GridMap& C = bill_->Cols();
    // A linked invoice's lines keep their product and amount.
    if (blnLinked && (col == C.code || col == C.name || col == C.amount)) return false;
    // The rate of a linked excise invoice, or under the company's rate guard, asks for the right.
    const bool guarded = is161() ? blnLinked : bill_->opt.intRateGuard == 1;
    // A refused right blocks the rate cell without a message here. The right is asked with an
    // empty date.
    if (col == C.rate && guarded && !AllowEdtDel(Ctx().UserId, QDate())) return false;
    // A line from a delivery challan keeps its product.
    if (Val(kit::Tag(TxtDcNo)) > 0 && (col == C.code || col == C.name)) return false;
    // The checks that show a message come last, so a locked cell refuses without one.
    if (col > C.name && !bill_->RowHasProduct(row)) {
        MsgBox(QStringLiteral("Please select the product first."), vb::Information, QStringLiteral("Validation message"));
        return false;
    }
    // The unit and every later column need a quantity first, then the remark needs an amount.
    if (col >= C.unit && Val(Fg->TextMatrix(row, C.qty)) == 0) {
        MsgBox(QStringLiteral("Quantity can not be zero."), vb::Exclamation, QStringLiteral("Validation Message"));
        return false;
    }
    if (col == C.remark && Val(Fg->TextMatrix(row, C.amount)) == 0) {
        MsgBox(QStringLiteral("Amount can not be zero."), vb::Exclamation, QStringLiteral("Validation Message"));
        return false;
    }
    return true;
}

void frmSales165::gridDeleteKey(int row, int col)
{
    const GridMap& C = bill_->Cols();
    // Only the code or name cell of a row with a product offers deletion, and the question
    // defaults to No.
    if ((col != C.code && col != C.name) || !bill_->RowHasProduct(row)) return;
    if (MsgBox(QStringLiteral("Are you sure to delete the product?"), vb::YesNo | vb::Question | vb::DefaultButton2) != vb::Yes) return;
    // The bill is given the row, the last line row (Rows() - 2) and the last column.
    bill_->RemoveGridRow(row, Fg->Rows() - 2, C.cols - 1);
}

// The product list with Enter: the product of the name, the line filled at
// the rate scheme's rate; the list stays open on a refusal.
LineGrid::ListEnter frmSales165::CboPrd_KeyPress(int row, int col)
{
    syncHeader();
    // A placed product closes the list and moves on, an emptied name only closes it, and a refusal
    // keeps it open.
    switch (bill_->SetGridProductByName(row, col, CboPrd->currentText(), Sales165Bill::NamePath::Enter)) {
    case Sales165Bill::NameResult::Placed: return LineGrid::ListEnter::CloseAndMove;
    case Sales165Bill::NameResult::Emptied: return LineGrid::ListEnter::Close;
    default: return LineGrid::ListEnter::Stay;
    }
}

// Leaving the product list: the same checks; the line is filled when Enter
// has not filled it already.
bool frmSales165::CboPrd_Validate(int row, int col)
{
    syncHeader();
    // The last argument fills the line only when Enter has not already filled it.
    const auto r = bill_->SetGridProductByName(row, col, CboPrd->currentText(), Sales165Bill::NamePath::Leaving, !grid_->bGridEnter);
    return r == Sales165Bill::NameResult::Placed || r == Sales165Bill::NameResult::Emptied;
}

// A name typed into the packing or unit list with Enter: the cell takes it
// and the id column the row's id; a name not found keeps the list open.
LineGrid::ListEnter frmSales165::CboPack_KeyPress(int row, int col)
{
    // The packing id is found by name through the bill and written into the row's packing id
    // column.
    return billui::ListNameEnter(Fg, CboPack, row, col, bill_->Cols().packId, bill_->PackIdByName(CboPack->currentText()),
                                 QStringLiteral("Packing Method does not found in Packing Master"), QStringLiteral("Validation Message"));
}

LineGrid::ListEnter frmSales165::CboUnit_KeyPress(int row, int col)
{
    const QString text = CboUnit->currentText();
    return billui::ListNameEnter(Fg, CboUnit, row, col, bill_->Cols().unitId, bill_->UnitIdByName(text), billui::UnitNotFound(text),
                                 QStringLiteral("Informative message"));
}

bool frmSales165::CboUnit_Validate(int row, int col)
{
    const QString text = CboUnit->currentText();
    // In the excise invoice an empty unit clears both the name and the id cells.
    if (text.isEmpty() && is161()) {
        // 161 leaves no "0" behind.
        Fg->SetTextMatrix(row, bill_->Cols().unitId, QString());
        Fg->SetTextMatrix(row, col, QString());
        return true;
    }
    // An empty unit is passed with id 0, with no lookup.
    return billui::UnitListLeave(Fg, CboUnit, row, col, bill_->Cols().unitId, text.isEmpty() ? 0 : bill_->UnitIdByName(text),
                                 grid_->bGridEnter);
}

REGISTER_WINDOW(frmSales165);

// The excise invoice is this window built with document 161.
frmSales161::frmSales161(QWidget* parent) : frmSales165(161, parent) {}

REGISTER_WINDOW(frmSales161);
