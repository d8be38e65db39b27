#pragma once
// Printers: the installed printers, the default one, and raw printing of a
// finished text print through the print spooler
// (lp -d NAME -o raw -- FILE, started with an argument list, never a shell).
//
// The file the spooler is given is a private copy of the one print being
// sent: the text print files keep one name a layout (RptJVWP.txt,
// Bill6X6.txt, ...), which other instances of the program write too, and
// the spooler reads its file after it has started. So the bytes of this
// print are written to a new file (0600, made exclusively, never through a
// link) in a folder of its own (0700, a new one for every print, in the
// user's runtime folder or the temporary folder), handed to lp, and
// removed with their folder once lp has ended: lp has then passed the job
// to the spooler whole.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace printers {

// --- the installed printers. The lookup needs the GUI printing support,
// so the window library installs it at start-up; without it the lists are
// empty.
struct Lookup {
    std::function<QStringList()> installed;
    std::function<QString()> defaultName;
};
void SetLookup(Lookup lookup);
QStringList InstalledPrinters();
QString DefaultPrinter();

// --- raw printing
// True for the names that mean "the default printer": an empty name and
// the old port name "LPT1".
bool IsDefaultPrinterName(const QString& printer);
// The spooler's arguments for one file: "-d NAME" only for a named printer,
// "--" before the file.
QStringList LpArguments(const QString& printer, const QString& filePath);

// What running a print command came to.
struct RunResult {
    bool started = false;   // false when the program could not be run at all
    int exitCode = -1;
    QString errorText;      // what the command or the system said
    bool ok() const { return started && exitCode == 0; }
};
using Runner = std::function<RunResult(const QString& program, const QStringList& args)>;

// Runs a program with an argument list and waits for it; a program not
// installed is said so (for lp: "install a CUPS client").
RunResult RunProcess(const QString& program, const QStringList& args);
// Replaces the step that runs the spooler (tests); an empty runner puts
// RunProcess back.
void SetRunner(Runner runner);

// Sends one print raw to the printer ("" or "LPT1": the default printer):
// bytes are the print, as it was written to shownPath (the file the person
// sees, named in a message; the spooler gets a private copy of the bytes,
// with the same file name). A failure is told to the user at once and
// gives false. On the GUI thread the spooler runs on a thread of its own
// behind the wait indicator: the windows keep painting but take no input
// until it is done.
bool SendRawPrint(const QString& shownPath, const QByteArray& bytes, const QString& printer);
// Sends a finished file that this instance alone writes: it is read once
// (a regular file, never through a link) and sent as SendRawPrint does.
// A text print of a layout's shared name goes through SendRawPrint with
// the bytes it wrote (TextPrintFile::Send).
bool SendRawFile(const QString& filePath, const QString& printer);
// Where the private copies of prints are made: the user's runtime folder
// when it is a real folder (no link) of the user's own that no one else
// has any right to; else the temporary folder, when it is a real folder of
// the user's or the system's that others cannot clear of what is not
// theirs (no one else may write into it, or it is sticky); else "/tmp".
// In it each print gets a new folder of its own (0700).
QString PrivateCopyRoot();

// Shows and hides the wait indicator (the window library installs one).
using WaitIndicator = std::function<void(bool waiting)>;
void SetWaitIndicator(WaitIndicator indicator);

} // namespace printers
