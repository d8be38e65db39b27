#pragma once
// The window-mode printer: the small printer object that the ledger, bank
// book and cash book window prints draw with. Positions and sizes are in
// twips (1440 an inch) from the top-left corner of the printable area;
// text is placed with its top at CurrentY.
//
//   printers::WindowPrinter pr;             // the default printer
//   pr.FontName = "Courier New"; pr.FontSize = 10; pr.FontBold = true;
//   pr.CurrentX = 720; pr.CurrentY = 1440;
//   pr.Print("Ledger");                     // then CurrentX = 0, CurrentY one line lower
//   if (pr.CurrentY + pr.TextHeight("X") > pr.ScaleHeight()) pr.NewPage();
//   pr.EndDoc();
//
// A failure (no printer, a file that cannot be written) is kept in error()
// and every later call does nothing.
#include <QString>
#include <memory>

class QFont;
class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;

namespace files {
class OwnFile;
}

namespace printers {

class WindowPrinter {
public:
    // The default printer of the system.
    WindowPrinter();
    // PDF output into a file (A4, no margins): for tests and files. The
    // file is written whole by EndDoc (files::OwnFile: never through a
    // link); a document not ended leaves no file.
    explicit WindowPrinter(const QString& pdfPath);
    ~WindowPrinter();
    WindowPrinter(const WindowPrinter&) = delete;
    WindowPrinter& operator=(const WindowPrinter&) = delete;

    QString FontName = QStringLiteral("Courier New");
    double FontSize = 10;        // points
    bool FontBold = false;
    double CurrentX = 0;         // twips
    double CurrentY = 0;         // twips

    // Prints text with its top-left corner at CurrentX, CurrentY; then
    // CurrentX goes back to 0 and CurrentY one line down.
    void Print(const QString& text);
    // Prints text at CurrentX, CurrentY and moves CurrentX past it (the
    // next piece of the same line).
    void PrintOn(const QString& text);
    // A straight line from (x1, y1) to (x2, y2), twips.
    void Line(double x1, double y1, double x2, double y2);
    // Width and height of text in the current font, twips.
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text = QStringLiteral("X")) const;
    // The printable area of a page, twips.
    double ScaleWidth() const;
    double ScaleHeight() const;
    void NewPage();
    // Finishes the document (the printer prints, the PDF file is complete).
    bool EndDoc();

    int Page() const { return page_; }
    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }

private:
    bool begin();
    QFont font() const;
    double px(double twips) const;
    int resolution() const;
    std::unique_ptr<QPrinter> printer_;        // the default printer
    QString pdfPath_;                          // or a PDF file
    std::unique_ptr<files::OwnFile> file_;
    std::unique_ptr<QPdfWriter> pdf_;
    QPagedPaintDevice* device_ = nullptr;      // the one drawn on
    std::unique_ptr<QPainter> painter_;
    QString error_;
    int page_ = 0;
    bool ended_ = false;
};

} // namespace printers
