/*
 * Builds the debit and credit note windows on the shared grid voucher. The config fixes the
 * header's effect ("1" for debit, "2" for credit), the account filters and the messages. The
 * constructor then calls placeControls before Load, to move the inherited controls into each
 * note's layout and add the two coloured side labels. Both registered window names build this one
 * class, differing only by the debit flag.
 */
#include "vouchers/frmNoteWP.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

REGISTER_WINDOW(frmJVDbtWP);
REGISTER_WINDOW(frmJVCdtWP);

namespace {

frmGridVoucher::Config noteConfig(bool debit)
{
    frmGridVoucher::Config c;
    c.name = debit ? QStringLiteral("frmJVDbtWP") : QStringLiteral("frmJVCdtWP");
    c.caption = debit ? QStringLiteral("Debit Note (WP)") : QStringLiteral("Credit Note (WP)");
    c.docId = debit ? vchr::kDebitNote : vchr::kCreditNote;
    c.savedMessage = debit ? QStringLiteral("Debit Note Saved.") : QStringLiteral("Credit Note Saved.");
    // The header may be any group except cash. The lines' filter also excludes bank, and for the
    // credit note it excludes personal accounts too.
    c.headerTypeFilter = QStringLiteral("ActGrpType NOT in ('CASH')");
    c.sideChosen = false;
    c.fixedEffect = debit ? QStringLiteral("1") : QStringLiteral("2");
    c.headerBillWise = true;
    c.noLineMessage = debit ? QStringLiteral("Enter atleast one credit transaction.")
                            : QStringLiteral("Enter atleast one debit transaction.");
    c.mismatchMessage = QStringLiteral("Total Amount is not matching with entered Amout.");
    c.underTypeFilter = debit ? QStringLiteral("ActGrpType NOT in ('CASH', 'BANK')")
                              : QStringLiteral("ActGrpType NOT in ('CASH', 'BANK','PERS')");
    // Notes do not read a link to another document.
    c.readLink = false;
    return c;
}

QLabel* sideLabel(QWidget* parent, const char* name, const char* text, const QColor& colour)
{
    auto* lb = new QLabel(QString::fromLatin1(text), parent);
    kit::Name(lb, QString::fromLatin1(name));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setBold(true);
    lb->setFont(f);
    QPalette p = lb->palette();
    p.setColor(QPalette::WindowText, colour);
    lb->setPalette(p);
    return lb;
}

} // namespace

frmNoteWP::frmNoteWP(bool debit, QWidget* parent) : frmGridVoucher(noteConfig(debit), parent), debit_(debit)
{
    placeControls();
    Load();
}

