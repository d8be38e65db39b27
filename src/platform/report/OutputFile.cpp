#include "platform/report/OutputFile.h"

#include "platform/context/WorkContext.h"
#include "platform/msg/MsgBox.h"
#include "platform/report/ReportControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace report {

QString OutputFolder(const QString& chosen)
{
    if (!chosen.trimmed().isEmpty()) return chosen;
    if (!Ctx().strLocFldr.trimmed().isEmpty()) return Ctx().strLocFldr;
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty()) docs = QDir::homePath();
    return docs;
}

OutputFile ResolveOutputFile(const QString& folder, const QString& name, int requestedType)
{
    OutputFile out;
    // A full path into the output folder itself (windows that write
    // "folder\name") stands for the bare name.
    QString n = name.trimmed();
    const QString slashed = QString(n).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo asPath(slashed);
    if (slashed.contains(QLatin1Char('/')) && asPath.isAbsolute() && QDir(folder).exists() &&
        QDir(asPath.absolutePath()).canonicalPath() == QDir(folder).canonicalPath())
        n = asPath.fileName();
    out.path = ReportControl::CheckedFilePath(folder, n, &out.error);
    if (out.path.isEmpty()) return out;
    const QString ending = QFileInfo(n).suffix().toLower();
    if (ending == QLatin1String("txt")) out.type = FileText;
    else if (ending == QLatin1String("pdf")) out.type = FilePdf;
    else if (ending.isEmpty()) out.type = requestedType == FileText ? FileText : FilePdf;
    else {
        out.error = QStringLiteral("The file name \"%1\" is refused: a report is written as \".pdf\" (PDF) or \".txt\" (plain text).").arg(name.trimmed());
        out.path.clear();
    }
    return out;
}

void ReportFileWritten(const QString& path)
{
    MsgBox(QStringLiteral("The report is written to the file ") + QDir::toNativeSeparators(path) + QLatin1Char('.'), vb::Information,
           QStringLiteral("Informative message"));
}

} // namespace report
