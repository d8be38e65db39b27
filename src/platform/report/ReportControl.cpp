/*
 * Runs one report from the values set on a ReportControl. PrintReport clears the last result,
 * calls run, and turns each thrown error into a code and a message. run loads the template and
 * checks the named formulas and data files of the main report and of each subreport reached
 * through SubreportToChange. It then builds a ReportRun and either writes plain text itself or
 * hands an OutputRequest to the installed output handler. The output and printer set-up handlers
 * are process-wide function objects held in function-local statics and replaced through the
 * setters.
 */
#include "platform/report/ReportControl.h"

#include "platform/msg/MsgBox.h"
#include "platform/report/OutputFile.h"
#include "platform/context/WorkContext.h"
#include "platform/files/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace report {

namespace {
// Created on first use and shared by every control; an empty function means no output is
// installed, which is what HasOutputHandler tests.
OutputHandler& Handler()
{
    static OutputHandler h;
    return h;
}

// Empty until one is installed; PrinterSetup then leaves the printer as it is.
PrinterSetupHandler& SetupHandler()
{
    static PrinterSetupHandler h;
    return h;
}

} // namespace

void SetOutputHandler(OutputHandler handler) { Handler() = std::move(handler); }
OutputHandler CurrentOutputHandler() { return Handler(); }
void SetPrinterSetupHandler(PrinterSetupHandler handler) { SetupHandler() = std::move(handler); }

// Writes into the field that member_ points at, in whichever target Current returns now. With
// SubreportToChange naming a subreport, the value lands in that subreport's target, which is
// created if it is new.
TargetText& TargetText::operator=(const QString& value)
{
    owner_->Current().*member_ = value;
    return *this;
}

TargetText::operator QString() const
{
    return owner_->Current().*member_;
}

// Subreport targets are keyed by the trimmed, upper-cased name, so "subRptTerm" and "SUBRPTTERM"
// reach one entry; the first spelling used is kept as its name for messages. Calling this with a
// new name adds an empty target, and run then requires the template to have that subreport.
ReportTarget& ReportControl::Current()
{
    const QString name = SubreportToChange.trimmed();
    if (name.isEmpty()) return main_;
    ReportTarget& t = subs_[name.toUpper()];
    if (t.name.isEmpty()) t.name = name;
    return t;
}

int ReportControl::PrinterSetup()
{
    // With no handler installed, the call succeeds and PrinterName stays as it is.
    if (!SetupHandler()) return kOk;
    // The handler works on a copy, so a cancel leaves PrinterName unchanged.
    QString name = PrinterName;
    if (!SetupHandler()(&name)) return kErrCancelled;
    PrinterName = name;
    return kOk;
}

// Example: type FilePdf with the name "Bal.TXT" still counts as text, since the ending is matched
// in any letter case.
bool WritesText(int printFileType, const QString& printFileName)
{
    return printFileType == FileText || printFileName.trimmed().endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

bool HasOutputHandler() { return static_cast<bool>(Handler()); }

std::pair<QString, QString> ParseNamedFormula(const QString& text)
{
    // The name needs at least one character before the first '='; "=x" and a text without '=' are
    // refused below.
    const int eq = text.indexOf(QLatin1Char('='));
    const QString name = eq > 0 ? text.left(eq).trimmed() : QString();
    bool nameOk = !name.isEmpty();
    // Only letters, digits and '_' make a name, so "Comp Name= x" is refused.
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) nameOk = false;
    if (!nameOk) throw ReportError(kErrFormula, QStringLiteral("The formula text \"%1\" has no name; it is written Name= 'value'.").arg(text));
    QString value = text.mid(eq + 1).trimmed();
    // Quotes are stripped only when the value has at least two characters and begins and ends with
    // the same quote. Inside, that quote doubled becomes one, so 'It''s' gives It's; a value such
    // as 'abc keeps its quote.
    if (value.size() >= 2) {
        const QChar q = value.front();
        if ((q == QLatin1Char('\'') || q == QLatin1Char('"')) && value.back() == q) {
            value = value.mid(1, value.size() - 2);
            value.replace(QString(2, q), QString(q));
        }
    }
    return {name, value};
}