void frmNoteWP::placeControls()
{
    QLabel* lblDr = sideLabel(this, "lblDr", "Debit", QColor(0, 0, 255));
    QLabel* lblCr = sideLabel(this, "lblCr", "Credit", QColor(255, 0, 0));
    // Places one named child; index picks one member of a control array. A child that is not found
    // is skipped. A negative width sizes the control to its text plus 60 twips at the 255-twip
    // height, e.g. a label 1000 twips wide is placed 1060 wide.
    auto at = [this](const char* name, int l, int t, int w = -1, int h = -1, int index = -1) {
        QWidget* c = kit::Find(this, QString::fromLatin1(name), index);
        if (!c) return;
        if (w < 0) {
            c->adjustSize();
            w = kit::ToTwips(c->width()) + 60;
            h = 255;
        }
        kit::Place(c, l, t, w, h);
    };
    struct Pos { const char* name; int index; int l[2], t[2], w[2], h[2]; };
    // Debit note first, credit note second; a width of -1 sizes a label to its text.
    const Pos table[] = {
        {"lblDocPref", -1, {2760, 2760}, {210, 210}, {-1, -1}, {-1, -1}},
        {"lblDocNo", -1, {3930, 3930}, {210, 210}, {-1, -1}, {-1, -1}},
        {"lblDoc", -1, {1740, 1680}, {420, 480}, {-1, -1}, {-1, -1}},
        {"txtDocNo", 0, {2700, 2700}, {420, 450}, {1095, 1095}, {300, 300}},
        {"txtDocNo", 1, {3840, 3840}, {420, 450}, {1095, 1095}, {300, 300}},
        {"cmdUp", -1, {2310, 2310}, {390, 420}, {315, 315}, {210, 210}},
        {"cmdDown", -1, {2310, 2310}, {600, 630}, {315, 315}, {195, 195}},
        {"lblDate", -1, {7080, 5850}, {450, 480}, {-1, -1}, {-1, -1}},
        {"dtpDate", -1, {7650, 6450}, {390, 420}, {1365, 1365}, {315, 315}},
        {"lblAcc", -1, {1740, 1680}, {810, 900}, {-1, -1}, {-1, -1}},
        {"txtActCode", -1, {2700, 2700}, {780, 810}, {1095, 1095}, {300, 300}},
        {"cmbActName", -1, {3840, 3840}, {780, 810}, {5175, 5175}, {315, 315}},
        {"lblBal", -1, {9090, 9090}, {570, 600}, {-1, -1}, {-1, -1}},
        {"lblBalance", -1, {9090, 9060}, {780, 810}, {1725, 1725}, {300, 300}},
        {"lblAmount", -1, {1740, 1680}, {1200, 1260}, {-1, -1}, {-1, -1}},
        {"txtAmt", -1, {2700, 2700}, {1170, 1200}, {2205, 2205}, {300, 300}},
        {"Fg", -1, {900, 900}, {1650, 1650}, {10725, 10725}, {2175, 2175}},
        {"lblTot", -1, {9240, 9420}, {3930, 3930}, {-1, -1}, {-1, -1}},
        {"lblTotal", -1, {9840, 10110}, {3870, 3870}, {1605, 1485}, {300, 300}},
        {"lblRmk", -1, {900, 960}, {4470, 3990}, {-1, -1}, {-1, -1}},
        {"txtRmk", -1, {900, 960}, {4710, 4230}, {10695, 10635}, {585, 585}},
    };
    // Picks the column in every two-element row of the table: 0 for the debit note, 1 for the
    // credit note.
    const int k = debit_ ? 0 : 1;
    for (const Pos& p : table) at(p.name, p.l[k], p.t[k], p.w[k], p.h[k], p.index);
    // Must follow the loop: the balance caption is right-aligned just above lblBalance, so
    // lblBalance needs its final position first.
    vwin::CaptionOverValue(kit::Find<QLabel>(this, QStringLiteral("lblBal")), lblBalance);
    // Runs after Fg has its final width, so column 2 takes the room the other columns leave.
    Fg->FitColumnToWidth(2);   // the account name fills the grid placed here
    const int lefts[2][9] = {{1515, 2610, 3705, 4800, 5895, 7215, 8310, 9405, 10500},
                             {975, 2070, 3165, 4260, 5355, 7215, 8310, 9405, 10500}};
    // Nine buttons, each 1095 twips wide. The credit note's bar sits higher (4980 against 5370)
    // because its remarks box ends higher: 4230+585 against 4710+585. Its first five buttons also
    // start further left.
    for (int i = 0; i < 9; ++i) kit::Place(cmdVchr[i], lefts[k][i], debit_ ? 5370 : 4980, 1095, 405);
    // The header's side beside the account, the lines' side above the grid.
    QLabel* head = debit_ ? lblDr : lblCr;
    QLabel* lines = debit_ ? lblCr : lblDr;
    // Sized first so that the placed width comes from the caption text plus 60 twips.
    head->adjustSize();
    lines->adjustSize();
    kit::Place(head, 960, debit_ ? 810 : 900, kit::ToTwips(head->width()) + 60, 255);
    kit::Place(lines, 960, debit_ ? 1410 : 1440, kit::ToTwips(lines->width()) + 60, 255);
}
