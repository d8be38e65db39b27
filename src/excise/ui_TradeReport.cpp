/*
 * Implements the sales and purchase analysis dialogs on top of ExciseReport, driven by a Member
 * record that fixes the report kind, the layout and which checks run. The constructor sets the
 * opening dates, may build the All/Selected frame with a typed product or party list, and may read
 * the company's tax place. Ok runs DatesOk, then TemplateOrSay for intRptDocId, then RunReport
 * with the kind's selection and title. Each step stops the chain after its own message. The
 * virtual Filter, TitleTail and DataFileCount let a dialog change the selection, the title and the
 * data files, and taxPlace_ feeds the template choice.
 */
#include "excise/ui_TradeReport.h"

#include "books/RegisterFormula.h"
#include "common/Dates.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/report/Formula.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "sales/InvoiceLookup.h"
#include "sales/ProductLookup.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Used twice to split the Help message box's text.
const QChar CR(13);

QString taxPlaceMessage()
{
    return QStringLiteral("You had not defined where you want tax, in footer or in products.") +
           QStringLiteral("Please go the menu 'Utilities\\Entry Form Settings' and select 'Discount options'");
}

} // namespace

TradeReport::TradeReport(const Member& m, QWidget* parent) : ExciseReport(m.layout, parent), m_(m)
{
    DTPFrDt->setDate(Ctx().OldFrDt);
    // The To date is today as it stands, or today passed through CapToYrEnd.
    DTPToDt->setDate(m.toToday ? QDate::currentDate() : CapToYrEnd(QDate::currentDate()));
    // The frame at 120 twips with its 840-twip height ends at 960, above the chooser layout's
    // dates row at 1320.
    if (m.pick != excise::TradeFilter::Pick::None) MakeSelectFrame(120);
    if (m.taxPlace) {
        // With no company settings connection the tax place stays 0, which is below 1 and so shows
        // the message.
        taxPlace_ = Ctx().cnCompSet ? excise::ReadTaxPlace(*Ctx().cnCompSet, Ctx().NewId, Ctx().OldId) : 0;
        if (taxPlace_ < 1) MsgBox(taxPlaceMessage(), vb::Information, QStringLiteral("Informative message"));
    }
}

ExciseReport::Layout TradeReport::ChooserLayout(const char* name, const char* caption, int top, int width, int height)
{
    return {QString::fromLatin1(name), QString::fromLatin1(caption), 2500, top, width, height, QStringLiteral("dd/MM/yyyy"),
            QStringLiteral("From Date"), QStringLiteral("To Date"), 1320, 2040, QStringLiteral("Destination"), false, true};
}

void TradeReport::MakeSelectFrame(int top)
{
    const bool products = m_.pick == excise::TradeFilter::Pick::Product;
    fraSelect = new QGroupBox(products ? QStringLiteral("Products") : QStringLiteral("Parties"), this);
    kit::Name(fraSelect, QStringLiteral("fraSelect"));
    kit::Place(fraSelect, 180, top, m_.layout.width - 360, 840);
    OptAll = new QRadioButton(QStringLiteral("All"), fraSelect);
    kit::Name(OptAll, QStringLiteral("OptAll"));
    kit::Place(OptAll, 120, 330, 900, 300);
    OptSelected = new QRadioButton(QStringLiteral("Selected"), fraSelect);
    kit::Name(OptSelected, QStringLiteral("OptSelected"));
    kit::Place(OptSelected, 1080, 330, 1200, 300);
    CmbSelected = new QComboBox(fraSelect);
    kit::Name(CmbSelected, QStringLiteral("CmbSelected"));
    // The combo fills the frame's inner width less its own left of 2340 and a 120-twip margin.
    kit::Place(CmbSelected, 2340, 300, m_.layout.width - 360 - 2460, 315);
    SetUpNameList(CmbSelected, m_.pick);
    OptAll->setChecked(true);
    CmbSelected->setEnabled(false);
    // Checking Selected enables the list. Checking All unchecks Selected and so disables the list
    // again.
    connect(OptSelected, &QRadioButton::toggled, CmbSelected, &QWidget::setEnabled);
    setTabOrder(OptAll, OptSelected);
    setTabOrder(OptSelected, CmbSelected);
    TabOnFrom(CmbSelected);
    OptAll->setFocus();
}

void TradeReport::SetUpNameList(QComboBox* cbo, excise::TradeFilter::Pick kind)
{
    const bool products = kind == excise::TradeFilter::Pick::Product;
    cbo->setEditable(true);
    // Typed text is never added as an item; it is only matched against the names when the list is
    // left.
    cbo->setInsertPolicy(QComboBox::NoInsert);
    kit::DropDownOnFocus(cbo);
    if (Ctx().cnMst2) {
        try {
            const std::vector<LookupItem> rows =
                products ? GetPrdList(*Ctx().cnMst2, Ctx().NewId) : sales::PartyList(*Ctx().cnMst2, Ctx().NewId);
            for (const LookupItem& r : rows) kit::AddItem(cbo, r.text, r.id);
        } catch (const db::Error& e) {
            MsgBox(e.message(), vb::Exclamation, QStringLiteral("Informative message"));
        }
    }
    cbo->setCurrentIndex(-1);
    kit::OnValidate(cbo, [cbo, products] {
        const QString text = cbo->currentText();
        // A blank entry clears the tag and lets the focus leave.
        if (text.trimmed().isEmpty()) {
            kit::SetTag(cbo, QString());
            return true;
        }
        db::Connection& mst = *Ctx().cnMst2;
        const long long id =
            products ? GetPrdIdByName(mst, Ctx().NewId, text) : books::lookup::IdByName(mst, text, Ctx().NewId).toLongLong();
        // An id of 0 or below counts as not found and clears the tag.
        kit::SetTag(cbo, id > 0 ? QString::number(id) : QString());
        if (id > 0) return true;
        MsgBox(products ? QStringLiteral("Product Name doesn't found") : QStringLiteral("Party Name does not found"), vb::Information,
               QStringLiteral("Validation Message"));
        // False keeps the focus in the list after the message.
        return false;
    });
}

