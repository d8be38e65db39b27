/*
 * Adds what the balance sheet and profit and loss dialogs need on top of FinalDialog. The
 * constructor inserts the stock boxes and shifts the lower widgets down to fit them. A derived Ok
 * calls Build with its own builder, then Output with its period and extra formulas. Output uses
 * Kind to pick the window, text file, template and message wording. The PLStd run is released when
 * the dialog closes.
 */
#include "finalaccounts/ui_StatementDialog.h"

#include "common/mdlRptFun.h"
#include "finalaccounts/FinalText.h"
#include "finalaccounts/ui_StockBoxes.h"
#include "platform/msg/MsgBox.h"
#include "platform/print/TextPrintFile.h"
#include "platform/ui/Kit.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/context/WorkContext.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QRadioButton>

StatementDialog::StatementDialog(const Options& o, const Kind& kind, QWidget* parent)
    : FinalDialog(o, parent), run_(cnDatWk), kind_(kind)
{
    // The stock boxes start at 850 twips, and ShiftLower(900) pushes the frames, bar and buttons
    // below them.
    const finalacc::StockBoxes boxes = finalacc::AddStockBoxes(this, 850);
    TxtOpStk = boxes.op;
    TxtClStk = boxes.cl;
    cmdCal = boxes.cal;
    ShiftLower(900);
    // Calculate dispatches to the subclass's CalculateStock.
    connect(cmdCal, &QPushButton::clicked, this, [this] { CalculateStock(); });
}

bool StatementDialog::Build(const std::function<long long()>& build)
{
    try {
        lngPLStdId = build();
    } catch (const std::exception& e) {
        EndProgress();
        // The id is taken from the run so that lngPLStdId names the run that closeEvent will
        // release.
        lngPLStdId = run_.Id();
        const auto* dbe = dynamic_cast<const db::Error*>(&e);
        MsgBox(QStringLiteral("The ") + QString::fromLatin1(kind_.subject) + QStringLiteral(" could not be built; nothing was output.\n") +
                   (dbe ? dbe->message() : QString::fromLocal8Bit(e.what())),
               vb::Critical, QStringLiteral("Error"));
        return false;
    }
    EndProgress();
    return true;
}

void StatementDialog::Output(const QDate& from, const QDate& to, const std::function<void()>& formulas)
{
    const WorkContext& c = Ctx();
    // The writer is deferred until a text destination asks for it, and uses the current page
    // length and start page.
    const auto text = [this, from, to](books::LineSink& out) {
        finalacc::StatementTextInfo info{lngPLStdId, kind_.balanceSheet, from, to, PageLength(), StartPage()};
        return finalacc::WriteStatementText(*cnDatWk, info, out);
    };
    bool out = true;
    if (optScreen->isChecked()) {
        // When the window opens, it is told which statement to show through its strPLBS property;
        // if OpenWindow returns null, nothing is set.
        if (QWidget* w = kit::OpenWindow(QString::fromLatin1(kind_.screen))) w->setProperty("strPLBS", QString::fromLatin1(kind_.plbs));
    } else if (optPrinter->isChecked()) {
        if (optTextMode->isChecked()) {
            SetLocalFolder(c.NewId);
            out = WriteText(TextPrintPath(QString::fromLatin1(kind_.textFile)), text, true);
        } else {
            Cr.ReportFileName = c.InFolder(QString::fromLatin1(kind_.report));
            Cr.WindowState = 2;
            // The selection keeps this run's PLStd rows and joins them to PLStdDiff on the same
            // id. Both data files point to the work database.
            Cr.SelectionFormula = QStringLiteral("{PLStd.PLStdId} = ") + QString::number(lngPLStdId) +
                                  QStringLiteral(" And {PLStd.PLStdId} = {PLStdDiff.PLStdId}");
            Cr.Password = QString(QChar(10)) + c.strDbPwd;
            Cr.Destination = report::ToWindow;
            Cr.DataFiles(0) = c.strDataWorkDb;
            Cr.DataFiles(1) = c.strDataWorkDb;
            CompanyFormulas();
            // The dialog's own formulas come after the company formulas, so they can fill slots
            // from 3 on.
            formulas();
            const int rc = Cr.PrintReport();
            if (rc != report::kOk && rc != report::kErrCancelled)
                MsgBox(QString::number(rc) + QChar(10) + Cr.LastError(), vb::Critical, QStringLiteral("Error"));
            out = rc == report::kOk;
        }
    } else {
        const QString path = FilePath();
        // An empty path returns before cmdOk is touched, so Ok stays enabled after a bad file
        // name.
        if (path.isEmpty()) return;
        out = WriteText(path, text, false);
    }
    // One statement an opening; one that did not come out may be asked for again.
    if (out) cmdOk->setEnabled(false);
}

void StatementDialog::closeEvent(QCloseEvent* e)
{
    try {
        // As with the trial balance, a failed release is reported, and the close still goes ahead.
        run_.Release();
    } catch (const db::Error& err) {
        MsgBox(QStringLiteral("The work rows of the ") + QString::fromLatin1(kind_.subject) + QStringLiteral(" could not be removed: ") +
                   err.message(),
               vb::Exclamation, QStringLiteral("Informative message"));
    }
    lngPLStdId = 0;
    e->accept();
}
