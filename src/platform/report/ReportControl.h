#pragma once
// The report control every report dialog drives, with the protocol of the
// report print engine it stands in for:
//
//   Cr.Reset();
//   SetReportWindow(Cr);
//   Cr.ReportFileName = Ctx().InFolder("RptTermMst.rpt");
//   Cr.Destination = 0;                          // 0 screen, 1 printer, 2 file
//   Cr.Formulas(1) = "CompName= " + report::Quote(Ctx().strCompName);
//   Cr.DataFiles(0) = Ctx().strMstDb;
//   int rc = Cr.PrintReport();                   // 0, or an error code (LastError())
//
// Each run stands alone: it reads the template anew and uses only the
// values set on the control. Reset clears them all.
//
// The engine lives in the core library; the outputs that paint (preview,
// printer, PDF) are installed by the report UI library through
// SetOutputHandler. Plain text files are written here.
#include "platform/report/Engine.h"

#include <QString>
#include <functional>
#include <map>

namespace report {

enum Destination : int { ToWindow = 0, ToPrinter = 1, ToFile = 2 };
enum PrintFileType : int { FilePdf = 0, FileText = 1 };

// What an output handler is given: the prepared run and where it goes.
struct OutputRequest {
    ReportRun* run = nullptr;
    int destination = ToWindow;
    QString filePath;            // ToFile: the checked full path
    QString windowTitle;         // ToWindow
    int windowState = 0;         // 0 normal, 1 minimised, 2 maximised
    QString printerName;         // ToPrinter: empty for the default printer
    int copies = 1;
    int pages = 0;               // set by the handler: pages put out
};

// Runs the output of one request; returns 0 or an error code with *error set.
using OutputHandler = std::function<int(OutputRequest& request, QString* error)>;
void SetOutputHandler(OutputHandler handler);
bool HasOutputHandler();

class ReportControl {
public:
    ReportControl() = default;

    // Clears every value set on the control.
    void Reset();

    QString ReportFileName;      // the template (program folder, "\" or "/" and the name)
    QString SelectionFormula;
    QString Password;            // kept for the protocol; the data files carry none
    int WindowState = 0;
    int Destination = ToWindow;
    QString PrintFileName;       // ToFile: a file name in the export folder
    int PrintFileType = FilePdf;
    QString WindowTitle;
    QString PrinterName;         // ToPrinter: empty for the default printer
    int CopiesToPrinter = 1;
    // Where file output goes; empty = the local output folder of the
    // company (strLocFldr), or the user's documents folder when none is set.
    QString ExportFolder;
    // The preview-window options (buttons shown); all on by SetReportWindow.
    bool WindowShowButtons = true;

    // Formulas(i) = "Name= 'value'"; DataFiles(i) = path of the i-th table's file.
    QString& Formulas(int index) { return formulas_[index]; }
    QString& DataFiles(int index) { return dataFiles_[index]; }

    // Runs the report. Returns 0 or an error code; LastError() holds the
    // message, which names the template and, for a formula, the formula.
    int PrintReport();
    int LastErrorNumber() const { return lastErrorNumber_; }
    QString LastError() const { return lastError_; }
    // Pages produced by the last successful run.
    int LastPageCount() const { return lastPages_; }

    // The checked full path of a file output (the export folder and the
    // name), or an empty text with *error set when the name is refused.
    static QString CheckedFilePath(const QString& folder, const QString& name, QString* error);
    QString EffectiveExportFolder() const;

private:
    int run();
    std::map<int, QString> formulas_;
    std::map<int, QString> dataFiles_;
    int lastErrorNumber_ = 0;
    QString lastError_;
    int lastPages_ = 0;
};

// Parses one named formula text "Name= 'value'" (also "Name = value"):
// the value between quotes with doubled quotes made single, or the bare
// text. Throws ReportError(kErrFormula) when there is no name.
std::pair<QString, QString> ParseNamedFormula(const QString& text);

} // namespace report

// The standard set-up of a report control's preview window: every button
// of the preview shown, the window maximised.
void SetReportWindow(report::ReportControl& cr);