bool TradeReport::DatesOk()
{
    const WorkContext& c = Ctx();
    if (m_.fit)
        for (DateBox* d : {DTPFrDt, DTPToDt}) d->setDate(FitToFinYr(c.OldFrDt, c.OldToDt, d->date()));
    const QDate from = DTPFrDt->date(), to = DTPToDt->date();
    if (m_.year) {
        const bool fromOut = from < c.OldFrDt || from > c.OldToDt;
        const bool toOut = to < c.OldFrDt || to > c.OldToDt;
        // The From picker gets the focus when From is out of the year, or when To lies before the
        // year and toFocusesFrom is set; otherwise the To picker gets it.
        if (fromOut || toOut) {
            MsgBox(QStringLiteral("Out of financial year."), vb::Information, QStringLiteral("Validation Message"));
            (fromOut || (to < c.OldFrDt && m_.toFocusesFrom) ? DTPFrDt : DTPToDt)->setFocus();
            return false;
        }
    }
    // Order is checked after the year check. This message moves no focus.
    if (from > to) {
        MsgBox(m_.orderMessage);
        return false;
    }
    return true;
}

excise::TradeFilter TradeReport::Filter() const
{
    excise::TradeFilter f;
    // OptSelected is null when no frame was built, and then the filter stays at its defaults.
    if (OptSelected && OptSelected->isChecked()) {
        f.pick = m_.pick;
        // An empty tag converts to 0.
        f.pickedId = kit::Tag(CmbSelected).toLongLong();
    }
    return f;
}

QString TradeReport::TemplateOrSay(int docId)
{
    const QString name = excise::TradeTemplate(m_.kind, docId, taxPlace_);
    if (!name.isEmpty()) return name;
    // A sales-class document of the sales report with no template is reported as the tax place not
    // being set.
    if (m_.kind == excise::TradeKind::SalesReport && excise::ClassOfDoc(docId, true) == excise::DocClass::Sales)
        MsgBox(taxPlaceMessage(), vb::Information, QStringLiteral("Informative message"));
    else
        MsgBox(QStringLiteral("There is no report for document id ") + QString::number(docId) + QLatin1Char('.'), vb::Information,
               QStringLiteral("Validation message"));
    return {};
}

void TradeReport::Ok()
{
    if (!DatesOk()) return;
    const WorkContext& c = Ctx();
    const int docId = c.intRptDocId;
    const QString name = TemplateOrSay(docId);
    if (name.isEmpty()) return;
    const QDate from = DTPFrDt->date(), to = DTPToDt->date();
    std::vector<QString> files{c.strTrnDb, c.strTrnDb, c.strMstDb, c.strMstDb, c.strTrnDb};
    // Five files are listed and then cut or padded to the count. The default of 4 drops the fifth;
    // a count above 5 adds empty names.
    files.resize(static_cast<size_t>(DataFileCount()));
    RunReport(name, excise::TradeSelection(m_.kind, from, to, docId, c.NewId, c.OldId, Filter()),
              excise::TradeTitleFormula(m_.kind, docId, from, to, TitleTail()), files);
}

void TradeReport::RunReport(const QString& templateName, const QString& selection, const QString& titleFormula,
                            const std::vector<QString>& dataFiles)
{
    const WorkContext& c = Ctx();
    // Reset clears the previous run's settings before the new ones are written.
    Cr.Reset();
    SetReportWindow(Cr);
    Cr.ReportFileName = c.InFolder(templateName);
    Cr.WindowState = 2;
    Cr.SelectionFormula = selection;
    // A missing file name stops here, with the earlier settings left in Cr until the next Reset.
    if (!SetDestination()) return;
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    CompanyFormulas(1);
    Cr.Formulas(6) = QStringLiteral("CompPhone1= ") + report::Quote(c.strCompPhone);
    // Slots 1 to 5 hold the company, 6 the phone, and 7 the title when there is one.
    if (!titleFormula.isEmpty()) Cr.Formulas(7) = titleFormula;
    for (size_t i = 0; i < dataFiles.size(); ++i) Cr.DataFiles(static_cast<int>(i)) = dataFiles[i];
    if (m_.trap == Trap::None) {
        Run();
        return;
    }
    const int rc = Cr.PrintReport();
    // Success and a cancel by the user end silently; any other code shows a box.
    if (rc == report::kOk || rc == report::kErrCancelled) return;
    const QString number = QString::number(rc), source = QStringLiteral("ReportControl");
    if (m_.trap == Trap::Help)
        MsgBox(Cr.LastError() + QLatin1Char(' ') + CR + CR + number + QLatin1Char(' ') + source, vb::Information,
               QStringLiteral("Help message"));
    else
        MsgBox(Cr.LastError() + QLatin1Char(' ') + number + QLatin1Char(' ') + source, vb::Exclamation,
               QStringLiteral("Informative message"));
}
