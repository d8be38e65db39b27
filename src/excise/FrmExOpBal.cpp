/*
 * Edits the year's excise opening balances, one for duty and one for cess, together with their
 * date. ShowExOpBal, run from the constructor, reads the row and its stamp in one snapshot and
 * fills the boxes. Each amount box is checked through amountIn when it is left and again on Save;
 * amountIn explains a refusal and puts the focus back. Save sends both amounts, the date and the
 * stamp read at show time to SaveExOpBal, and closes only when that succeeds.
 */
#include "excise/FrmExOpBal.h"

#include "common/Amounts.h"
#include "common/Dates.h"
#include "excise/ExciseLedger.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>

REGISTER_WINDOW(FrmExOpBal);

namespace {

// The amount an opening box holds: an optional sign, digits with commas
// only between groups of two or three (1,500 and 1,50,000 read as 1500 and
// 150000) and one decimal point; empty reads as 0. Anything else ("1/2",
// "+-5", "1,5", "-") is no amount: it is refused, never read as some
// other figure.
std::optional<double> openingAmount(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    // The text must be either plain digits or comma groups whose last group has three digits and
    // whose earlier groups have two or three, so 1,500 and 1,50,000 pass but 1,5 and 15,00 do not;
    // a fraction of any length may follow.
    static const QRegularExpression amount(QStringLiteral(R"(^[+-]?([0-9]{1,3}(,[0-9]{2,3})*,[0-9]{3}|[0-9]*)(\.[0-9]*)?$)"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    // The digit test refuses texts the pattern lets through with no figure in them, such as "-",
    // "." or "+.".
    if (!amount.match(t).hasMatch() || !t.contains(digit)) return std::nullopt;
    // Commas are dropped before Val reads the text, so -1,50,000.50 is read from -150000.50.
    return Val(QString(t).remove(QLatin1Char(',')));
}

} // namespace

FrmExOpBal::FrmExOpBal(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmExOpBal"));
    setWindowTitle(QStringLiteral("Excise Opening Balance"));
    setAttribute(Qt::WA_DeleteOnClose);
    kit::Place(this, 2500, 1000, 4800, 3600);
    kit::SetFixedBorder(this);

    auto caption = [this](const QString& text, int top) {
        auto* l = new QLabel(text, this);
        // Each caption sits 45 below its box's top so the label and the box line up.
        kit::Place(l, 240, top + 45, 2640, 255);
        return l;
    };
    caption(QStringLiteral("Date"), 360);
    DTPOpDate = new DateBox(this);
    kit::Name(DTPOpDate, QStringLiteral("DTPOpDate"));
    DTPOpDate->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    kit::Place(DTPOpDate, 3000, 360, 1560, 315);
    caption(QStringLiteral("Excise Opening Balance"), 960);
    TxtExAmt = new QLineEdit(this);
    kit::Name(TxtExAmt, QStringLiteral("TxtExAmt"));
    kit::Place(TxtExAmt, 3000, 960, 1560, 315);
    caption(QStringLiteral("Edu. Cess. Opening Balance"), 1560);
    TxtETAmt = new QLineEdit(this);
    kit::Name(TxtETAmt, QStringLiteral("TxtETAmt"));
    kit::Place(TxtETAmt, 3000, 1560, 1560, 315);
    for (QLineEdit* b : {TxtExAmt, TxtETAmt}) {
        b->setAlignment(Qt::AlignRight);
        // A sign (an opening may be negative), commas, the point, "/" and
        // the digits (of any script, taken as 0 to 9), typed or pasted.
        // Leaving the box shows the amount it holds, or says why it holds none.
        kit::SetFigureChars(b);
        kit::OnValidate(b, [this, b] {
            const std::optional<double> v = amountIn(b);
            // A valid amount is written back in FormatAmt's form. The false result tells
            // OnValidate that the text was refused, after amountIn has said why.
            if (v) b->setText(FormatAmt(*v));
            return v.has_value();
        });
    }
    kit::OnValidate(DTPOpDate, [this] {
        // A picked date is passed through FitToFinYr with the year's OldFrDt and OldToDt; this
        // check never refuses.
        DTPOpDate->setDate(FitToFinYr(Ctx().OldFrDt, Ctx().OldToDt, DTPOpDate->date()));
        return true;
    });

    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    kit::Name(cmdSave, QStringLiteral("cmdSave"));
    kit::Place(cmdSave, 2040, 2400, 1200, 400);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    kit::Name(cmdCancel, QStringLiteral("cmdCancel"));
    kit::Place(cmdCancel, 3360, 2400, 1200, 400);
    // Cancel does not trigger validation, so the window can be closed while a box holds text that
    // is not an amount.
    kit::SetCausesValidation(cmdCancel, false);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, cmdCancel, &QPushButton::click);

    kit::InstallFormKeys(this);
    ShowExOpBal();
}

void FrmExOpBal::ShowExOpBal()
{
    const WorkContext& c = Ctx();
    excise::ExOpBalRow r;
    r.opDate = c.OldFrDt;
    // The stamp is dropped first, so with no cnTrn or a failed read there is none to pass to
    // SaveExOpBal.
    shownStamp_.reset();
    try {
        if (c.cnTrn) {
            db::ReadSnapshot snap(*c.cnTrn);
            // The row and its stamp are read in one snapshot, so the stamp matches the figures
            // shown.
            r = excise::ReadExOpBal(*c.cnTrn, c.NewId, c.OldId, c.OldFrDt);
            shownStamp_ = excise::ExOpBalStamp(*c.cnTrn, c.NewId, c.OldId);
        }
    } catch (const db::Error& e) {
        // After a failed read the boxes still get what a default ExOpBalRow holds, with the year's
        // first day as its date.
        MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
    }
    // An invalid date from the row falls back to the year's first day.
    DTPOpDate->setDate(r.opDate.isValid() ? r.opDate : c.OldFrDt);
    TxtExAmt->setText(FormatAmt(r.exAmt));
    TxtETAmt->setText(FormatAmt(r.etAmt));
}

std::optional<double> FrmExOpBal::amountIn(QLineEdit* box)
{
    const std::optional<double> v = openingAmount(box->text());
    if (v) return v;
    const QString caption = box == TxtExAmt ? QStringLiteral("Excise Opening Balance") : QStringLiteral("Edu. Cess. Opening Balance");
    MsgBox(QStringLiteral("%1: \"%2\" is not an amount. Type digits with one decimal point, a minus sign before a negative "
                          "balance, and commas only between groups of digits, as in -1,50,000.50.")
               .arg(caption, box->text().trimmed()),
           vb::Exclamation, QStringLiteral("Validation Message"));
    // The focus moves only if it is elsewhere, as when Save found the box wrong. The text is
    // selected so that retyping replaces it.
    if (!box->hasFocus()) box->setFocus();
    box->selectAll();
    return std::nullopt;
}

void FrmExOpBal::cmdSave_Click()
{
    const WorkContext& c = Ctx();
    // The duty box is checked first, and a refusal stops there, so at most one message comes up
    // before the user can correct it.
    const std::optional<double> exAmt = amountIn(TxtExAmt);
    if (!exAmt) return;
    const std::optional<double> etAmt = amountIn(TxtETAmt);
    if (!etAmt) return;
    try {
        excise::SaveExOpBal(*c.cnTrn, c.NewId, c.OldId, DTPOpDate->date(), *exAmt, *etAmt, shownStamp_);
    } catch (const db::Error& e) {
        // A kExShownChanged error is shown with its own message alone, while any other error is
        // prefixed to say the balance was not saved. Either way the window stays open.
        if (e.code() == excise::kExShownChanged) {
            MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
            return;
        }
        MsgBox(QStringLiteral("The opening balance was not saved: ") + e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        return;
    }
    MsgBox(QStringLiteral("Record Saved"), vb::Information);
    close();
}
