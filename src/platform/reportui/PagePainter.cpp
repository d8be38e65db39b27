/*
 * Renders laid-out report pages, made of positioned text items and horizontal rules measured in
 * millimetres, with QPainter, either into a PDF file or onto a printer. PagePainter turns each
 * page item into tenths of a millimetre and caches fonts. PdfPageWriter and PrinterPageWriter open
 * their device on the first Add, start a new page on each later Add, and paint through their own
 * PagePainter. Callers add pages in order and then call Finish. Once an error is recorded, every
 * later Add and Finish returns false.
 */
#include "platform/reportui/PagePainter.h"

#include "platform/files/OwnFile.h"
#include "platform/report/OutputFile.h"
#include "platform/reportui/PdfFile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>


namespace reportui {

namespace {
// The painter works in tenths of a millimetre.
constexpr double kUnit = 10.0;
// At 300 dpi the painter gets 300 / 25.4 ≈ 11.81 pixels per millimetre.
constexpr int kPdfDpi = 300;

// The size is always passed as portrait with the orientation set apart, so 297 x 210 mm becomes
// 210 x 297 landscape. Zero margins make item positions measured from the paper edge.
QPageLayout LayoutFor(const QSizeF& mm)
{
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
} // namespace

const QFont& PagePainter::font(double pt, bool bold)
{
    // Size is cut to tenths of a point and doubled, and the low bit marks bold: 10 pt bold gives
    // 201, and 10.04 pt regular shares 200 with 10 pt.
    const int key = static_cast<int>(pt * 10) * 2 + (bold ? 1 : 0);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it.value();
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    // Points become painter units (0.1 mm): 10 pt is 10 × 25.4 / 72 × 10 ≈ 35.3, rounded to 35
    // pixels, and never less than 1.
    f.setPixelSize(qMax(1, static_cast<int>(pt * 25.4 / 72.0 * kUnit + 0.5)));
    f.setBold(bold);
    return fonts_.insert(key, f).value();
}

void PagePainter::Paint(QPainter& p, const report::Page& page, double pxPerMm)
{
    p.save();
    // After scaling, one painter unit is 0.1 mm on any device, so millimetre rects are multiplied
    // by kUnit.
    p.scale(pxPerMm / kUnit, pxPerMm / kUnit);
    QPen pen(Qt::black);
    pen.setWidthF(2);   // 0.2 mm
    p.setPen(pen);
    for (const report::PageItem& it : page.items) {
        const QRectF r(it.rect.left() * kUnit, it.rect.top() * kUnit, it.rect.width() * kUnit, it.rect.height() * kUnit);
        if (it.kind == report::PageItem::Kind::Rule) {
            // A rule is drawn only along the top edge of its rect; the height is not used.
            p.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
            continue;
        }
        p.setFont(font(it.size, it.bold));
        int flags = Qt::AlignVCenter | Qt::TextSingleLine;
        switch (it.align) {
        case report::Align::Left: flags |= Qt::AlignLeft; break;
        case report::Align::Right: flags |= Qt::AlignRight; break;
        case report::Align::Center: flags |= Qt::AlignHCenter; break;
        }
        p.drawText(r, flags, it.text);
    }
    p.restore();
}

// ------------------------------------------------------------------ PDF

PdfPageWriter::PdfPageWriter(const QString& path, const QString& title) : path_(path), title_(title)
{
    KeepFreedPageMemory();
}

PdfPageWriter::~PdfPageWriter()
{
    if (painter_ && painter_->isActive()) painter_->end();
    painter_.reset();
    writer_.reset();
    // The file was never committed, so an unfinished or failed PDF is discarded.
    if (file_) file_->cancelWriting();
}

bool PdfPageWriter::Add(const report::Page& page)
{
    if (!error_.isEmpty()) return false;
    // The file and writer open on the first page, so a writer that never gets a page creates no
    // file.
    if (!writer_) {
        file_ = std::make_unique<files::OwnFile>(path_);
        if (!report::OpenForWriting(*file_, &error_)) return false;
        writer_ = std::make_unique<QPdfWriter>(file_.get());
        writer_->setResolution(kPdfDpi);
        writer_->setTitle(title_);
        writer_->setCreator(QStringLiteral("Orveld-ERP"));
        writer_->setPageLayout(LayoutFor(page.sizeMm));
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(writer_.get())) {
            error_ = QStringLiteral("The file %1 cannot be written.").arg(path_);
            return false;
        }
    } else {
        // The layout is set before newPage so the new page takes this page's own size.
        writer_->setPageLayout(LayoutFor(page.sizeMm));
        if (!writer_->newPage()) {
            error_ = QStringLiteral("The file %1 cannot be written.").arg(path_);
            return false;
        }
    }
    pagePainter_.Paint(*painter_, page, kPdfDpi / 25.4);
    ++pages_;
    return true;
}

bool PdfPageWriter::Finish()
{
    if (!error_.isEmpty()) return false;
    if (!painter_) {
        error_ = QStringLiteral("The report has no page.");
        return false;
    }
    // The painter is ended and the writer destroyed before commit so that all PDF data has reached
    // the file.
    painter_->end();
    painter_.reset();
    writer_.reset();
    if (!file_->commit()) {
        error_ = QStringLiteral("The file %1 cannot be written: %2").arg(path_, file_->errorString());
        return false;
    }
    file_.reset();
    return true;
}

// ------------------------------------------------------------------ printer

PrinterPageWriter::PrinterPageWriter(const QString& printerName, const QString& title, int copies)
{
    QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        error_ = printerName.isEmpty() ? QStringLiteral("No printer is installed.")
                                       : QStringLiteral("The printer %1 is not installed.").arg(printerName);
        return;
    }
    own_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    own_->setDocName(title);
    own_->setCopyCount(copies);
    printer_ = own_.get();
}

// The chosen printer is not owned, so the caller keeps it alive while this writer is used.
PrinterPageWriter::PrinterPageWriter(QPrinter* chosen) : printer_(chosen) {}

PrinterPageWriter::~PrinterPageWriter()
{
    if (painter_ && painter_->isActive()) painter_->end();
}

bool PrinterPageWriter::Add(const report::Page& page)
{
    if (!error_.isEmpty()) return false;
    // Full-page mode puts the origin at the paper edge, matching the zero-margin layout.
    printer_->setFullPage(true);
    if (!painter_) {
        printer_->setPageLayout(LayoutFor(page.sizeMm));
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(printer_)) {
            error_ = QStringLiteral("The printer %1 cannot print.").arg(printer_->printerName());
            return false;
        }
    } else {
        printer_->setPageLayout(LayoutFor(page.sizeMm));
        if (!printer_->newPage()) {
            error_ = QStringLiteral("The printer %1 cannot print.").arg(printer_->printerName());
            return false;
        }
    }
    // The printer's resolution sets the scale: for example, 1200 dpi gives about 47.2 pixels per
    // millimetre.
    pagePainter_.Paint(*painter_, page, printer_->resolution() / 25.4);
    ++pages_;
    return true;
}

bool PrinterPageWriter::Finish()
{
    if (!error_.isEmpty()) return false;
    // With no pages this returns true and prints nothing, unlike the PDF writer, which reports an
    // error.
    if (painter_) painter_->end();
    return true;
}

} // namespace reportui
