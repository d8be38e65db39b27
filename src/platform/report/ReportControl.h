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
// Subreports: while SubreportToChange names a subreport of the template,
// SelectionFormula, Password, Formulas(i) and DataFiles(i) address that
// subreport; set it back to "" for the main report's own values:
//
//   Cr.SubreportToChange = "subRptTerm";
//   Cr.SelectionFormula = "{Sp.SPId} = 12";
//   Cr.DataFiles(0) = Ctx().strMstDb;
//   Cr.SubreportToChange = "";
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
// The handler installed now (a test that replaces it puts it back).
OutputHandler CurrentOutputHandler();
bool HasOutputHandler();

// Printer set-up: lets the user choose a printer (and its settings) for
// the next print; returns false when the user cancels. Installed by the
// report UI library.
using PrinterSetupHandler = std::function<bool(QString* printerName)>;
void SetPrinterSetupHandler(PrinterSetupHandler handler);

// The values that belong to the main report or to one subreport.
struct ReportTarget {
    QString name;                // the subreport's name as the window wrote it
    QString selection, password;
    std::map<int, QString> formulas, dataFiles;
};

class ReportControl;

// A text member that addresses the main report or, while the control's
// SubreportToChange names one, that subreport.
class TargetText {
public:
    TargetText& operator=(const QString& value);
    // Assigning a whole control keeps each member bound to its own control
    // (the values themselves travel with the control's targets).
    TargetText& operator=(const TargetText&) { return *this; }
    TargetText(const TargetText&) = delete;
    operator QString() const;
    QString value() const { return *this; }
private:
    friend class ReportControl;
    TargetText(ReportControl* owner, QString ReportTarget::*member) : owner_(owner), member_(member) {}
    ReportControl* owner_;
    QString ReportTarget::*member_;
};

class ReportControl {
public:
    ReportControl() = default;
    ReportControl(const ReportControl&) = delete;
    ReportControl& operator=(const ReportControl&) = default;

    // Clears every value set on the control.
    void Reset();

    QString ReportFileName;      // the template (program folder, "\" or "/" and the name)
    TargetText SelectionFormula{this, &ReportTarget::selection};
    TargetText Password{this, &ReportTarget::password};   // kept for the protocol; the data files carry none
    // The subreport the selection, password, formulas and data files
    // address; "" for the main report.
    QString SubreportToChange;
    // Reads the data files anew at every run. Every run of this engine
    // reads them anew, so the switch changes nothing; kept for the windows
    // that set it.
    bool ReadDataAnew = false;
    int WindowState = 0;
    int Destination = ToWindow;
    QString PrintFileName;       // ToFile: a file name in the export folder
    int PrintFileType = FilePdf;
    QString WindowTitle;
    QString PrinterName;         // ToPrinter: empty for the default printer
    int CopiesToPrinter = 1;
    // Where file output goes; empty = the company's output folder, or the
    // user's documents folder when none is set (report::OutputFolder).
    QString ExportFolder;
    // The preview-window options (buttons shown); all on by SetReportWindow.
    bool WindowShowButtons = true;

    // Formulas(i) = "Name= 'value'"; DataFiles(i) = path of the i-th table's file.
    QString& Formulas(int index) { return Current().formulas[index]; }
    QString& DataFiles(int index) { return Current().dataFiles[index]; }

    // Printer set-up before printing: the chosen printer becomes
    // PrinterName. Returns 0, or kErrCancelled when the user cancels (the
    // printer stays as it was).
    int PrinterSetup();

    // The values SubreportToChange addresses now.
    ReportTarget& Current();

    // Runs the report. Returns 0 or an error code; LastError() holds the
    // message, which names the template and, for a formula, the formula.
    int PrintReport();
    int LastErrorNumber() const { return lastErrorNumber_; }
    QString LastError() const { return lastError_; }
    // Pages produced by the last successful run.
    int LastPageCount() const { return lastPages_; }

    // The folder file output goes to (report::OutputFolder of ExportFolder).
    QString EffectiveExportFolder() const;

private:
    int run();
    ReportTarget main_;
    std::map<QString, ReportTarget> subs_;   // by upper-cased name
    int lastErrorNumber_ = 0;
    QString lastError_;
    int lastPages_ = 0;
};

// Plain text output: PrintFileType FileText, or a file name ending ".txt"
// (any letter case).
bool WritesText(int printFileType, const QString& printFileName);

// Parses one named formula text "Name= 'value'" (also "Name = value"):
// the value between quotes with doubled quotes made single, or the bare
// text. Throws ReportError(kErrFormula) when there is no name.
std::pair<QString, QString> ParseNamedFormula(const QString& text);

} // namespace report

// The standard set-up of a report control's preview window: every button
// of the preview shown, the window maximised.
void SetReportWindow(report::ReportControl& cr);
