/*
 * Registers the eight trade report windows and builds each one by handing TradeReport a
 * description: its kind, its layout (name, caption, position, size, date format and date labels)
 * and a set of flags. Fields left out of a designated initializer keep TradeReport's defaults, so
 * the purchase windows pass little beyond kind and layout. Only the date-wise sales window adds
 * controls of its own. It has an account list and a date-basis frame, which it shows or hides by
 * the document id in the work context at construction, and it reads them back through Filter and
 * TitleTail when the report runs.
 */
#include "excise/RptTradeReports.h"

#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

// Each of the eight classes below is registered with the window registry.
REGISTER_WINDOW(RptSalesReport);
REGISTER_WINDOW(RptPurReport);
REGISTER_WINDOW(RptSalesDatewise);
REGISTER_WINDOW(RptPurDatewise);
REGISTER_WINDOW(RptProductWise);
REGISTER_WINDOW(RptPrdWsePur);
REGISTER_WINDOW(RptPartyWise);
REGISTER_WINDOW(RptPrtyWsePur);

namespace {

using excise::TradeKind;
using Pick = excise::TradeFilter::Pick;
// The sales and purchase reports show dates with slashes, the date-wise reports with dashes.
const QString kSlash = QStringLiteral("dd/MM/yyyy");
const QString kDash = QStringLiteral("dd-MM-yyyy");
const QString kFrom = QStringLiteral("From Date");
const QString kTo = QStringLiteral("To Date");
// Shared by the windows that set orderMessage.
const QString kToGreater = QStringLiteral("ToDate Should be Greater than From Date");

} // namespace

// Unlike the purchase report, this one sets fit, orderMessage, toToday, taxPlace and a Help trap,
// and turns year off.
RptSalesReport::RptSalesReport(QWidget* parent)
    : TradeReport({.kind = TradeKind::SalesReport,
                   .layout = {QStringLiteral("RptSalesReport"), QStringLiteral("Sales Report"), 2500, 2500, 6120, 3810, kSlash, kFrom, kTo,
                              600, 1440, QStringLiteral("Destination"), true, false},
                   .fit = true,
                   .year = false,
                   .orderMessage = kToGreater,
                   .toToday = true,
                   .taxPlace = true,
                   .trap = Trap::Help},
                  parent)
{
}

// Passes only kind and layout, so every flag keeps its default.
RptPurReport::RptPurReport(QWidget* parent)
    : TradeReport({.kind = TradeKind::PurReport,
                   .layout = {QStringLiteral("RptPurReport"), QStringLiteral("Purchase Report"), 2500, 1500, 6120, 3810, kSlash, kFrom, kTo,
                              600, 1440}},
                  parent)
{
}

