// The controls of the second purchase layout (frmPur170DCL): 11745 x 7110
// twips, 50 twips from the work area's left edge.
#include "purchase/frmPur170.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "vouchers/ui_VoucherWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace purchase;

void frmPur170::buildSecond()
{
    // The numbering row goes 50 twips from the left for a window 7110 twips tall. In this layout
    // the first row then carries the due days, the due date and the GRN, and the receipt date
    // moves down to the third row.
    billui::CaptionRow r1 = buildNumbering(50, 7110);
    r1.cap("lblDueDays", "DueDays");
    TxtDueDays = r1.put(new QLineEdit(this), 450);
    r1.cap("lblDueDate", "DueDate");
    DTPDueDate = r1.put(dateBox(), 1350, 315);
    r1.cap("lblGRNNo", "GRN No");
    TxtGRNNo = r1.put(new QLineEdit(this), 1300);
    r1.cap("lblGRNDate", "GRN Date");
    DTPGRNDate = r1.put(dateBox(), 1350, 315);

    // Rows step 390 twips apart (450, 840, 1230) and start 60 twips in. The party code box, the
    // editable party list and the link button sit side by side.
    billui::CaptionRow r2 = row(450, 60);
    r2.cap("lblParty", "Account");
    TxtParty = r2.put(new QLineEdit(this), 900);
    CboParty = r2.put(billui::EditableList(this), 3000, 315);
    CmdLink = r2.put(new QPushButton(QStringLiteral("Load from Lin&k"), this), 1260, 330);
    r2.cap("lblBillNo", "Party Bill No");
    TxtBillNo = r2.put(new QLineEdit(this), 1300);
    r2.cap("lblBillDate", "Bill Date");
    DTPBillDate = r2.put(dateBox(), 1350, 315);

    billui::CaptionRow r3 = row(840, 60);
    // Room on both sides of the captions between the date of receipt and the order number.
    r3.cap("lblDate", "Date of Receipt of Invoice");
    DTPDate = r3.at(r3.x + 60).put(dateBox(), 1350, 315);
    r3.at(r3.x + 60).cap("lblOrderNo", "Order No");
    TxtOrderNo = r3.at(r3.x + 60).put(new QLineEdit(this), 720);
    r3.cap("lblOrderDate", "Order Date");
    DTPOrderDate = r3.put(dateBox(), 1350, 315);
    r3.cap("lblLRNo", "LR No");
    txtLRNo = r3.put(new QLineEdit(this), 900);
    r3.cap("lblLRDate", "LR Date");
    DTPLRDate = r3.put(dateBox(), 1350, 315);

    billui::CaptionRow r4 = row(1230, 60);
    r4.cap("lblDutyRate", "Duty Rate");
    txtDutyRate = r4.put(new QLineEdit(this), 750);
    r4.cap("lblJW", "JobName");
    TxtJW = r4.put(new QLineEdit(this), 1300);
    r4.cap("lblColor", "Color");
    TxtColor = r4.put(new QLineEdit(this), 1000);
    r4.cap("lblChptNo", "Chapt Head");
    TxtChptNo = r4.put(new QLineEdit(this), 1200);
    r4.cap("lblExGood", "Name of Excisable Goods");
    // The excisable goods list takes what is left of the row up to 11685, which is the 11745-twip
    // width less 60. It therefore ends with the same margin the rows start with.
    CboExGood = r4.put(billui::EditableList(this), 11685 - r4.x, 315);

    // Lines, their editors and the buttons.
    buildCommon(1620, 1800, 6630);
    CboTaxType = new QComboBox(this);
    // This layout keeps the grid's unit and pack lists out of view.
    CboUnit->hide();
    CboPack->hide();

    // Transport, stock, narration and the note; the lines' amount.
    const int rows[] = {3510, 3840, 4170, 4500, 4830, 5160, 5490, 5820, 6150};
    // The nine lower rows are 330 twips apart from 3510. That clears the grid buildCommon places
    // at 1620 with a height of 1800, which ends at 3420.
    billui::CaptionRow a = row(rows[0], 60);
    a.cap("lblTotAmtCap", "Amount");
    QLabel* totAmt = valueLabel("lblTotAmt", a.x, rows[0], 1500);
    Q_UNUSED(totAmt);
    const struct { const char* cap; const char* text; QLineEdit** box; } left[] = {
        {"lblDestination", "Destination", &TxtDestination}, {"lblTnpt", "Transport", &TxtTnpt}, {"lblVehNo", "Vehicle No", &txtVehNo}};
    // Destination, transport and vehicle number take rows[1] to rows[3]. Each box starts at 1020,
    // so the three line up whatever their captions' widths.
    for (int i = 0; i < 3; ++i) {
        billui::CaptionRow f = row(rows[i + 1], 60);
        f.cap(left[i].cap, left[i].text);
        f.x = 1020;
        *left[i].box = f.put(new QLineEdit(this), 3300);
    }
    // The stock box is placed by hand on rows[4] and has no caption.
    ChkUpStk = new QCheckBox(QStringLiteral("Don't &Update Stock"), this);
    kit::Place(ChkUpStk, 60, rows[4], 4260, 300);
    billui::CaptionRow n = row(rows[5], 60);
    n.cap("lblRmk", "Narration");
    n.x = 1020;
    // The narration's 600-twip height runs from rows[5] (5490) to 6090, across rows[6] (5820), so
    // the note goes on rows[7].
    txtRmk = n.put(new QPlainTextEdit(this), 3300, 600);
    txtRmk->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    billui::CaptionRow nt = row(rows[7], 60);
    nt.cap("lblNoteCap", "Note :");
    nt.x = 1020;
    lblNote = nt.put(new QLabel(this), 3300, 600);
    lblNote->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblNote->setWordWrap(true);
    lblNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The bill's charges in two columns: rate, value or label.
    const int cap1 = 4500, rate1 = 6120, value1 = 6780;
    // Gross, Excise Duty, SubTotal II, Rounded To and Net have no rate or value box and get only
    // their caption. Their figures are the labels and the rounding box placed after the loop on
    // the same rows.
    const struct { const char* cap; const char* text; QString rate, value; } col1[] = {
        {"lblGrossCap", "Gross", {}, {}},
        {"lblPack", "Packing Charges :", box::PackRate, box::PackVal},
        {"lblDisc", " Discount :", box::DiscRate, box::DiscVal},
        {"lblExc", "Excise Duty", {}, {}},
        {"lblET", "Edu.Cess.", box::ETRate, box::ETVal},
        {"lblLO", "Discount on Gross :", QStringLiteral("TxtLORate"), QStringLiteral("TxtLOVal")},
        {"lblSubTot2Cap", "SubTotal II", {}, {}},
        {"lblRound", "Rounded To", {}, {}},
        {"lblNetCap", "Net", {}, {}},
    };
    // Entry i goes on rows[i], so this column fills all nine rows, from Gross at 3510 down to Net
    // at 6150.
    for (int i = 0; i < 9; ++i) {
        row(rows[i], cap1).cap(col1[i].cap, col1[i].text);
        if (col1[i].rate.isEmpty()) continue;
        chargeBox(col1[i].rate, rate1, rows[i], 600);
        chargeBox(col1[i].value, value1, rows[i], 1200);
    }
    LblGross = valueLabel("LblGross", value1, rows[0], 1200);
    lblExcVal = valueLabel("lblExcVal", value1, rows[3], 1200);
    lblSubTot2 = valueLabel("lblSubTot2", value1, rows[6], 1200);
    TxtRound = new QLineEdit(this);
    kit::Place(TxtRound, value1, rows[7], 1200, 300);
    LblNet = valueLabel("LblNet", value1, rows[8], 1200);
    QFont bold = LblNet->font();
    bold.setBold(true);
    LblNet->setFont(bold);

    const int cap2 = 8100, rate2 = 9720, value2 = 10380;
    // The second column starts with the tax kind list on rows[0] in place of a caption, followed
    // by the sales-tax rate and value boxes. Its other charges follow on rows[1] to rows[5].
    CboTax = new QComboBox(this);
    kit::Place(CboTax, cap2, rows[0], 1500, 315);
    chargeBox(box::STaxRate, rate2, rows[0], 600);
    chargeBox(box::STaxVal, value2, rows[0], 1300);
    const struct { const char* cap; const char* text; QString rate, value; } col2[] = {
        {"lblSur", "SurCharge :", box::SurRate, box::SurVal},
        {"lblTOT", "TOT :", box::TOTRate, box::TOTVal},
        {"lblOctr", "Octroi :", QStringLiteral("TxtOctrRate"), QStringLiteral("TxtOctrVal")},
        {"lblAO", "Add Other 1 :", box::AORate, box::AOVal},
        {"lblAdd2", "Add Other 2 :", QStringLiteral("TxtAdd2Rate"), QStringLiteral("TxtAdd2Val")},
    };
    for (int i = 0; i < 5; ++i) {
        // Entry i goes one row lower, on rows[i + 1]. For example, Add Other 2 (i = 4) lands on
        // rows[5] at 5160.
        row(rows[i + 1], cap2).cap(col2[i].cap, col2[i].text);
        chargeBox(col2[i].rate, rate2, rows[i + 1], 600);
        chargeBox(col2[i].value, value2, rows[i + 1], 1300);
    }
    // Kept with the bill but not on view.
    QLabel* transCap = vwin::Caption(this, QStringLiteral("lblTransInsCap"), QStringLiteral("Transit Insurance :"), cap2, rows[6] + 45);
    txtTransIns = new QLineEdit(this);
    kit::Place(txtTransIns, value2, rows[6], 1300, 300);
    QLabel* sub1Cap = vwin::Caption(this, QStringLiteral("lblSubTot1Cap"), QStringLiteral("SubTotal I"), cap2, rows[7] + 45);
    lblSubTot1 = valueLabel("lblSubTot1", value2, rows[7], 1300);
    for (QWidget* w : std::initializer_list<QWidget*>{transCap, txtTransIns, sub1Cap, lblSubTot1}) w->hide();

    // Naming and the focus order come last, once every control of the layout exists.
    nameControls();
    setFocusOrder();
}
