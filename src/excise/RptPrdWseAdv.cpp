/*
 * The window adds a product choice and a party choice to the trade report. The party and
 * main-group lists are filled from cnMst2, and leaving the main group rebuilds the sub-group list.
 * "Advance ..." runs the multi-product search and collects the ids it leaves in the context's
 * strSelPrdIds into strAdvPrdIds. Ok validates the choices and, for "Selected Advance", writes
 * those ids into the PrdAdv run. It then builds an AdvancedFilter, picks the group or the plain
 * template, and prints it with the trade selection plus the filter's conditions.
 */
#include "excise/RptPrdWseAdv.h"

#include "billing/frmSrchMultiPrd.h"
#include "common/QAUtil01.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"
#include "sales/InvoiceLookup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

REGISTER_WINDOW(RptPrdWseAdv);

namespace {

// A radio button 300 high at the given place, named for lookup.
QRadioButton* option(QWidget* parent, const char* name, const char* caption, int left, int top, int width)
{
    auto* o = new QRadioButton(QString::fromLatin1(caption), parent);
    kit::Name(o, QString::fromLatin1(name));
    kit::Place(o, left, top, width, 300);
    return o;
}

// A combo 315 high that drops its list on focus.
QComboBox* pickList(QWidget* parent, const char* name, int left, int top, int width)
{
    auto* c = new QComboBox(parent);
    kit::Name(c, QString::fromLatin1(name));
    kit::Place(c, left, top, width, 315);
    kit::DropDownOnFocus(c);
    return c;
}

} // namespace

