/*
 * Builds the excise register window from a Layout: a row with the From and To pickers and their
 * captions, a destination frame below it, and Ok and Close under that. Each picker's date is
 * pulled into the work context's financial year whenever the picker is left. The helpers PeriodOk,
 * SetDestination, CompanyFormulas and Run all work on the shared report control Cr, and the
 * subclass's Ok() combines them.
 */
#include "excise/ui_ExciseReport.h"

#include "common/Dates.h"
#include "platform/context/WorkContext.h"
#include "platform/report/Formula.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <tuple>

ExciseReport::ExciseReport(const Layout& l, QWidget* parent) : QWidget(parent)
{
    setObjectName(l.name);
    setWindowTitle(l.caption);
    // Closing the window by either button destroys it, so no pointer to it may be used after
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    kit::Place(this, l.left, l.top, l.width, l.height);
    kit::SetFixedBorder(this);

    // Each picker right after its caption, the captions as wide as their texts.
    auto caption = [this](const QString& text, int left, int top) {
        auto* lb = new QLabel(text, this);
        lb->adjustSize();
        // The label's pixel width is turned into twips, with 60 added as padding. For example, a
        // label converting to 900 twips placed at left 180 is 960 wide, and its picker starts at
        // 1140.
        const int width = kit::ToTwips(lb->width()) + 60;
        kit::Place(lb, left, top + 45, width, 255);
        return std::pair{lb, left + width};
    };
    int x = 0;
    std::tie(lblFrom, x) = caption(l.fromLabel, 180, l.datesTop);
    DTPFrDt = qobject_cast<DateBox*>(bookskit::Date(this, QStringLiteral("DTPFrDt"), l.dateFormat, x, l.datesTop, 1560));
    // The second caption starts 180 twips past the first picker's 1560-twip width. With the first
    // picker at 1140 it starts at 2880.
    std::tie(lblTo, x) = caption(l.toLabel, x + 1560 + 180, l.datesTop);
    DTPToDt = qobject_cast<DateBox*>(bookskit::Date(this, QStringLiteral("DTPToDt"), l.dateFormat, x, l.datesTop, 1560));
    // d is captured by value so each validator keeps its own picker. It always returns true, so
    // leaving is never refused; the date is only corrected.
    for (DateBox* d : {DTPFrDt, DTPToDt})
        kit::OnValidate(d, [d] {
            d->setDate(FitToFinYr(Ctx().OldFrDt, Ctx().OldToDt, d->date()));
            return true;
        });

    const bookskit::DestinationNames names{QStringLiteral("Frame2"), QStringLiteral("optScreen"), QStringLiteral("optPrinter"),
                                           QStringLiteral("optFile"), QStringLiteral("txtFileName"), QStringLiteral("&Screen"),
                                           QStringLiteral("&Printer"), QStringLiteral("&File")};
    // The frame spans the window less a 180-twip margin on each side and is 1200 twips tall.
    dest_ = bookskit::MakeDestination(this, names, l.destCaption, 180, l.destTop, l.width - 360, 1200, true);
    // The buttons sit 1320 twips below the frame's top, which leaves 120 twips under its 1200-twip
    // height.
    bookskit::MakeButtons(this, cmdOk, QStringLiteral("cmdOk"), cmdClose, QStringLiteral("cmdClose"), QStringLiteral("&Close"),
                          l.width - 2880, l.destTop + 1320);
    cmdOk->setDefault(true);
    // The lambda calls the virtual Ok at click time, so the concrete window's override runs.
    connect(cmdOk, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    kit::InstallFormKeys(this);
}

bool ExciseReport::PeriodOk(excise::PeriodVariant variant, bool productChosen, QWidget* productBox)
{
    using excise::PeriodCheck;
    // A failing check moves the focus to the field it names. An Order failure returns false
    // without moving the focus.
    switch (excise::CheckRptPeriod(DTPFrDt->date(), DTPToDt->date(), Ctx().OldFrDt, Ctx().OldToDt, variant, productChosen)) {
    case PeriodCheck::Ok: return true;
    case PeriodCheck::FromDate: DTPFrDt->setFocus(); return false;
    case PeriodCheck::ToDate: DTPToDt->setFocus(); return false;
    case PeriodCheck::Product:
        // productBox is null by default, and then no focus moves.
        if (productBox) productBox->setFocus();
        return false;
    case PeriodCheck::Order: return false;
    }
    return false;
}

bool ExciseReport::SetDestination()
{
    // Returning here leaves Cr's destination as it was.
    if (bookskit::FileNameMissing(dest_)) return false;
    bookskit::SetDestination(Cr, dest_);
    if (Cr.Destination == report::ToFile) Cr.PrintFileName = dest_.fileName->text();
    return true;
}

void ExciseReport::CompanyFormulas(int first, const QString& sep)
{
    const WorkContext& c = Ctx();
    const std::pair<const char*, QString> items[] = {{"CompName", c.strCompName}, {"CompAdd1", c.strCompAdd1},
                                                    {"CompAdd2", c.strCompAdd2}, {"CompCity", c.strCompCity},
                                                    {"CompPin", c.strCompPin}};
    int i = first;
    // i++ fills consecutive slots. With first = 1, CompName lands in Formulas(1) and CompPin in
    // Formulas(5).
    for (const auto& [name, value] : items) Cr.Formulas(i++) = QString::fromLatin1(name) + sep + report::Quote(value);
}

void ExciseReport::Run() { bookskit::Run(Cr, QStringLiteral("Informative message")); }
