#pragma once
// Where a report written to a file goes, and as what.
//
// The folder: the one the caller chose, else the company's output folder
// (strLocFldr, from PrintSet.LocFldr), else the user's documents folder;
// never the program's data folder by default. The name's ending picks the
// kind: ".txt" plain text, ".pdf" a PDF; a name without an ending keeps the
// kind the caller asked for (PDF unless told otherwise); any other ending
// is refused, and so are folders and the program's data files.
#include <QString>

namespace report {

struct OutputFile {
    QString path;        // the checked full path; empty when refused
    int type = 0;        // PrintFileType: FilePdf or FileText
    QString error;       // why the name was refused
};

// The output folder: chosen if given, else strLocFldr, else the documents folder.
QString OutputFolder(const QString& chosen = QString());
// Resolves the name a person typed (or a full path into the folder) in
// folder; requestedType is the kind asked for when the name has no ending.
OutputFile ResolveOutputFile(const QString& folder, const QString& name, int requestedType);
// Tells the person where the file went (its full path).
void ReportFileWritten(const QString& path);

} // namespace report
