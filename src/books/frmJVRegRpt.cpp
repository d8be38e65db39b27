/*
 * Builds six report windows on one WorkRegister class, differing only by Kind. DesignOf maps each
 * Kind to its object name, caption, top position, template, title words and document ids, and both
 * the constructor and ok read it. The constructor opens the year, masters and work connections,
 * creates the window's ReportRun on JVTempReg/TempId, and lays out the dates, the day book's
 * prefix filter, the destination frame and the buttons. ok builds the run through the matching
 * builder, reports its outcome and prints the run's rows once. closeEvent releases the run.
 */
#include "books/frmJVRegRpt.h"

#include "books/RegisterBuild.h"
#include "books/RegisterFormula.h"
#include "common/Dates.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// One registration per subclass; each class name equals the name DesignOf gives its Kind.
REGISTER_WINDOW(frmJVRegRpt);
REGISTER_WINDOW(frmDebitNoteRegRpt);
REGISTER_WINDOW(frmCreditNoteRegRpt);
REGISTER_WINDOW(frmDayBookRpt);
REGISTER_WINDOW(frmExpeSummRpt);
REGISTER_WINDOW(frmIncoSummRpt);

namespace {

using Kind = WorkRegister::Kind;

// Per-Kind constants: name becomes the object name, caption the window title, top the window's
// vertical position, tpl the report template, titleWords the start of formula 5, and docIds the
// ids handed to the builders.
struct Design {
    const char* name;
    const char* caption;
    int top;
    const char* control;
    const char* tpl;
    const char* titleWords;
    QStringList docIds;
};

// A Kind outside the enum falls through to an empty Design with null strings and no document ids.
Design DesignOf(Kind k)
{
    switch (k) {
    case Kind::Journal:
        return {"frmJVRegRpt", "J V  Register ", 1800, "CrJVReg", "RptJVReg.rpt", "J  V  Register  ", {"64", "69"}};
    case Kind::DebitNote:
        return {"frmDebitNoteRegRpt", "Debit Note Register ", 2000, "CrDebitNoteReg", "RptDebitNoteReg.rpt",
                "Debit Note Register  ", {"65", "70"}};
    case Kind::CreditNote:
        return {"frmCreditNoteRegRpt", "Credit Note Register ", 1700, "CrCreditNoteReg", "RptCreditNoteReg.rpt",
                "Credit Note Register  ", {"66", "71"}};
    case Kind::DayBook:
        // The day book has no document ids: its builder takes the prefix filter instead.
        return {"frmDayBookRpt", "Day Book", 1500, "CrDayBook", "RptDayBook.rpt", "Day Book  ", {}};
    case Kind::ExpenseSummary:
        return {"frmExpeSummRpt", "Expences Summary  ", 1800, "CrExpeSumm", "RptExpeSumm.rpt", "Expences Summary  ", {"16", "68"}};
    case Kind::IncomeSummary:
        return {"frmIncoSummRpt", "Income Summary  ", 1800, "CrIncoSumm", "RptIncoSumm.rpt", "Income Summary  ", {"15", "67"}};
    }
    return {};
}

// Summaries differ from the registers in their default dates, their default button and how ok
// reads the build result.
bool IsSummary(Kind k) { return k == Kind::ExpenseSummary || k == Kind::IncomeSummary; }

} // namespace