RptPrdWseAdv::RptPrdWseAdv(QWidget* parent)
    : TradeReport({.kind = excise::TradeKind::PrdWseAdv,
                   .layout = {QStringLiteral("RptPrdWseAdv"), QStringLiteral("Product Wise Sales Report"), 2500, 1200, 6030, 6225,
                              QStringLiteral("dd/MM/yyyy"), QStringLiteral("From Date"), QStringLiteral("To Date"), 3420, 4200,
                              QStringLiteral("Destination"), false, true},
                   .fit = true,
                   .toFocusesFrom = true,
                   .trap = Trap::Help},
                  parent)
{
    fraSelect = new QGroupBox(QStringLiteral("Products"), this);
    kit::Name(fraSelect, QStringLiteral("fraProducts"));
    kit::Place(fraSelect, 180, 120, 5670, 2100);
    OptAll = option(fraSelect, "OptAll", "All", 120, 300, 2100);
    OptSelected = option(fraSelect, "OptSelected", "Selected Advance", 120, 690, 2100);
    CmdAdvance = new QPushButton(QStringLiteral("&Advance ..."), fraSelect);
    kit::Name(CmdAdvance, QStringLiteral("CmdAdvance"));
    kit::Place(CmdAdvance, 2340, 630, 1560, 390);
    optMnGrp = option(fraSelect, "optMnGrp", "Select product group", 120, 1140, 2340);
    cmbMnGrp = pickList(fraSelect, "cmbMnGrp", 2460, 1110, 1500);
    cmbGrp = pickList(fraSelect, "cmbGrp", 4020, 1110, 1530);
    optOneProduct = option(fraSelect, "optOneProduct", "One product", 120, 1590, 2100);
    CmbSelected = new QComboBox(fraSelect);
    kit::Name(CmbSelected, QStringLiteral("CmbSelected"));
    kit::Place(CmbSelected, 2340, 1560, 3210, 315);
    SetUpNameList(CmbSelected, excise::TradeFilter::Pick::Product);

    fraParties = new QGroupBox(QStringLiteral("Parties"), this);
    kit::Name(fraParties, QStringLiteral("fraParties"));
    kit::Place(fraParties, 180, 2340, 5670, 840);
    optAllprty = option(fraParties, "optAllprty", "All", 120, 330, 900);
    optSelectedPrty = option(fraParties, "optSelectedPrty", "Selected", 1080, 330, 1200);
    cmbPrtySelected = pickList(fraParties, "cmbPrtySelected", 2340, 300, 3210);

    PrgBar1 = new QProgressBar(this);
    kit::Name(PrgBar1, QStringLiteral("PrgBar1"));
    kit::Place(PrgBar1, 180, 3840, 5670, 240);
    PrgBar1->hide();

    const WorkContext& c = Ctx();
    // Without cnMst2 both lists stay empty. A lookup error shows its message and keeps what was
    // added before it. "All main groups" carries id 0, which picked() also returns for no
    // selection, so 0 never filters by group.
    if (c.cnMst2) {
        try {
            for (const LookupItem& p : sales::PartyList(*c.cnMst2, c.NewId)) kit::AddItem(cmbPrtySelected, p.text, p.id);
            kit::AddItem(cmbMnGrp, QStringLiteral("All main groups"), 0);
            for (const LookupItem& g : excise::MainGroups(*c.cnMst2, c.NewId)) kit::AddItem(cmbMnGrp, g.text, g.id);
        } catch (const db::Error& e) {
            MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        }
    }
    // No party is chosen at the start, so picked() gives 0 until one is.
    cmbPrtySelected->setCurrentIndex(-1);
    SelectComboItem(cmbMnGrp, 0, QString());
    // Leaving the main group on a group lists its sub groups.
    kit::OnValidate(cmbMnGrp, [this] {
        const long long main = picked(cmbMnGrp);
        if (main <= 0 || !Ctx().cnMst2) return true;
        cmbGrp->clear();
        kit::AddItem(cmbGrp, QStringLiteral("All sub groups"), 0);
        try {
            for (const LookupItem& g : excise::SubGroups(*Ctx().cnMst2, main)) kit::AddItem(cmbGrp, g.text, g.id);
        } catch (const db::Error& e) {
            MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        }
        cmbGrp->setCurrentIndex(0);
        return true;
    });

    // The toggled handlers are connected only below, so productOption is called here by hand to
    // match the initial checks.
    OptAll->setChecked(true);
    optAllprty->setChecked(true);
    productOption();
    cmbPrtySelected->setEnabled(false);
    // toggled fires for the button turned off as well; only the one turned on reapplies the
    // layout.
    for (QRadioButton* o : {OptAll, OptSelected, optMnGrp, optOneProduct})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on) productOption();
        });
    // The party list is enabled exactly while "Selected" is checked.
    connect(optSelectedPrty, &QRadioButton::toggled, cmbPrtySelected, &QWidget::setEnabled);
    connect(CmdAdvance, &QPushButton::clicked, this, &RptPrdWseAdv::CmdAdvance_Click);

    setTabOrder(OptAll, OptSelected);
    setTabOrder(OptSelected, CmdAdvance);
    setTabOrder(CmdAdvance, optMnGrp);
    setTabOrder(optMnGrp, cmbMnGrp);
    setTabOrder(cmbMnGrp, cmbGrp);
    setTabOrder(cmbGrp, optOneProduct);
    setTabOrder(optOneProduct, CmbSelected);
    setTabOrder(CmbSelected, optAllprty);
    setTabOrder(optAllprty, optSelectedPrty);
    setTabOrder(optSelectedPrty, cmbPrtySelected);
    TabOnFrom(cmbPrtySelected);
    OptAll->setFocus();

    // Opened once per window and reused by every "Selected Advance" Ok.
    run_ = bookskit::OpenWorkRun(QStringLiteral("PrdAdv"), QStringLiteral("Id"));
}

RptPrdWseAdv::~RptPrdWseAdv() = default;

// Index -1 gives 0; otherwise the item's stored id.
long long RptPrdWseAdv::picked(QComboBox* cbo) const
{
    return cbo->currentIndex() < 0 ? 0 : kit::ItemData(cbo, cbo->currentIndex());
}

// With "One product" checked, the advance button and the group lists keep their earlier state and
// only CmbSelected changes. Leaving the group option clears both group selections. Returning to it
// with nothing selected picks index 0, "All main groups".
void RptPrdWseAdv::productOption()
{
    const bool advance = OptSelected->isChecked(), group = optMnGrp->isChecked();
    if (!optOneProduct->isChecked()) {
        CmdAdvance->setVisible(advance);
        CmdAdvance->setEnabled(advance);
        cmbMnGrp->setVisible(group);
        cmbGrp->setVisible(group);
        if (!group) {
            cmbMnGrp->setCurrentIndex(-1);
            cmbGrp->setCurrentIndex(-1);
        }
    }
    CmbSelected->setEnabled(optOneProduct->isChecked());
    if (group && cmbMnGrp->currentIndex() < 0) cmbMnGrp->setCurrentIndex(0);
}

