/*
 * The constructor opens the SPTmp work run, keyed on TmpId, once for the window's life. Ok checks
 * the dates, the run and the file name. It then fills the run with the period's pending challans
 * through FillPendingDC, moving the progress bar from its callback, and prints that run through
 * RunReport. closeEvent releases the run.
 */
#include "excise/RptPendDC.h"

#include "common/LibFun01.h"
#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>

REGISTER_WINDOW(RptPendDC);

RptPendDC::RptPendDC(QWidget* parent)
    : TradeReport({.kind = excise::TradeKind::PendingDC,
                   .layout = {QStringLiteral("RptPendDC"), QStringLiteral("Pending DC Report"), 2500, 1500, 5340, 3540,
                              QStringLiteral("dd-MM-yyyy"), QStringLiteral("From Date"), QStringLiteral("To Date"), 360, 960,
                              QStringLiteral("Out Put")},
                   .toToday = true},
                  parent)
{
    PrgBar1 = new QProgressBar(this);
    kit::Name(PrgBar1, QStringLiteral("PrgBar1"));
    kit::Place(PrgBar1, 180, 2820, 2400, 240);
    PrgBar1->hide();
    // Without a run, Ok returns at once.
    run_ = bookskit::OpenWorkRun(QStringLiteral("SPTmp"), QStringLiteral("TmpId"));
}

RptPendDC::~RptPendDC() = default;

void RptPendDC::Ok()
{
    if (!DatesOk() || !run_) return;
    // A File without a name is refused before anything is written.
    if (bookskit::FileNameMissing(dest_)) return;
    const WorkContext& c = Ctx();
    const QDate from = DTPFrDt->date(), to = DTPToDt->date();
    PrgBar1->setValue(0);
    excise::PendingChallans found;
    try {
        // The bar is sized and shown only when the first item (done == 1) is reported. Every 500
        // items, events other than user input are processed so the bar repaints: 1200 challans
        // repaint at 500 and 1000.
        found = excise::FillPendingDC(*run_, *c.cnTrn, from, to, c.NewId, c.OldId, [this](int done, int total) {
            if (done == 1) {
                PrgBar1->setMaximum(total);
                PrgBar1->show();
            }
            PrgBar1->setValue(done);
            if (done % 500 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const db::Error& e) {
        // On a failure the bar is hidden and no report is run.
        PrgBar1->hide();
        ShowLibraryError(LibErrorKind::GetValue, e);
        return;
    }
    PrgBar1->setValue(0);
    PrgBar1->hide();
    // The selection reads only the run FillPendingDC returned. The data files are, in order, the
    // year file, the work database and the masters file.
    RunReport(excise::TradeTemplate(m_.kind, 0, 0), excise::PendingDCSelection(found.run), excise::PendingDCHeading(from, to),
              {c.strTrnDb, c.strDataWorkDb, c.strMstDb});
}

void RptPendDC::closeEvent(QCloseEvent* e)
{
    // The close is accepted whatever the release does.
    bookskit::ReleaseRun(run_.get());
    e->accept();
}