// Assigning a fresh control puts defaults into every field. TargetText's own assignment does
// nothing, so SelectionFormula and Password stay bound to this control while main_ and subs_ are
// cleared.
void ReportControl::Reset()
{
    *this = ReportControl();
}

QString ReportControl::EffectiveExportFolder() const { return OutputFolder(ExportFolder); }

int ReportControl::PrintReport()
{
    // Cleared first so that a failed run never reports the error of an earlier run.
    lastErrorNumber_ = 0;
    lastError_.clear();
    lastPages_ = 0;
    try {
        lastErrorNumber_ = run();
    } catch (const ReportError& e) {
        lastErrorNumber_ = e.code();
        lastError_ = e.message();
    } catch (const db::Error& e) {
        // Errors of the database layer are reported as a data file error naming the template's
        // file.
        lastErrorNumber_ = kErrDataFile;
        lastError_ = QStringLiteral("The report %1 cannot read its data: %2").arg(QFileInfo(ReportFileName).fileName(), e.message());
    } catch (const std::exception& e) {
        // Any other standard exception ends as an output error.
        lastErrorNumber_ = kErrOutput;
        lastError_ = QStringLiteral("The report %1 failed: %2").arg(QFileInfo(ReportFileName).fileName(), QString::fromLocal8Bit(e.what()));
    }
    return lastErrorNumber_;
}

