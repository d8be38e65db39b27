#include "platform/print/WindowPrinter.h"

#include "platform/files/SafeFiles.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace printers {

namespace {
constexpr double kTwipsPerInch = 1440.0;
}

WindowPrinter::WindowPrinter()
    : printer_(std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution))
{
    if (QPrinterInfo::defaultPrinter().isNull()) error_ = QStringLiteral("No default printer is installed.");
}

WindowPrinter::WindowPrinter(const QString& pdfPath) : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(pdfPath);
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setFullPage(true);
}

WindowPrinter::~WindowPrinter()
{
    if (painter_ && painter_->isActive()) painter_->end();
}

bool WindowPrinter::begin()
{
    if (!error_.isEmpty() || ended_) return false;
    if (painter_) return true;
    // A file is never written through a link standing at its name.
    if (!printer_->outputFileName().isEmpty() && files::IsLink(printer_->outputFileName())) {
        error_ = QStringLiteral("The file %1 cannot be written: it is a link to another file.").arg(printer_->outputFileName());
        return false;
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        error_ = printer_->outputFileName().isEmpty()
                     ? QStringLiteral("The printer %1 cannot be started.").arg(printer_->printerName())
                     : QStringLiteral("The file %1 cannot be written.").arg(printer_->outputFileName());
        painter_.reset();
        return false;
    }
    page_ = 1;
    return true;
}

QFont WindowPrinter::font() const
{
    QFont f(FontName);
    f.setPointSizeF(FontSize > 0 ? FontSize : 10);
    f.setBold(FontBold);
    return f;
}

double WindowPrinter::px(double twips) const
{
    return twips * printer_->resolution() / kTwipsPerInch;
}

void WindowPrinter::PrintOn(const QString& text)
{
    if (!begin()) return;
    const QFont f = font();
    painter_->setFont(f);
    const QFontMetricsF m(f, printer_.get());
    painter_->setPen(Qt::black);
    painter_->drawText(QPointF(px(CurrentX), px(CurrentY) + m.ascent()), text);
    CurrentX += TextWidth(text);
}

void WindowPrinter::Print(const QString& text)
{
    PrintOn(text);
    CurrentX = 0;
    CurrentY += TextHeight(text);
}

void WindowPrinter::Line(double x1, double y1, double x2, double y2)
{
    if (!begin()) return;
    QPen pen(Qt::black);
    pen.setWidthF(px(15));   // about a hundredth of an inch
    painter_->setPen(pen);
    painter_->drawLine(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2)));
}

double WindowPrinter::TextWidth(const QString& text) const
{
    const QFontMetricsF m(font(), printer_.get());
    return m.horizontalAdvance(text) * kTwipsPerInch / printer_->resolution();
}

double WindowPrinter::TextHeight(const QString& text) const
{
    const QFontMetricsF m(font(), printer_.get());
    const int lines = std::max<int>(1, static_cast<int>(text.count(QLatin1Char('\n'))) + 1);
    return m.height() * lines * kTwipsPerInch / printer_->resolution();
}

double WindowPrinter::ScaleWidth() const
{
    return printer_->pageLayout().paintRectPixels(printer_->resolution()).width() * kTwipsPerInch / printer_->resolution();
}

double WindowPrinter::ScaleHeight() const
{
    return printer_->pageLayout().paintRectPixels(printer_->resolution()).height() * kTwipsPerInch / printer_->resolution();
}

void WindowPrinter::NewPage()
{
    if (!begin()) return;
    if (!printer_->newPage()) {
        error_ = QStringLiteral("A new page could not be started.");
        return;
    }
    ++page_;
    CurrentX = 0;
    CurrentY = 0;
}

bool WindowPrinter::EndDoc()
{
    if (!error_.isEmpty()) return false;
    if (ended_) return true;
    if (!begin()) return false;   // an empty document still makes its page
    ended_ = true;
    if (!painter_->end()) {
        error_ = QStringLiteral("The print could not be finished.");
        return false;
    }
    if (!printer_->outputFileName().isEmpty()) files::SetOwnerOnly(printer_->outputFileName());
    return true;
}

} // namespace printers
