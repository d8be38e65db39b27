/*
 * Builds a day book for one chosen date into the work database and then hands it to the report
 * control. The constructor opens the year, masters and work connections and creates the run that
 * owns a DayBook id. OK first checks the file destination, then BuildDayBook fills the run while
 * showing staged progress. Only after a successful build is the report control set up with a
 * selection formula on that run id and started. Closing the window releases the run, and a
 * database error from that release is shown as a message instead of stopping the close.
 */
#include "books/rptDayBook.h"

#include "books/RegisterBuild.h"
#include "books/RegisterFormula.h"
#include "common/Dates.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

REGISTER_WINDOW(rptDayBook);

rptDayBook::rptDayBook(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rptDayBook"));
    setWindowTitle(QStringLiteral("Day Book"));
    kit::Place(this, 2000, 1500, 5955, 3045);
    kit::SetFixedBorder(this);
    const WorkContext& c = Ctx();
    cnTrn_ = db::OpenDatabase(c.strTrnDb, db::DbKind::Year);
    cnMst_ = db::OpenDatabase(c.strMstDb, db::DbKind::Masters);
    cnWork_ = books::OpenWorkConnection(c.strDataWorkDb);
    run_ = std::make_unique<books::ReportRun>(cnWork_, QStringLiteral("DayBook"), QStringLiteral("DBId"));

    auto* lbl = new QLabel(QStringLiteral("Date :"), this);
    kit::Place(lbl, 240, 270, 800, 285);
    dtpDate = bookskit::Date(this, QStringLiteral("dtpDate"), QStringLiteral("dd/MM/yyyy"), 1100, 240, 1800);
    // The first date is today passed through CapToYrEnd. On validation the entered date goes
    // through FitToFinYr with the old from and to dates, so a date outside that range is replaced
    // rather than refused, because the validator always returns true.
    dtpDate->setDate(CapToYrEnd(QDate::currentDate()));
    kit::OnValidate(dtpDate, [this] {
        const WorkContext& w = Ctx();
        dtpDate->setDate(FitToFinYr(w.OldFrDt, w.OldToDt, dtpDate->date()));
        return true;
    });
    bookskit::DestinationNames dn{QStringLiteral("Frame1"), QStringLiteral("optScreen"), QStringLiteral("optPrinter"),
                                  QStringLiteral("optFile"), QStringLiteral("txtFileName"), QStringLiteral("&Screen"),
                                  QStringLiteral("&Printer"), QStringLiteral("&File")};
    // The last argument is false, so changing the option never clears or disables the file-name
    // box.
    dest_ = bookskit::MakeDestination(this, dn, QStringLiteral("Out Put"), 120, 720, 5600, 1200, false);
    bookskit::MakeButtons(this, cmdOk, QStringLiteral("cmdOk"), cmdCancel, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"),
                          3000, 2040);
    PrgBar1 = new QProgressBar(this);
    PrgBar1->setObjectName(QStringLiteral("PrgBar1"));
    kit::Place(PrgBar1, 120, 2100, 2700, 255);
    PrgBar1->hide();
    PicPrg = new QLabel(this);
    PicPrg->setObjectName(QStringLiteral("PicPrg"));
    kit::Place(PicPrg, 120, 2400, 2700, 255);
    PicPrg->hide();
    connect(cmdOk, &QPushButton::clicked, this, &rptDayBook::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    // The window object is deleted after it closes, which is why closeEvent releases the run
    // before the unique_ptr is destroyed.
    setAttribute(Qt::WA_DeleteOnClose);
    kit::InstallFormKeys(this);
}

rptDayBook::~rptDayBook() = default;

void rptDayBook::closeEvent(QCloseEvent* e)
{
    try {
        // A failing release only shows its message; the event is still accepted below, so the
        // window closes anyway.
        run_->Release();
    } catch (const db::Error& err) {
        MsgBox(err.message(), vb::Information, QStringLiteral("Informative message"));
    }
    e->accept();
}

bool rptDayBook::BuildDayBook()
{
    const WorkContext& c = Ctx();
    PrgBar1->setValue(0);
    PrgBar1->setMinimum(0);
    PrgBar1->show();
    PicPrg->show();
    // shownStage holds the last stage written to PicPrg, so the label text changes only when the
    // stage number changes, not on every progress call.
    int shownStage = 0;
    auto progress = [&](int stage, int value, int max) {
        if (stage != shownStage) {
            shownStage = stage;
            PicPrg->setText(QStringLiteral(" Stage %1 of 3 ...").arg(stage));
        }
        // A maximum of 0: the count is not known yet (a busy bar).
        PrgBar1->setRange(0, max);
        // A maximum of 0 leaves the value untouched, because the bar has no scale to place it on.
        if (max > 0) PrgBar1->setValue(value);
        // User input is excluded so the bar repaints during the build without letting a click,
        // such as OK pressed again, run re-entrantly.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    bool ok = true;
    try {
        books::BuildDayBook(*run_, *cnTrn_, *cnMst_, dtpDate->date(), {c.NewId, c.OldId, c.SttsId}, progress);
    } catch (const db::Error& e) {
        ok = false;
        PrgBar1->hide();
        PicPrg->hide();
        // The text joins the error message, its numeric code and "Database". The bars are hidden
        // here and again after the try block, which does no harm.
        MsgBox(e.message() + QLatin1Char(' ') + QString::number(e.code()) + QStringLiteral(" Database"), vb::Information,
               QStringLiteral("Informative message"));
    }
    PrgBar1->hide();
    PicPrg->hide();
    return ok;
}

void rptDayBook::ok()
{
    if (bookskit::FileNameMissing(dest_)) return;
    if (!BuildDayBook()) return;
    // OK stays disabled after a successful build; RunOnce enables it again only when the report
    // did not come out.
    cmdOk->setEnabled(false);
    const WorkContext& c = Ctx();
    Cr.Reset();
    SetReportWindow(Cr);
    // The report is limited to this run's rows; for example, run id 42 gives "{DayBook.DBId} =
    // 42".
    Cr.SelectionFormula = QStringLiteral("{DayBook.DBId} = ") + QString::number(run_->Id());
    Cr.ReportFileName = c.InFolder(QStringLiteral("RptDayBook2.rpt"));
    Cr.WindowState = 2;
    bookskit::SetDestination(Cr, dest_);
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    Cr.Formulas(1) = bookskit::Company(QStringLiteral("CompName"), c.strCompName);
    Cr.Formulas(2) = bookskit::Company(QStringLiteral("CompAdd1"), c.strCompAdd1);
    Cr.Formulas(3) = bookskit::Company(QStringLiteral("CompAdd2"), c.strCompAdd2);
    Cr.Formulas(4) = bookskit::Company(QStringLiteral("CompCity"), c.strCompCity);
    Cr.Formulas(5) = bookskit::Company(QStringLiteral("CompPin"), c.strCompPin);
    Cr.Formulas(6) = bookskit::Company(QStringLiteral("CompPhone1"), c.strCompPhone);
    // The formulas are filled by position from 1 to 7, and the seventh carries the chosen date as
    // dd-MM-yyyy under the name DateRange.
    Cr.Formulas(7) = bookskit::Company(QStringLiteral("DateRange"), dtpDate->date().toString(QStringLiteral("dd-MM-yyyy")));
    // Index 0 points the report at the work database and index 1 at the masters database.
    Cr.DataFiles(0) = c.strDataWorkDb;
    Cr.DataFiles(1) = c.strMstDb;
    bookskit::RunOnce(Cr, cmdOk, QStringLiteral("Informative message"));
}
