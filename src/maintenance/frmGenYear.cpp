/*
 * Builds the Generate Year window for the working context's company and year and hands its choices
 * to yearend::GenerateYear. The period is kept in from_ and to_ and shown in lblNextDate. The next
 * year comes from NextPeriod with the current last day and, when Close on Date is checked, the
 * chosen date. The previous year comes from PreviousPeriod with the current first day. The window
 * opens its own system, masters and year connections. If any of them fails, Generate is disabled.
 */
#include "maintenance/frmGenYear.h"

#include "maintenance/YearEnd.h"
#include "maintenance/ui_MaintKit.h"
#include "platform/context/WorkContext.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

REGISTER_WINDOW(frmGenYear);

using maintui::Make;

namespace {
// A static caption of height 285 with no object name, for the text beside each value label.
QLabel* caption(QWidget* parent, const char* text, int left, int top, int width)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    kit::Place(l, left, top, width, 285);
    return l;
}
} // namespace

frmGenYear::frmGenYear(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGenYear"));
    setWindowTitle(QStringLiteral("Generate Year"));
    kit::Place(this, 1500, 600, 7800, 5250);
    kit::SetFixedBorder(this);
    const WorkContext& c = Ctx();

    caption(this, "Company Name :", 120, 120, 1700);
    lblCompName = Make<QLabel>(this, "lblCompName", 1850, 120, 5800, 285);
    caption(this, "Current Period :", 120, 450, 1700);
    lblCurDate = Make<QLabel>(this, "lblCurDate", 1850, 450, 5800, 285);
    caption(this, "Next Period", 120, 780, 1700);
    lblNextDate = Make<QLabel>(this, "lblNextDate", 1850, 780, 5800, 285);

    auto* options = Make<QGroupBox>(this, "Frame1", 120, 1150, 3800, 1750);
    options->setTitle(QStringLiteral("Select Option"));
    optYear[0] = Make<QRadioButton>(options, "optYear", 120, 300, 3550, 285, 0);
    optYear[0]->setText(QStringLiteral("Generate Next Financial Year"));
    optYear[1] = Make<QRadioButton>(options, "optYear", 120, 620, 3550, 285, 1);
    optYear[1]->setText(QStringLiteral("Generate Previous Financial Year"));
    ChOvrWrt = Make<QCheckBox>(options, "ChOvrWrt", 120, 940, 3550, 285);
    ChOvrWrt->setText(QStringLiteral("Overwrite Existing Data"));
    ChClD = Make<QCheckBox>(options, "ChClD", 120, 1260, 1800, 285);
    ChClD->setText(QStringLiteral("Close on Date"));
    DTPClDate = Make<DateBox>(options, "DTPClDate", 1950, 1230, 1750, 330);
    auto* years = new QButtonGroup(this);
    years->addButton(optYear[0]);
    years->addButton(optYear[1]);

    auto* carry = Make<QGroupBox>(this, "Frame2", 4050, 1150, 3630, 1000);
    carry->setTitle(QStringLiteral("Carry Balances / Stock"));
    chActBal = Make<QCheckBox>(carry, "chActBal", 120, 300, 3400, 285);
    chActBal->setText(QStringLiteral("Carry Account Balances"));
    chPrdStk = Make<QCheckBox>(carry, "chPrdStk", 120, 620, 3400, 285);
    chPrdStk->setText(QStringLiteral("Carry Product Stock"));

    auto* rate = Make<QGroupBox>(this, "Frame3", 4050, 2250, 3630, 1900);
    rate->setTitle(QStringLiteral("Get Rate by"));
    const char* rates[] = {"Last Purchase Rate", "Last Sales Rate", "As Per Master Purchase Rate", "As Per Master Sales Rate",
                           "Last Revised Purchase Rate"};
    auto* rateGroup = new QButtonGroup(this);
    // The rates stand 310 apart from top 280 and get ids 0 to 4, the same numbers as RateOption;
    // for example, the fifth, Last Revised Purchase Rate, is 4, RevisedPurchase.
    for (int i = 0; i < 5; ++i) {
        OptVal[i] = Make<QRadioButton>(rate, "OptVal", 120, 280 + i * 310, 3400, 285, i);
        OptVal[i]->setText(QString::fromLatin1(rates[i]));
        rateGroup->addButton(OptVal[i], i);
    }

    PicPrg = Make<QTextEdit>(this, "PicPrg", 120, 3000, 3800, 1150);
    PicPrg->setReadOnly(true);
    PicPrg->setFocusPolicy(Qt::NoFocus);
    PrgBar = Make<QProgressBar>(this, "PrgBar", 120, 4250, 7560, 250);
    cmdGenerate = Make<QPushButton>(this, "cmdGenerate", 3950, 4650, 1150, 400);
    cmdGenerate->setText(QStringLiteral("&Generate"));
    cmdClose = Make<QPushButton>(this, "cmdClose", 5220, 4650, 1150, 400);
    cmdClose->setText(QStringLiteral("C&lose"));
    kit::SetCausesValidation(cmdClose, false);
    CmdHelp = Make<QPushButton>(this, "CmdHelp", 6490, 4650, 1150, 400);
    CmdHelp->setText(QStringLiteral("&Help"));
    CmdHelp->hide();

    // Opening state.
    lblCompName->setText(QLatin1Char(' ') + c.strCompName);
    lblCurDate->setText(yearend::PeriodText(c.OldFrDt, c.OldToDt));
    PicPrg->hide();
    PrgBar->hide();
    // The close-on date may run from the day after the current year's end to one year after that
    // end, and starts at the latest of these.
    DTPClDate->setDateRange(c.OldToDt.addDays(1), c.OldToDt.addYears(1));
    DTPClDate->setDate(c.OldToDt.addYears(1));
    DTPClDate->setEnabled(false);
    // These defaults are set before the handlers below are connected, so nextChosen is called by
    // hand to fill the period.
    OptVal[0]->setChecked(true);
    optYear[0]->setChecked(true);
    nextChosen();

    connect(optYear[0], &QRadioButton::toggled, this, [this](bool on) { if (on) nextChosen(); });
    connect(optYear[1], &QRadioButton::toggled, this, [this](bool on) { if (on) previousChosen(); });
    connect(ChClD, &QCheckBox::toggled, this, [this] { closeOnDateChanged(); });
    // A new date moves only the period's end, and only while Close on Date is checked and the next
    // year is chosen.
    connect(DTPClDate, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (ChClD->isChecked() && optYear[0]->isChecked()) {
            to_ = d;
            showPeriod();
        }
    });
    // The handler is on clicked, not toggled: only a click by the user asks the overwrite
    // question, and setChecked from closeOnDateChanged asks nothing.
    connect(ChOvrWrt, &QCheckBox::clicked, this, [this](bool on) { overwriteClicked(on); });
    connect(cmdGenerate, &QPushButton::clicked, this, [this] { cmdGenerate_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    kit::InstallFormKeys(this);

    // If any open fails, the error is shown and Generate is disabled; cmdGenerate_Click also
    // returns while any connection is missing.
    try {
        sys_ = db::OpenDatabase(c.strSysDb, db::DbKind::System);
        mst_ = db::OpenDatabase(c.strMstDb, db::DbKind::Masters);
        trn_ = db::OpenDatabase(c.strTrnDb, db::DbKind::Year);
    } catch (const db::Error& e) {
        MsgBox(e.message(), vb::Critical, QStringLiteral("Generate Year"));
        cmdGenerate->setEnabled(false);
    }
}

void frmGenYear::showPeriod() { lblNextDate->setText(yearend::PeriodText(from_, to_)); }

// The carry boxes and Close on Date are enabled but unchecked, so the period starts one calendar
// year after the current last day.
void frmGenYear::nextChosen()
{
    for (QCheckBox* b : {chActBal, chPrdStk, ChClD}) {
        b->setEnabled(true);
        b->setChecked(false);
    }
    const yearend::Period p = yearend::NextPeriod(Ctx().OldToDt);
    from_ = p.from;
    to_ = p.to;
    showPeriod();
}

// The carries and Close on Date do not apply to the previous year, so they are unchecked first and
// then disabled.
void frmGenYear::previousChosen()
{
    for (QCheckBox* b : {chActBal, chPrdStk, ChClD}) {
        b->setChecked(false);
        b->setEnabled(false);
    }
    const yearend::Period p = yearend::PreviousPeriod(Ctx().OldFrDt);
    from_ = p.from;
    to_ = p.to;
    showPeriod();
}

// Close on Date and Overwrite exclude each other: turning it on unchecks and disables Overwrite,
// and turning it off enables Overwrite again. For the previous year the period stays as it is.
void frmGenYear::closeOnDateChanged()
{
    const bool on = ChClD->isChecked();
    DTPClDate->setEnabled(on);
    if (on) ChOvrWrt->setChecked(false);
    ChOvrWrt->setEnabled(!on);
    if (!optYear[0]->isChecked()) return;
    const yearend::Period p = yearend::NextPeriod(Ctx().OldToDt, on ? std::optional<QDate>(DTPClDate->date()) : std::nullopt);
    from_ = p.from;
    to_ = p.to;
    showPeriod();
}

// Only checking the box asks; any answer but Yes unchecks it again.
void frmGenYear::overwriteClicked(bool on)
{
    if (!on) return;
    const QChar lf(10);
    if (MsgBox(QStringLiteral("Enabling this option will overwrite existing data, ") + lf +
                   QStringLiteral("that means your data for Next/Previous year will lost.") + lf +
                   QStringLiteral("Are you sure you want to overwrite?"),
               vb::YesNo | vb::Exclamation) != vb::Yes)
        ChOvrWrt->setChecked(false);
}

void frmGenYear::cmdGenerate_Click()
{
    if (!sys_ || !mst_ || !trn_) return;
    yearend::GenerateRequest req;
    req.previous = optYear[1]->isChecked();
    req.period = {from_, to_};
    req.overwrite = ChOvrWrt->isChecked();
    // The carries apply only to the next year and are false for the previous one, whatever the
    // boxes show.
    req.carryBalances = !req.previous && chActBal->isChecked();
    req.carryStock = !req.previous && chPrdStk->isChecked();
    // The checked rate's index is cast to RateOption, because the button ids match its values.
    for (int i = 0; i < 5; ++i)
        if (OptVal[i]->isChecked()) req.rate = static_cast<yearend::RateOption>(i);
    PicPrg->clear();
    PicPrg->show();
    yearend::GenerateUi ui;
    ui.print = [this](const QString& line) {
        PicPrg->append(line);
        maintui::Repaint();
    };
    ui.bar = maintui::BarProgress(PrgBar);
    // The result of GenerateYear is not used here, since it shows its own messages; the bar and
    // the progress picture are hidden afterwards either way.
    cmdGenerate->setEnabled(false);
    yearend::GenerateYear({*sys_, *mst_, *trn_}, req, ui);
    cmdGenerate->setEnabled(true);
    PrgBar->hide();
    PicPrg->clear();
    PicPrg->hide();
}