int ReportControl::run()
{
    QString path = ReportFileName.trimmed();
    // Both separators are accepted; a relative name is then taken inside the program folder when
    // one is known.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty()) throw ReportError(kErrTemplateMissing, QStringLiteral("No report template is named."));
    if (QFileInfo(path).isRelative() && !Ctx().ProgramFolder.isEmpty()) path = Ctx().InFolder(path);
    Template t = Template::Load(path);

    // Turns the index-keyed formula texts into name-to-value pairs. Blank texts are skipped and
    // each name must be declared by the template; when two indexes set the same name, the higher
    // index wins because the map is walked in ascending order. Parse errors are thrown again with
    // the formula's index and where it belongs.
    auto namedOf = [](const Template& tpl, const std::map<int, QString>& texts, const QString& where) {
        std::map<QString, QString> named;
        for (const auto& [index, text] : texts) {
            if (text.trimmed().isEmpty()) continue;
            std::pair<QString, QString> nv;
            try {
                nv = ParseNamedFormula(text);
            } catch (const ReportError& e) {
                throw ReportError(kErrFormula, QStringLiteral("Formula %1 of the report template %2: %3").arg(index).arg(where, e.message()));
            }
            if (!tpl.FindFormula(nv.first))
                throw ReportError(kErrFormula, QStringLiteral("Formula %1 of the report template %2 names {@%3}, which the template does not have.\nFormula: %4")
                                                   .arg(index).arg(where, nv.first, text));
            named[nv.first] = nv.second;
        }
        return named;
    };
    // Lays the data files out by index: negative indexes are dropped and gaps stay empty, so
    // DataFiles(0) and DataFiles(2) give three entries with the middle one empty.
    auto filesOf = [](const std::map<int, QString>& given) {
        std::vector<QString> files;
        for (const auto& [index, file] : given) {
            if (index < 0) continue;
            if (files.size() <= static_cast<size_t>(index)) files.resize(static_cast<size_t>(index) + 1);
            files[static_cast<size_t>(index)] = file;
        }
        return files;
    };
    const std::map<QString, QString> named = namedOf(t, main_.formulas, t.fileName);
    const std::vector<QString> files = filesOf(main_.dataFiles);
    std::map<QString, SubreportValues> subValues;
    // Every subreport target set on the control must exist in the template; the values are then
    // keyed by the template's own spelling of the subreport's name.
    for (const auto& [key, target] : subs_) {
        const Template* sub = t.FindSubreport(key);
        if (!sub) throw ReportError(kErrTemplate, QStringLiteral("The report template %1 has no subreport %2.").arg(t.fileName, target.name));
        SubreportValues v;
        v.formulas = namedOf(*sub, target.formulas, t.fileName + QStringLiteral(", subreport ") + sub->fileName);
        v.dataFiles = filesOf(target.dataFiles);
        v.selection = target.selection;
        subValues[sub->fileName] = std::move(v);
    }

    OutputRequest req;
    req.destination = Destination;
    // The caller's title wins, then the template's title, then its file name.
    req.windowTitle = WindowTitle.isEmpty() ? (t.title.isEmpty() ? t.fileName : t.title) : WindowTitle;
    req.windowState = WindowState;
    req.printerName = PrinterName;
    // Zero or negative copies print one.
    req.copies = CopiesToPrinter < 1 ? 1 : CopiesToPrinter;

    int fileType = PrintFileType;
    if (Destination == ToFile) {
        const QString folder = EffectiveExportFolder();
        // The file's kind comes from the name's ending; a name without an ending keeps
        // PrintFileType.
        const OutputFile file = ResolveOutputFile(folder, PrintFileName, PrintFileType);
        if (file.path.isEmpty()) throw ReportError(kErrOutputRefused, file.error);
        req.filePath = file.path;
        fileType = file.type;
        // The folder is made only after the name has passed its checks.
        if (!files::MakeOwnFolder(folder))
            throw ReportError(kErrOutput, QStringLiteral("The output folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder)));
    } else if (Destination != ToWindow && Destination != ToPrinter) {
        throw ReportError(kErrOutput, QStringLiteral("Destination %1 is not known (0 screen, 1 printer, 2 file).").arg(Destination));
    }

    // The template, the formulas and the data are checked before anything
    // is asked or written.
    ReportRun run(std::move(t), named, files, main_.selection, subValues);
    req.run = &run;

    // The default button is No. Any answer other than Yes ends the run with kErrCancelled and
    // leaves the file as it was.
    if (Destination == ToFile && QFileInfo::exists(req.filePath)) {
        const int a = MsgBox(QStringLiteral("The file ") + QFileInfo(req.filePath).fileName() + QStringLiteral(" already exists.") + QChar(13) +
                                 QStringLiteral("Do you want to replace it?"),
                             vb::YesNo | vb::Question | vb::DefaultButton2, QStringLiteral("Confirmation question."));
        if (a != vb::Yes) throw ReportError(kErrCancelled, QStringLiteral("The file %1 was kept; nothing was written.").arg(req.filePath));
    }

    // The text is rendered whole in memory before the file is opened, so a failure while rendering
    // leaves any existing file untouched. OpenForWriting repeats the path checks just before the
    // write.
    if (Destination == ToFile && fileType == FileText) {
        TextPageWriter w;
        lastPages_ = run.Render([&](const Page& p) { w.Add(p); });
        files::OwnFile f(req.filePath);
        QString why;
        if (!OpenForWriting(f, &why)) throw ReportError(kErrOutput, why);
        // Written in the local 8-bit encoding.
        f.write(w.Text().toLocal8Bit());
        if (!f.commit()) throw ReportError(kErrOutput, QStringLiteral("The file %1 cannot be written: %2").arg(req.filePath, f.errorString()));
        ReportFileWritten(req.filePath);
        return kOk;
    }

    // Preview, printer and PDF output all go through the installed handler, which reports the
    // pages it put out in req.pages.
    if (!HasOutputHandler()) throw ReportError(kErrOutput, QStringLiteral("No report output is installed."));
    QString err;
    const int rc = Handler()(req, &err);
    // A handler that fails without a message gets a generic one naming the template.
    if (rc != kOk) throw ReportError(rc, err.isEmpty() ? QStringLiteral("The report %1 could not be put out.").arg(run.tpl().fileName) : err);
    lastPages_ = req.pages;
    if (Destination == ToFile) ReportFileWritten(req.filePath);
    return kOk;
}

} // namespace report

// WindowState 2 is the maximised state, as listed for OutputRequest's windowState.
void SetReportWindow(report::ReportControl& cr)
{
    cr.WindowShowButtons = true;
    cr.WindowState = 2;
}
