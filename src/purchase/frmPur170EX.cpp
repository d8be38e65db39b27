// The controls of the full purchase layout (frmPur170EX): 11745 x 7297
// twips at the work area's top left.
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
#include <QRadioButton>

using namespace purchase;

void frmPur170::buildFull()
{
    // The numbering row sits at the window's left edge for a window 7297 twips tall. The receipt
    // date, due days, due date and bill type follow on the first row, and the bill type list takes
    // what is left up to 11685 (the 11745 width less the 60-twip margin).
    billui::CaptionRow r1 = buildNumbering(0, 7297);
    r1.cap("lblDate", "Date of Receipt");
    DTPDate = r1.put(dateBox(), 1350, 315);
    r1.cap("lblDueDays", "DueDays");
    TxtDueDays = r1.put(new QLineEdit(this), 450);
    r1.cap("lblDueDate", "DueDate");
    DTPDueDate = r1.put(dateBox(), 1350, 315);
    r1.cap("lblBillType", "Bill type");
    cmbBillType = r1.put(new QComboBox(this), 11685 - r1.x, 315);

    // Rows step 390 twips apart from 450 and start 60 twips in. The party code box, the editable
    // party list and the link button sit side by side as in the second layout.
    billui::CaptionRow r2 = row(450, 60);
    r2.cap("lblParty", "Account");
    TxtParty = r2.put(new QLineEdit(this), 900);
    CboParty = r2.put(billui::EditableList(this), 3000, 315);
    CmdLink = r2.put(new QPushButton(QStringLiteral("Load from Lin&k"), this), 1260, 330);
    r2.cap("lblGRNNo", "GRN No");
    TxtGRNNo = r2.put(new QLineEdit(this), 1300);
    r2.cap("lblGRNDate", "GRN Date");
    DTPGRNDate = r2.put(dateBox(), 1350, 315);

    billui::CaptionRow r3 = row(840, 60);
    r3.cap("lblBillNo", "Party Bill No");
    TxtBillNo = r3.put(new QLineEdit(this), 1300);
    // Room on both sides of the captions between the bill date and the challan number.
    r3.cap("lblBillDate", "Bill Date");
    DTPBillDate = r3.at(r3.x + 60).put(dateBox(), 1350, 315);
    // In this layout the LR number and date boxes are captioned DC No. and DC Date. The bare call
    // that follows adds the extra 60 twips between this caption and its box.
    r3.at(r3.x + 60).cap("lblLRNo", "DC No.");
    r3.at(r3.x + 60);
    txtLRNo = r3.put(new QLineEdit(this), 1300);
    r3.cap("lblLRDate", "DC Date");
    DTPLRDate = r3.put(dateBox(), 1350, 315);

    billui::CaptionRow r4 = row(1230, 60);
    r4.cap("lblOrderNo", "Order No");
    TxtOrderNo = r4.put(new QLineEdit(this), 1100);
    r4.cap("lblOrderDate", "Order Date");
    DTPOrderDate = r4.put(dateBox(), 1350, 315);
    r4.cap("lblDutyRate", "Duty Rate");
    txtDutyRate = r4.put(new QLineEdit(this), 750);
    r4.cap("lblJW", "JobName");
    TxtJW = r4.put(new QLineEdit(this), 1500);
    r4.cap("lblColor", "Color");
    TxtColor = r4.put(new QLineEdit(this), 11685 - r4.x);

    // A fifth row holds the chapter head as an editable list, where the second layout has a plain
    // box. The excisable goods list runs to the right margin.
    billui::CaptionRow r5 = row(1620, 60);
    r5.cap("lblChptNo", "Chapt Head");
    cmbChptNo = r5.put(billui::EditableList(this), 1500, 315);
    r5.cap("lblExGood", "Name of Excisable Goods");
    CboExGood = r5.put(billui::EditableList(this), 11685 - r5.x, 315);

    // Lines, their editors and the buttons.
    buildCommon(2010, 1800, 6840);
    // The grid buildCommon places at 2010 with a height of 1800 ends at 3810, just above the line
    // totals' captions at 3870. The buttons go at 6840.
    cmbPrdTax = new QComboBox(this);

    // The line totals, each under its caption.
    const struct { const char* name; const char* cap; const char* text; } sums[] = {
        {"lblAmt", "lblAmtCap", "Amount"},          {"lblPrdDisc", "lblPrdDiscCap", "Discount"},
        {"lblPackCh", "lblPackChCap", "Packing Ch"}, {"lblExcVal", "lblExc", "Excise Duty"},
        {"lblECess", "lblECessCap", "E.Cess"},      {"lblHECess(0)", "lblHECessCap", "H.E.Cess"},
        {"lblTax", "lblTaxCap", "Tax"},
    };
    // Seven columns stand 1560 twips apart from 60. Tax (i = 6) starts at 60 + 6 x 1560 = 9420,
    // and its 1500-wide label ends at 10920. Captions are kept in caption_ by name, and the values
    // go at 4080 below them.
    for (int i = 0; i < 7; ++i) {
        const int left = 60 + i * 1560;
        caption_.insert(QString::fromLatin1(sums[i].cap),
                        vwin::Caption(this, QString::fromLatin1(sums[i].cap), QString::fromLatin1(sums[i].text), left, 3870));
        // Each value label is made under a placeholder name and then renamed. The H.E.Cess one
        // takes lblHECess with index 0, because the TDS block's caption takes index 1 of that
        // name. Only the excise label is kept in a member.
        QLabel* lb = valueLabel("lbl", left, 4080, 1500);
        if (i == 5) kit::Name(lb, QStringLiteral("lblHECess"), 0);
        else kit::Name(lb, QString::fromLatin1(sums[i].name));
        if (i == 3) lblExcVal = lb;
    }

    // Transport, stock, narration and the note.
    const int rows[] = {4440, 4770, 5100, 5430, 5760, 6090, 6420};
    // The lower rows step 330 twips from 4440. The left block ends at 4560, so its wide boxes are
    // given 4560 less their starting point.
    billui::CaptionRow f0 = row(rows[0], 60);
    f0.cap("lblDestination", "Destination");
    TxtDestination = f0.put(new QLineEdit(this), 1500);
    f0.cap("lblVehNo", "Vehicle No");
    txtVehNo = f0.put(new QLineEdit(this), 4560 - f0.x);
    billui::CaptionRow f1 = row(rows[1], 60);
    f1.cap("lblTnpt", "Transport");
    TxtTnpt = f1.put(new QLineEdit(this), 1500);
    // The stock box shares the transport row and fills the rest of it up to 4560.
    ChkUpStk = f1.put(new QCheckBox(QStringLiteral("Don't &Update Stock"), this), 4560 - f1.x);
    billui::CaptionRow f2 = row(rows[2], 60);
    f2.cap("lblRmk", "Narration");
    // The narration's 630 height from rows[2] (5100) reaches 5730, past rows[3] (5430), so the
    // note starts at rows[4].
    txtRmk = f2.put(new QPlainTextEdit(this), 4560 - f2.x, 630);
    txtRmk->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    billui::CaptionRow f3 = row(rows[4], 60);
    f3.cap("lblNoteCap", "Note :");
    lblNote = f3.put(new QLabel(this), 4560 - f3.x, 600);
    lblNote->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblNote->setWordWrap(true);
    lblNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The TDS block: rate and amount of the TDS, its surcharge and the two cesses.
    const struct { const char* cap; const char* text; int rate; } tds[] = {
        {"lblTDS", "TDS", 0}, {"lblTDSSur", "TDS Sur", 6}, {"lblTDSECess", "E.Cess", 2}, {"lblHECess(1)", "H.E.Cess", 4}};
    // tds_ holds rate and value pairs in the order TDS, cess, higher cess, surcharge, but the
    // screen shows TDS, surcharge, cess, higher cess. The entry's rate field is the rate box's
    // index and the value box is the next one, so TDS Sur on rows[1] fills tds_[6] and tds_[7].
    // Rate boxes sit at 5640 and value boxes at 6450.
    for (int i = 0; i < 4; ++i) {
        QLabel* cap = vwin::Caption(this, QString::fromLatin1(tds[i].cap), QString::fromLatin1(tds[i].text), 4740, rows[i] + 45);
        if (i == 3) kit::Name(cap, QStringLiteral("lblHECess"), 1);
        tds_[tds[i].rate] = new QLineEdit(this);
        kit::Place(tds_[tds[i].rate], 5640, rows[i], 750, 300);
        tds_[tds[i].rate + 1] = new QLineEdit(this);
        kit::Place(tds_[tds[i].rate + 1], 6450, rows[i], 1200, 300);
    }

    // The bill's totals and the charges typed on it.
    const int capLeft = 7920, rateLeft = 9150, valueLeft = 9960;
    // The totals column runs from Total on rows[0] to Net on rows[5]. Captions sit at 7920, rate
    // boxes at 9150, and the value boxes and labels at 9960, each 1725 wide.
    const struct { const char* cap; const char* text; } totals[] = {{"lblGrossCap", "Total"},     {"lblAddOth", "Add Other"},
                                                                    {"lblLessOth", "Less Other"}, {"lblTransIns", "Insurance"},
                                                                    {"lblRound", "Rounding"},     {"lblNetCap", "Net"}};
    for (int i = 0; i < 6; ++i) row(rows[i], capLeft).cap(totals[i].cap, totals[i].text);
    LblGross = valueLabel("LblGross", valueLeft, rows[0], 1725);
    chargeBox(QStringLiteral("txtAddOthRate"), rateLeft, rows[1], 750);
    chargeBox(QStringLiteral("txtAddOthVal"), valueLeft, rows[1], 1725);
    chargeBox(QStringLiteral("txtLessOthRate"), rateLeft, rows[2], 750);
    chargeBox(QStringLiteral("txtLessOthVal"), valueLeft, rows[2], 1725);
    txtTransIns = new QLineEdit(this);
    kit::Place(txtTransIns, valueLeft, rows[3], 1725, 300);
    TxtRound = new QLineEdit(this);
    kit::Place(TxtRound, valueLeft, rows[4], 1725, 300);
    LblNet = valueLabel("LblNet", valueLeft, rows[5], 1725);
    QFont bold = LblNet->font();
    bold.setBold(true);
    LblNet->setFont(bold);

    // The older bill charges and the sales-tax form: kept, computed,
    // saved and shown back, never on view.
    std::vector<QWidget*> hidden;
    const struct { const char* cap; const char* text; QString rate, value; } older[] = {
        {"lblDisc", " Discount :", box::DiscRate, box::DiscVal},  {"lblDiscCap", "Discount", {}, {}},
        {"lblPack", "Packing Charges", box::PackRate, box::PackVal}, {"lblET", "Edu.Cess.", box::ETRate, box::ETVal},
        {"lblVAT", "VAT", box::STaxRate, box::STaxVal},           {"lblCST", "CST", box::AORate, box::AOVal},
        {"lblSur", "", box::SurRate, box::SurVal},                {"lblTOT", "TOT", box::TOTRate, box::TOTVal},
    };
    for (int i = 0; i < 8; ++i) {
        // Entry i goes on rows[i % 4], in one of two columns: i / 4 picks 4740 or 6340 (4740 +
        // 1600). That is the same area as the TDS block, and these widgets stay hidden.
        const int top = rows[i % 4] + 0, left = 4740 + (i / 4) * 1600;
        // An empty caption text (the surcharge entry) makes no caption, and an entry with no rate
        // (lblDiscCap) makes no boxes. Captions made here are also kept in caption_.
        if (*older[i].text) {
            QLabel* c = vwin::Caption(this, QString::fromLatin1(older[i].cap), QString::fromLatin1(older[i].text), left, top);
            caption_.insert(QString::fromLatin1(older[i].cap), c);
            hidden.push_back(c);
        }
        if (older[i].rate.isEmpty()) continue;
        // The VAT row holds the sales-tax boxes and the CST row holds the AO boxes.
        hidden.push_back(chargeBox(older[i].rate, left, top, 600));
        hidden.push_back(chargeBox(older[i].value, left + 650, top, 900));
    }
    // These four captions are stacked at one spot, rows[5] at 4740, and unlike the older captions
    // they are not put in caption_.
    for (auto [name, text] : {std::pair{"lblSubTot1Cap", "SubTotal I"}, {"lblSubTot2Cap", "SubTotal II"},
                              {"lblTransInsCap", "Transit Insurance :"}, {"lblSTaxType", "SalesTax Type"}})
        hidden.push_back(vwin::Caption(this, QString::fromLatin1(name), QString::fromLatin1(text), 4740, rows[5]));
    lblSubTot1 = valueLabel("lblSubTot1", 4740, rows[4], 1200);
    lblSubTot2 = valueLabel("lblSubTot2", 6000, rows[4], 1200);
    optSTax = new QRadioButton(QStringLiteral("VAT"), this);
    optCST = new QRadioButton(QStringLiteral("C.S.&T."), this);
    kit::Place(optSTax, 4740, rows[5], 800, 300);
    kit::Place(optCST, 5600, rows[5], 1000, 300);
    CmbSTaxType = new QComboBox(this);
    kit::Place(CmbSTaxType, 4740, rows[6], 2000, 315);
    for (QWidget* w : std::initializer_list<QWidget*>{lblSubTot1, lblSubTot2, optSTax, optCST, CmbSTaxType}) hidden.push_back(w);
    // Everything gathered above, captions, boxes, subtotals, the tax options and the tax type
    // list, is hidden in one pass.
    for (QWidget* w : hidden) w->hide();

    // Naming and the focus order come last, once every control of the layout exists.
    nameControls();
    setFocusOrder();
}