WorkRegister::WorkRegister(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    const Design d = DesignOf(kind);
    setObjectName(QString::fromLatin1(d.name));
    setWindowTitle(QString::fromLatin1(d.caption));
    kit::Place(this, 2700, d.top, 6555, 4470);
    kit::SetFixedBorder(this);
    const WorkContext& c = Ctx();
    // The builders read the year and masters connections; the run writes to the work connection,
    // whose database the report also reads.
    cnTrn_ = db::OpenDatabase(c.strTrnDb, db::DbKind::Year);
    cnMst_ = db::OpenDatabase(c.strMstDb, db::DbKind::Masters);
    cnWork_ = books::OpenWorkConnection(c.strDataWorkDb);
    run_ = std::make_unique<books::ReportRun>(cnWork_, QStringLiteral("JVTempReg"), QStringLiteral("TempId"));

    auto* l1 = new QLabel(QStringLiteral("From Date"), this);
    kit::Place(l1, 240, 300, 1000, 285);
    dtpfrom = bookskit::Date(this, QStringLiteral("dtpfrom"), QStringLiteral("dd/MM/yyyy"), 1300, 270, 1700);
    auto* l2 = new QLabel(QStringLiteral("To Date"), this);
    kit::Place(l2, 3300, 300, 900, 285);
    dtpto = bookskit::Date(this, QStringLiteral("dtpto"), QStringLiteral("dd/MM/yyyy"), 4200, 270, 1700);
    // Summaries open on today for both dates; registers open from OldFrDt to the date FitToFinYr
    // gives for today within OldFrDt..OldToDt.
    if (IsSummary(kind)) {
        dtpfrom->setDate(QDate::currentDate());
        dtpto->setDate(QDate::currentDate());
    } else {
        dtpfrom->setDate(c.OldFrDt);
        dtpto->setDate(FitToFinYr(c.OldFrDt, c.OldToDt, QDate::currentDate()));
    }
    int y = 840;
    // Only the day book gets the prefix row, which moves everything below it down 480. For
    // example, the frame sits at 1320 instead of 840, and the buttons at 2760 instead of 2280.
    if (kind == Kind::DayBook) {
        ChkPref = new QCheckBox(QStringLiteral("Filter on Prefix"), this);
        kit::Name(ChkPref, QStringLiteral("ChkPref"));
        kit::Place(ChkPref, 240, y, 2000, 300);
        TxtPref = new QLineEdit(this);
        kit::Name(TxtPref, QStringLiteral("TxtPref"));
        kit::Place(TxtPref, 2400, y, 1500, 315);
        TxtPref->setEnabled(false);
        // Unchecking clears the text, so the prefix passed to BuildDayBookRegister is empty
        // whenever the box is off.
        connect(ChkPref, &QCheckBox::toggled, this, [this](bool on) {
            TxtPref->setEnabled(on);
            if (!on) TxtPref->clear();
        });
        y += 480;
    }
    bookskit::DestinationNames dn{QStringLiteral("Frame2"), QStringLiteral("optScreen"), QStringLiteral("optPrinter"),
                                  QStringLiteral("optFile"), QStringLiteral("TxtFilename"), QStringLiteral("Screen"),
                                  QStringLiteral("Printer"), QStringLiteral("File")};
    dest_ = bookskit::MakeDestination(this, dn, QStringLiteral("Destination"), 240, y, 6000, 1260, true);
    bookskit::MakeButtons(this, cmdOk, QStringLiteral("cmdOk"), cmdClose, QStringLiteral("cmdClose"), QStringLiteral("&Close"), 3600,
                          y + 1440);
    if (IsSummary(kind)) cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &WorkRegister::ok);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    setAttribute(Qt::WA_DeleteOnClose);
    kit::InstallFormKeys(this);
}

WorkRegister::~WorkRegister() = default;

void WorkRegister::closeEvent(QCloseEvent* e)
{
    // The window's run goes with it, also a run the file name check refused.
    try {
        // Release can throw db::Error; the error is only shown and the close still goes ahead.
        if (run_) run_->Release();
    } catch (const db::Error& err) {
        MsgBox(err.message(), vb::Information, QStringLiteral("Informative message"));
    }
    e->accept();
}

