#pragma once
// Text print files: plain-text layouts for pre-printed stationery, written
// line by line into the local output folder and then sent raw to a printer.
//
// Each line ends with CR LF; the layouts' control characters inside lines
// (Chr(14) double width, Chr(15) condensed on, Chr(18) condensed off) pass
// through unchanged, any other becomes a blank (PrintLineBytes). No form feed is ever written: a page ends after a counted
// number of lines.
#include "platform/files/OwnFile.h"

#include <QByteArray>
#include <QString>

// The one filter every text from the files (a name, an address, a number
// typed by a person, a narration) passes on its way into a text print or
// a text export: every control character (a line break, a form feed, an
// escape, the printer codes 14, 15 and 18 that the layouts themselves put
// between the fields) becomes a blank, and so do the line and paragraph
// separators, so a name can neither add a line to a counted page nor send
// a command to the printer. The common library's fitting and padding
// routines (FitAlign, PadRight, ...) pass their fields through it.
QString PrintableText(const QString& text);

// A line as the printer receives it: single bytes (Latin-1), and every
// control character but the layouts' own (14, 15, 18) a blank, so that no
// escape sequence, form feed or line break reaches a raw print, whichever
// layout wrote the line. (The layouts' codes pass here: the texts of the
// files between them went through PrintableText.)
QByteArray PrintLineBytes(const QString& line);

// Where text print files go: the local output folder of the working
// context (when it is an absolute path), or the program folder when none is set.
QString TextPrintFolder();
QString TextPrintPath(const QString& fileName);

class TextPrintFile {
public:
    // Creates the file anew in the output folder (an existing file of the
    // name is replaced when the file is closed whole; nothing is written
    // over a data file of the program, through a link either). A file that
    // cannot be made is reported at once and the object stays closed: later
    // writes do nothing.
    explicit TextPrintFile(const QString& fileName);
    ~TextPrintFile();
    TextPrintFile(const TextPrintFile&) = delete;
    TextPrintFile& operator=(const TextPrintFile&) = delete;

    bool isOpen() const { return file_.isOpen(); }
    QString path() const { return path_; }

    void WriteLine(const QString& line = QString());
    // Lines written on the current page, and in the whole file.
    int LinesOnPage() const { return onPage_; }
    int LinesWritten() const { return written_; }
    int Page() const { return page_; }
    // True when a page of pageLength lines has no room for `needed` more.
    bool PageFull(int pageLength, int needed = 1) const { return onPage_ + needed > pageLength; }
    // Fills the rest of the page with empty lines so that the next line
    // starts the next page.
    void EndPage(int pageLength);
    // Starts a new page count without writing anything.
    void NewPage();

    // Puts the file in place and closes it; false (after a message) when
    // the file could not be written completely (nothing is then replaced).
    bool Close();

    // The bytes of this print, as written to the file.
    const QByteArray& bytes() const { return bytes_; }
    // Sends this print, closed whole, raw to the printer ("" or "LPT1":
    // the default one). The spooler gets a private copy of these bytes,
    // not the file of the name, which another instance may have replaced
    // with its own print since (printers::SendRawPrint). False after a
    // message when it cannot.
    bool Send(const QString& printer);

private:
    void fail(const QString& what);

    QString path_;
    files::OwnFile file_;
    QByteArray bytes_;
    bool closed_ = false;
    int onPage_ = 0;
    int written_ = 0;
    int page_ = 1;
    bool failed_ = false;
};