// strSelPrdIds is cleared first, so a search that leaves it empty changes nothing. Otherwise the
// ids are appended after a comma: "3,7" plus "9" gives "3,7,9". Nothing removes repeats or clears
// the list while the window is open.
void RptPrdWseAdv::CmdAdvance_Click()
{
    WorkContext& c = Ctx();
    c.strSelPrdIds.clear();
    frmSrchMultiPrd search(this);
    search.exec();
    if (c.strSelPrdIds.isEmpty()) return;
    if (!strAdvPrdIds.isEmpty()) strAdvPrdIds += QLatin1Char(',');
    strAdvPrdIds += c.strSelPrdIds;
}

// The checks run in order; the first that fails shows its message, focuses its control and stops
// Ok.
bool RptPrdWseAdv::ValidateAdvInput()
{
    if (OptSelected->isChecked() && strAdvPrdIds.isEmpty()) {
        MsgBox(QStringLiteral("Select the products."), vb::Information, QStringLiteral("Validation Message"));
        CmdAdvance->setFocus();
        return false;
    }
    if (optSelectedPrty->isChecked() && cmbPrtySelected->currentIndex() < 0) {
        MsgBox(QStringLiteral("Select the Party."), vb::Information, QStringLiteral("Validation message"));
        cmbPrtySelected->setFocus();
        return false;
    }
    // One product counts as chosen only when the id in CmbSelected's tag is positive.
    if (optOneProduct->isChecked() && kit::Tag(CmbSelected).toLongLong() <= 0) {
        MsgBox(QStringLiteral("Select the product."), vb::Information, QStringLiteral("Validation Message"));
        CmbSelected->setFocus();
        return false;
    }
    return true;
}

void RptPrdWseAdv::Ok()
{
    if (!DatesOk() || !ValidateAdvInput()) return;
    const WorkContext& c = Ctx();
    excise::AdvancedFilter f;
    if (OptSelected->isChecked()) {
        // Without a run Ok ends silently; the run is written only for "Selected Advance".
        if (!run_) return;
        PrgBar1->setValue(0);
        PrgBar1->show();
        try {
            f.prdAdvRun = excise::FillPrdAdv(*run_, *c.cnMst2, strAdvPrdIds, [this](int done, int total) {
                PrgBar1->setMaximum(total);
                PrgBar1->setValue(done);
            });
        } catch (const db::Error& e) {
            PrgBar1->hide();
            MsgBox(e.message() + QLatin1Char(' ') + QChar(13) + QChar(13) + QString::number(e.code()) + QStringLiteral(" Database"),
                   vb::Information, QStringLiteral("Help message"));
            return;
        }
        PrgBar1->hide();
    }
    // A sub group counts under a main group only ("All main groups" takes every group).
    const long long mainGroup = picked(cmbMnGrp);
    const bool byGroup = optMnGrp->isChecked() && mainGroup >= 1;
    if (byGroup) {
        // With "All sub groups" the sub group id passed is 0.
        f.subGroupId = picked(cmbGrp);
        f.mainGroupId = mainGroup;
    }
    if (optSelectedPrty->isChecked()) f.partyId = picked(cmbPrtySelected);
    if (optOneProduct->isChecked()) f.productId = kit::Tag(CmbSelected).toLongLong();

    // The document id comes from the context, not from this window.
    const int docId = c.intRptDocId;
    const QDate from = DTPFrDt->date(), to = DTPToDt->date();
    // Data files in template order: two from the year file, two from the masters file and the work
    // database. Two more masters entries follow whenever a main group id of 1 or more is picked.
    std::vector<QString> files{c.strTrnDb, c.strTrnDb, c.strMstDb, c.strMstDb, c.strDataWorkDb};
    if (mainGroup >= 1) files.insert(files.end(), {c.strMstDb, c.strMstDb});
    // The group template is used only when the group option and a real main group are both chosen.
    const QString name = byGroup ? QStringLiteral("RptPrdWseGrp.rpt") : QStringLiteral("RptPrdWseAdv.rpt");
    RunReport(name,
              excise::TradeSelection(m_.kind, from, to, docId, c.NewId, c.OldId) + excise::AdvancedConditions(f),
              excise::TradeTitleFormula(m_.kind, docId, from, to), files);
}

void RptPrdWseAdv::closeEvent(QCloseEvent* e)
{
    try {
        // Errors from the release are shown, and the window closes anyway.
        if (run_) run_->Release();
    } catch (const db::Error& err) {
        MsgBox(QStringLiteral("FormUnload(). Err. number = ") + QString::number(err.code()) + QStringLiteral(" Description = ") +
                   err.message() + QStringLiteral("Sourch =") + QStringLiteral("Database"),
               vb::Information, QStringLiteral("Informative message..."));
    }
    e->accept();
}