// Every refusal path before the destination check returns with OK still enabled, so the user can
// change dates and try again.
void WorkRegister::ok()
{
    const Design d = DesignOf(kind_);
    const WorkContext& c = Ctx();
    const QDate from = dtpfrom->date(), to = dtpto->date();
    const books::BookScope scope{c.NewId, c.OldId, c.SttsId};
    // The day book uses a different error title and a "(Printing) " prefix; RunOnce also receives
    // both values.
    const QString errTitle = kind_ == Kind::DayBook ? QStringLiteral("Information message") : QStringLiteral("Informative message");
    const QString errPrefix = kind_ == Kind::DayBook ? QStringLiteral("(Printing) ") : QString();

    books::RegisterResult res;
    try {
        // The builder is chosen by Kind. The day book passes the prefix state, the summaries pass
        // INCO or EXPN with their document ids, and the registers pass just their ids.
        if (kind_ == Kind::DayBook)
            res = books::BuildDayBookRegister(*run_, *cnTrn_, *cnMst_, from, to, ChkPref->isChecked(), TxtPref->text(), scope);
        else if (IsSummary(kind_))
            res = books::BuildSummary(*run_, *cnTrn_, *cnMst_,
                                      kind_ == Kind::IncomeSummary ? QStringLiteral("INCO") : QStringLiteral("EXPN"), d.docIds, from,
                                      to, scope);
        else
            res = books::BuildVoucherRegister(*run_, *cnTrn_, *cnMst_, d.docIds, from, to, scope);
    } catch (const db::Error& e) {
        // The run rolled back: nothing is printed.
        MsgBox(errPrefix + e.message() + QLatin1Char(' ') + QString::number(e.code()) + QStringLiteral(" Database"), vb::Information,
               errTitle);
        return;
    }

    // Cr is reset before any outcome check, so a refused build leaves no template or formulas from
    // an earlier attempt.
    Cr.Reset();
    SetReportWindow(Cr);
    // Summaries only warn when there are no accounts and carry on; missing lines or nothing found
    // stop here.
    if (IsSummary(kind_)) {
        if (res.noAccounts) MsgBox(QStringLiteral("No record found"), vb::Information, QStringLiteral("Information"));
        if (res.outcome == books::RegisterOutcome::MissingLines) {
            MsgBox(QStringLiteral("Missing records in File2"), vb::Information, QStringLiteral("Information"));
            return;
        }
        if (!res.found) {
            MsgBox(QStringLiteral("No records found"), vb::Information, QStringLiteral("Information"));
            return;
        }
    } else {
        if (res.outcome == books::RegisterOutcome::MissingLines) {
            MsgBox(QStringLiteral("Missing records in File2"), vb::Information, QStringLiteral("Information"));
            return;
        }
        if (res.outcome == books::RegisterOutcome::NoRecord) {
            MsgBox(QStringLiteral("No record found"), vb::Information, QStringLiteral("Information"));
            return;
        }
        // Registers still print after these messages, one per id. For example, withoutLines {12,
        // 40} shows two messages and then goes on.
        for (long long id : res.withoutLines)
            MsgBox(QStringLiteral("Missing records in File2 of ") + QString::number(id), vb::Information, QStringLiteral("Information"));
    }
    // A destination without its file name stops here; the run's rows stay until the window closes.
    if (bookskit::FileNameMissing(dest_)) return;
    cmdOk->setEnabled(false);

    Cr.ReportFileName = c.InFolder(QString::fromLatin1(d.tpl));
    Cr.WindowState = 2;
    // Limits the report to this run's rows; run 57 gives "{JVTempReg.TempId} = 57".
    Cr.SelectionFormula = QStringLiteral("{JVTempReg.TempId} = ") + QString::number(res.runId);
    bookskit::SetDestination(Cr, dest_);
    Cr.Password = QString(QChar(10)) + c.strDbPwd;
    Cr.Formulas(1) = bookskit::Company(QStringLiteral("CompName"), c.strCompName);
    Cr.Formulas(2) = bookskit::Company(QStringLiteral("CompAdd1"), c.strCompAdd1);
    Cr.Formulas(3) = bookskit::Company(QStringLiteral("CompCity"), c.strCompCity);
    Cr.Formulas(4) = bookskit::Company(QStringLiteral("CompPin"), c.strCompPin);
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    // The title is the Kind's title words, "From  ", the from date as dd/MM/yyyy, " to " and the
    // to date.
    Cr.Formulas(5) = books::TitleFormula(QString::fromLatin1(d.titleWords) + QStringLiteral("From  ") + from.toString(fmt) +
                                         QStringLiteral(" to ") + to.toString(fmt));
    Cr.DataFiles(0) = c.strDataWorkDb;
    bookskit::RunOnce(Cr, cmdOk, errTitle, errPrefix);
}
