#pragma once
// Where a report, an export or a text print written to a file goes, and
// how it is written. Every window that writes such a file goes through here.
//
// The folder: the one the caller chose, else the company's output folder
// (strLocFldr) when it is set, absolute and not the program folder itself,
// else the user's documents folder; it is made when missing, and the person
// is told the full path of the file written. The text print files of the
// stationery layouts ("TotBal.txt", "PNL.txt", ...) keep their own place
// (TextPrintPath: strLocFldr, the program folder when none is set).
//
// The name's ending picks the kind: ".txt" plain text, ".pdf" a PDF; a
// name without an ending keeps the kind the caller asked for; any other
// ending is refused. A destination that only writes text refuses ".pdf".
//
// A file is never written over a data file of the program: the check runs
// on the real file a path reaches (symbolic links followed). Nor is it ever
// written through a link: a link standing at the name is refused, and one
// made at any instant later is replaced by the rename that puts the file
// in place (files::OwnFile). Every file is written whole or not at all.
#include <QString>

namespace files {
class OwnFile;
}

namespace report {

struct OutputFile {
    QString path;        // the checked full path; empty when refused
    int type = 0;        // PrintFileType: FilePdf or FileText
    QString error;       // why the name was refused
};

// The output folder: chosen if given, else the company's output folder,
// else the documents folder.
QString OutputFolder(const QString& chosen = QString());
// Resolves the name a person typed (or a full path into the folder) in
// folder; requestedType is the kind asked for when the name has no ending.
OutputFile ResolveOutputFile(const QString& folder, const QString& name, int requestedType);
// The same for a destination that writes a text layout: a name without an
// ending gets ".txt", any other ending than ".txt" is refused.
OutputFile ResolveTextFile(const QString& folder, const QString& name);
// Tells the person where the file went (its full path).
void ReportFileWritten(const QString& path);

// The file a write to path reaches: symbolic links followed (also a link
// whose target does not exist yet) and the folder's own links resolved.
QString RealTarget(const QString& path);
// Why a file may not be written at path, "" when it may: the real target
// is a folder, a data file of the program (by its ending, or any database)
// or a report template, or a link stands at path.
QString WriteRefusal(const QString& path);

// Opens file (an OwnFile on the path) for writing after WriteRefusal and
// after making its folder (0700); the file is its owner's alone (0600).
// False with *error set when it cannot.
bool OpenForWriting(files::OwnFile& file, QString* error);

} // namespace report
