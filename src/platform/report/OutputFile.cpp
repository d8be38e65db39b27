#include "platform/report/OutputFile.h"

#include "platform/context/WorkContext.h"
#include "platform/files/SafeFiles.h"
#include "platform/msg/MsgBox.h"
#include "platform/report/ReportControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace report {

namespace {

QString canonicalFolder(const QString& folder)
{
    const QString c = QDir(folder).canonicalPath();
    return c.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : c;
}

bool sameFolder(const QString& a, const QString& b) { return !a.isEmpty() && !b.isEmpty() && canonicalFolder(a) == canonicalFolder(b); }

// The name as a person typed it: a bare file name, not a folder, not a data file's name.
QString nameRefusal(const QString& n)
{
    if (n.isEmpty()) return QStringLiteral("no name is given.");
    if (n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')) || n.contains(QLatin1Char(':')))
        return QStringLiteral("a file name may not name a folder.");
    if (n == QLatin1String(".") || n == QLatin1String("..")) return QStringLiteral("it is not a file name.");
    return {};
}

bool dataFileName(const QString& name)
{
    static const char* const dataEnds[] = {".mdb", ".sdb", ".rpt", ".ldb", ".mdb-wal", ".mdb-shm", ".sdb-wal", ".sdb-shm",
                                           ".mdb-journal", ".sdb-journal", ".mdb.new", ".sdb.new"};
    const QString lower = name.toLower();
    for (const char* e : dataEnds)
        if (lower.endsWith(QLatin1String(e))) return true;
    return false;
}

// A full path into the output folder itself (windows that write
// "folder\name") stands for the bare name.
QString bareName(const QString& folder, const QString& name)
{
    QString n = name.trimmed();
    const QString slashed = QString(n).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo asPath(slashed);
    if (slashed.contains(QLatin1Char('/')) && asPath.isAbsolute() && QDir(folder).exists() &&
        sameFolder(asPath.absolutePath(), folder))
        n = asPath.fileName();
    return n;
}

// The checked path of a name in folder, or "" with the reason.
QString checkedPath(const QString& folder, const QString& typed, const QString& n, QString* error)
{
    auto refuse = [&](const QString& why) {
        *error = QStringLiteral("The file name \"%1\" is refused: %2").arg(typed.trimmed(), why);
        return QString();
    };
    if (const QString why = nameRefusal(n); !why.isEmpty()) return refuse(why);
    if (folder.trimmed().isEmpty()) return refuse(QStringLiteral("no output folder is set."));
    const QString path = QDir(folder).filePath(n);
    if (const QString why = WriteRefusal(path); !why.isEmpty()) return refuse(why);
    return path;
}

} // namespace

QString OutputFolder(const QString& chosen)
{
    if (!chosen.trimmed().isEmpty()) return chosen;
    // The program folder is where the text print files go when the company
    // names no folder of its own; reports a person opens never go there.
    const WorkContext& c = Ctx();
    const QString local = c.strLocFldr.trimmed();
    if (!local.isEmpty() && QDir::isAbsolutePath(local) && !sameFolder(local, c.ProgramFolder)) return local;
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty()) docs = QDir::homePath();
    return docs;
}

OutputFile ResolveOutputFile(const QString& folder, const QString& name, int requestedType)
{
    OutputFile out;
    const QString n = bareName(folder, name);
    out.path = checkedPath(folder, name, n, &out.error);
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

OutputFile ResolveTextFile(const QString& folder, const QString& name)
{
    OutputFile out;
    out.type = FileText;
    QString n = bareName(folder, name);
    const QString ending = QFileInfo(n).suffix().toLower();
    if (!n.isEmpty() && ending.isEmpty() && !n.endsWith(QLatin1Char('.'))) n += QStringLiteral(".txt");
    else if (!n.isEmpty() && ending != QLatin1String("txt") && nameRefusal(n).isEmpty()) {
        out.error = QStringLiteral("The file name \"%1\" is refused: this report is written as plain text; give the file a name "
                                   "ending in \".txt\" (or no ending).")
                        .arg(name.trimmed());
        return out;
    }
    out.path = checkedPath(folder, name, n, &out.error);
    return out;
}

void ReportFileWritten(const QString& path)
{
    MsgBox(QStringLiteral("The report is written to the file ") + QDir::toNativeSeparators(path) + QLatin1Char('.'), vb::Information,
           QStringLiteral("Informative message"));
}

QString RealTarget(const QString& path)
{
    QString p = QFileInfo(path).absoluteFilePath();
    // Where a link at the name leads (a dangling one too): what a write that
    // followed it would reach, to be told and refused.
    for (int hops = 0; hops < 64; ++hops) {
        const QFileInfo fi(p);
        if (!fi.isSymLink()) break;
        // A link removed between the two looks leads nowhere: the name itself.
        const QString next = fi.symLinkTarget();
        if (next.isEmpty()) break;
        p = next;
    }
    const QFileInfo fi(p);
    return canonicalFolder(fi.absolutePath()) + QLatin1Char('/') + fi.fileName();
}

QString WriteRefusal(const QString& path)
{
    const QString target = RealTarget(path);
    const QFileInfo fi(target);
    if (fi.isDir()) return QStringLiteral("it is a folder.");
    if (dataFileName(fi.fileName())) return QStringLiteral("it is the name of a data file of the program.");
    if (fi.isFile()) {
        QFile f(target);
        if (f.open(QIODevice::ReadOnly) && f.read(15) == QByteArrayLiteral("SQLite format 3"))
            return QStringLiteral("it is the name of a data file of the program.");
    }
    // A link at the name is never written through, wherever it leads.
    if (files::IsLink(path)) return QStringLiteral("it is a link to another file; remove the link or choose another name.");
    return {};
}

bool OpenForWriting(files::OwnFile& file, QString* error)
{
    const QString path = file.fileName();
    if (const QString why = WriteRefusal(path); !why.isEmpty()) {
        *error = QStringLiteral("The file %1 is not written: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    // The file is made beside the name and renamed over it: a link made
    // at the name after the look above is replaced, never written through.
    return files::OpenOwnFile(file, error);
}

} // namespace report
