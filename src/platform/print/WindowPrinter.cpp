/*
 * Draws window-mode prints either on the system's default printer or into a PDF written through a
 * files::OwnFile, converting twip positions and sizes to device pixels at the device's resolution.
 * Painting starts lazily: every drawing call goes through begin(), which opens the file, starts
 * the QPainter and sets the page count to 1. The first failure is kept in error_, and from then on
 * begin() returns false, so later calls draw nothing. EndDoc ends the painter and, for a PDF,
 * commits the file. The destructor ends an active painter but drops the OwnFile without committing
 * it.
 */
#include "platform/print/WindowPrinter.h"

#include "platform/files/SafeFiles.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace printers {

namespace {
// Factor between twips and inches for every conversion here: at 1200 dots per inch, 1440 twips are
// 1200 pixels.
constexpr double kTwipsPerInch = 1440.0;
}

WindowPrinter::WindowPrinter()
    : printer_(std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution))
{
    device_ = printer_.get();
    // The QPrinter is still built from the null printer info; the message set here makes begin()
    // refuse, so nothing is ever drawn on it.
    if (QPrinterInfo::defaultPrinter().isNull()) error_ = QStringLiteral("No default printer is installed.");
}

WindowPrinter::WindowPrinter(const QString& pdfPath)
    : pdfPath_(pdfPath), file_(std::make_unique<files::OwnFile>(pdfPath))
{
    // The writer draws into a file of the program's own making, renamed
    // over the name when the document ends.
    pdf_ = std::make_unique<QPdfWriter>(file_.get());
    // 1200 dots per inch, so one twip is 1200/1440, about 0.83 pixel, in the PDF.
    pdf_->setResolution(1200);
    pdf_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    device_ = pdf_.get();
}

WindowPrinter::~WindowPrinter()
{
    if (painter_ && painter_->isActive()) painter_->end();
    painter_.reset();
    pdf_.reset();
    file_.reset();   // a document not ended: its file is not put in place
}

bool WindowPrinter::begin()
{
    // Once ended, no painter is started again: a second document needs a new object.
    if (!error_.isEmpty() || ended_) return false;
    // A painter already running is reused, so only the first drawing call opens the file and
    // starts the device.
    if (painter_) return true;
    if (file_) {
        // A link standing at the name is refused with a message; one made
        // later is replaced when the file is put in place.
        if (files::IsLink(pdfPath_)) {
            error_ = QStringLiteral("The file %1 cannot be written: it is a link to another file.").arg(QDir::toNativeSeparators(pdfPath_));
            return false;
        }
        if (!file_->open()) {
            error_ = QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(pdfPath_), file_->errorString());
            return false;
        }
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(device_)) {
        error_ = file_ ? QStringLiteral("The file %1 cannot be written.").arg(QDir::toNativeSeparators(pdfPath_))
                       : QStringLiteral("The printer %1 cannot be started.").arg(printer_->printerName());
        painter_.reset();
        // Dropping the half-made file means nothing replaces the name after a failed start.
        if (file_) file_->cancelWriting();
        return false;
    }
    page_ = 1;
    return true;
}

// printer_ is null exactly when the object was made for a PDF path, so pdf_ is set then.
int WindowPrinter::resolution() const { return printer_ ? printer_->resolution() : pdf_->resolution(); }

QFont WindowPrinter::font() const
{
    QFont f(FontName);
    // A FontSize of zero or below falls back to 10 points.
    f.setPointSizeF(FontSize > 0 ? FontSize : 10);
    f.setBold(FontBold);
    return f;
}

double WindowPrinter::px(double twips) const
{
    return twips * resolution() / kTwipsPerInch;
}

void WindowPrinter::PrintOn(const QString& text)
{
    if (!begin()) return;
    const QFont f = font();
    painter_->setFont(f);
    const QFontMetricsF m(f, device_);
    painter_->setPen(Qt::black);
    // drawText places the baseline at the given point; adding the ascent puts the top of the text
    // at CurrentY.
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
    const QFontMetricsF m(font(), device_);
    // Device pixels back to twips: 600 pixels at 1200 dpi are 720 twips.
    return m.horizontalAdvance(text) * kTwipsPerInch / resolution();
}

double WindowPrinter::TextHeight(const QString& text) const
{
    const QFontMetricsF m(font(), device_);
    // The line count is the number of newlines plus one: "a\nb" is two lines high, and an empty
    // text is one.
    const int lines = std::max<int>(1, static_cast<int>(text.count(QLatin1Char('\n'))) + 1);
    return m.height() * lines * kTwipsPerInch / resolution();
}

double WindowPrinter::ScaleWidth() const
{
    // The paint rectangle excludes the layout's margins; with the PDF's zero margins it is the
    // whole A4 width.
    return device_->pageLayout().paintRectPixels(resolution()).width() * kTwipsPerInch / resolution();
}

double WindowPrinter::ScaleHeight() const
{
    return device_->pageLayout().paintRectPixels(resolution()).height() * kTwipsPerInch / resolution();
}

void WindowPrinter::NewPage()
{
    if (!begin()) return;
    // On failure the page number and positions stay unchanged, and the error makes every later
    // call do nothing.
    if (!device_->newPage()) {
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
    // Marked ended before the painter is ended, so a failed end is not tried a second time.
    ended_ = true;
    if (!painter_->end()) {
        error_ = QStringLiteral("The print could not be finished.");
        if (file_) file_->cancelWriting();
        return false;
    }
    // Only the commit puts the PDF at its name; a failure here leaves any earlier file of the name
    // in place.
    if (file_ && !file_->commit()) {
        error_ = QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(pdfPath_), file_->errorString());
        return false;
    }
    return true;
}

} // namespace printers
