// The painting outputs of the report control: the preview window, the
// printer and PDF files. Installed into the control when the program (or a
// test) links the UI library.
#include "platform/report/ReportControl.h"
#include "platform/reportui/PagePainter.h"
#include "platform/reportui/PdfFile.h"
#include "platform/reportui/ReportPreview.h"
#include "platform/ui/Kit.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>

namespace reportui {
namespace {

int HandleOutput(report::OutputRequest& req, QString* error)
{
    switch (req.destination) {
    case report::ToWindow: {
        std::vector<report::Page> pages;
        req.pages = req.run->Render([&](const report::Page& p) { pages.push_back(p); });
        auto* w = new ReportPreview(std::move(pages), req.windowTitle);
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Asked for from a modal dialog: a work-area window would stay
            // behind the dialog, out of reach until it closes. The preview
            // comes up over the dialog instead, and the dialog waits for it.
            w->setParent(modal, Qt::Window);
            w->setAttribute(Qt::WA_DeleteOnClose, true);
            w->setWindowModality(Qt::ApplicationModal);
            if (req.windowState == 2) w->showMaximized();
            else w->show();
            return report::kOk;
        }
        kit::ShowChild(w);
        if (req.windowState == 2) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
            else w->showMaximized();
        }
        return report::kOk;
    }
    case report::ToPrinter: {
        PrinterPageWriter out(req.printerName, req.windowTitle, req.copies);
        if (!out.ok()) { *error = out.error(); return report::kErrOutput; }
        req.pages = req.run->Render([&](const report::Page& p) { out.Add(p); });
        if (!out.Finish()) { *error = out.error(); return report::kErrOutput; }
        return report::kOk;
    }
    case report::ToFile: {
        // Our own PDF writer; a report with characters beyond Windows ANSI
        // is painted again through the Qt PDF engine.
        {
            PdfFile out(req.filePath, req.windowTitle);
            req.pages = req.run->Render([&](const report::Page& p) { out.Add(p); });
            if (!out.needsUnicode()) {
                if (!out.Finish()) { *error = out.error(); return report::kErrOutput; }
                return report::kOk;
            }
        }
        PdfPageWriter out(req.filePath, req.windowTitle);
        req.pages = req.run->Render([&](const report::Page& p) { out.Add(p); });
        if (!out.Finish()) { *error = out.error(); return report::kErrOutput; }
        return report::kOk;
    }
    default:
        *error = QStringLiteral("Destination %1 is not known.").arg(req.destination);
        return report::kErrOutput;
    }
}

// The control's printer set-up: the print dialog on the chosen printer.
bool SetupPrinter(QString* printerName)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName->trimmed().isEmpty()) printer.setPrinterName(*printerName);
    QPrintDialog dialog(&printer);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    if (dialog.exec() != QDialog::Accepted) return false;
    *printerName = printer.printerName();
    return true;
}

const bool kInstalled = (report::SetOutputHandler(&HandleOutput), report::SetPrinterSetupHandler(&SetupPrinter), true);

} // namespace
} // namespace reportui
