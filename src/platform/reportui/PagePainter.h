#pragma once
// Painting laid-out report pages: on screen, to a printer and into PDF.
#include "platform/report/Engine.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <memory>

class QPainter;
class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;
namespace files {
class OwnFile;
}

namespace reportui {

// Paints pages with a painter whose origin is the page's top-left corner,
// at pxPerMm device pixels a millimetre.
class PagePainter {
public:
    void Paint(QPainter& p, const report::Page& page, double pxPerMm);
private:
    const QFont& font(double pt, bool bold);
    QHash<int, QFont> fonts_;
};

// Writes pages one at a time into a PDF file, kept aside until Finish so a
// failed run leaves no half file.
class PdfPageWriter {
public:
    explicit PdfPageWriter(const QString& path, const QString& title = {});
    ~PdfPageWriter();
    bool Add(const report::Page& page);      // false on failure (error())
    bool Finish();
    QString error() const { return error_; }
    int pages() const { return pages_; }
private:
    QString path_, title_, error_;
    std::unique_ptr<files::OwnFile> file_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    PagePainter pagePainter_;
    int pages_ = 0;
};

// Prints pages one at a time on a printer: the named one, or the default.
class PrinterPageWriter {
public:
    explicit PrinterPageWriter(const QString& printerName, const QString& title, int copies = 1);
    // Prints on a printer already chosen (the preview's print dialog).
    explicit PrinterPageWriter(QPrinter* chosen);
    ~PrinterPageWriter();
    bool ok() const { return error_.isEmpty(); }
    bool Add(const report::Page& page);
    bool Finish();
    QString error() const { return error_; }
    int pages() const { return pages_; }
private:
    std::unique_ptr<QPrinter> own_;
    QPrinter* printer_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    PagePainter pagePainter_;
    QString error_;
    int pages_ = 0;
};

} // namespace reportui