RptSalesDatewise::RptSalesDatewise(QWidget* parent)
    : TradeReport({.kind = TradeKind::SalesDatewise,
                   .layout = {QStringLiteral("RptSalesDatewise"), QStringLiteral("Date Wise Sales Report"), 2500, 900, 5340, 5295, kDash,
                              kFrom, kTo, 1680, 2220, QStringLiteral("Destination"), true, false},
                   .year = false,
                   .orderMessage = kToGreater,
                   .toToday = true},
                  parent)
{
    // The extra controls are built at their full layout first; the document id check below hides
    // or keeps them.
    lblActName = new QLabel(QStringLiteral("Sales Account"), this);
    kit::Name(lblActName, QStringLiteral("lblActName"));
    kit::Place(lblActName, 180, 285, 1860, 255);
    cmbActName = new QComboBox(this);
    kit::Name(cmbActName, QStringLiteral("cmbActName"));
    kit::Place(cmbActName, 2040, 240, 3120, 315);
    kit::DropDownOnFocus(cmbActName);
    fraDate = new QGroupBox(QStringLiteral("Date options"), this);
    kit::Name(fraDate, QStringLiteral("fraDate"));
    kit::Place(fraDate, 180, 720, 4980, 720);
    optDocDt = new QRadioButton(QStringLiteral("On document date"), fraDate);
    kit::Name(optDocDt, QStringLiteral("optDocDt"));
    kit::Place(optDocDt, 120, 300, 2300, 300);
    optBillDt = new QRadioButton(QStringLiteral("On party bill date"), fraDate);
    kit::Name(optBillDt, QStringLiteral("optBillDt"));
    kit::Place(optBillDt, 2520, 300, 2300, 300);
    optDocDt->setChecked(true);
    // Tab order runs account list, document date, bill date, and TabOnFrom continues the chain
    // from the bill date button.
    setTabOrder(cmbActName, optDocDt);
    setTabOrder(optDocDt, optBillDt);
    TabOnFrom(optBillDt);

    // The id is read once here, so a window built for one id keeps that layout even if intRptDocId
    // changes later.
    const int docId = Ctx().intRptDocId;
    // Any id other than 86 or 87 hides the account row and the date frame, and MoveUp closes the
    // layout by 480 from 1680.
    if (docId != 86 && docId != 87) {
        for (QWidget* w : {static_cast<QWidget*>(lblActName), static_cast<QWidget*>(cmbActName), static_cast<QWidget*>(fraDate)})
            w->hide();
        MoveUp(1680, 1680 - 480);
        return;
    }
    const bool purchase = docId == 86;
    // Checked for both ids; for 87 the frame is hidden, yet Filter still reports billDate true.
    optBillDt->setChecked(true);
    lblActName->setText(purchase ? QStringLiteral("Purchase account") : QStringLiteral("Sales account"));
    if (!purchase) {
        fraDate->hide();
        MoveUp(1680, 1680 - 960);
    }
    // The first item carries data 0, which Filter passes as the account when "All" is chosen.
    kit::AddItem(cmbActName, purchase ? QStringLiteral("All purchase accounts") : QStringLiteral("All sales accounts"), 0);
    // Without a master connection, or on a database error (shown as a message), the list keeps
    // only the "All" item.
    if (Ctx().cnMst) {
        try {
            for (const LookupItem& a : excise::TradeAccounts(*Ctx().cnMst, Ctx().NewId, purchase)) kit::AddItem(cmbActName, a.text, a.id);
        } catch (const db::Error& e) {
            MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        }
    }
    cmbActName->setCurrentIndex(0);
}

excise::TradeFilter RptSalesDatewise::Filter() const
{
    excise::TradeFilter f;
    f.billDate = optBillDt->isChecked();
    // accountId is set only when an item is selected; otherwise the filter keeps its default.
    if (cmbActName->currentIndex() >= 0) f.accountId = kit::ItemData(cmbActName, cmbActName->currentIndex());
    return f;
}

// Gives the chosen account's text, for example "All sales accounts", to the report title.
QString RptSalesDatewise::TitleTail() const { return cmbActName->currentText(); }

RptPurDatewise::RptPurDatewise(QWidget* parent)
    : TradeReport({.kind = TradeKind::PurDatewise,
                   .layout = {QStringLiteral("RptPurDatewise"), QStringLiteral("Date Wise Purchase Report"), 2500, 1500, 5340, 3540, kDash,
                              kFrom, kTo, 480, 1200}},
                  parent)
{
}

// Picks by product; only the sales window sets toFocusesFrom and an Informative trap.
RptProductWise::RptProductWise(QWidget* parent)
    : TradeReport({.kind = TradeKind::ProductWise,
                   .layout = ChooserLayout("RptProductWise", "Product Wise Sales Report", 1200, 6075, 4320),
                   .toFocusesFrom = true,
                   .pick = Pick::Product,
                   .trap = Trap::Informative},
                  parent)
{
}

RptPrdWsePur::RptPrdWsePur(QWidget* parent)
    : TradeReport({.kind = TradeKind::PrdWsePur,
                   .layout = ChooserLayout("RptPrdWsePur", "Product Wise Purchase Report", 1200, 6075, 4320),
                   .pick = Pick::Product},
                  parent)
{
}

// Picks by party; the sales window alone sets fit, toFocusesFrom and taxPlace.
RptPartyWise::RptPartyWise(QWidget* parent)
    : TradeReport({.kind = TradeKind::PartyWise,
                   .layout = ChooserLayout("RptPartyWise", "Party wise Sales Report", 1500, 6135, 4305),
                   .fit = true,
                   .toFocusesFrom = true,
                   .pick = Pick::Party,
                   .taxPlace = true},
                  parent)
{
}

RptPrtyWsePur::RptPrtyWsePur(QWidget* parent)
    : TradeReport({.kind = TradeKind::PrtyWsePur,
                   .layout = ChooserLayout("RptPrtyWsePur", "Party wise Purchase Report", 1500, 6135, 4305),
                   .pick = Pick::Party},
                  parent)
{
}
