/*
 * Shows a report's laid-out pages one at a time and lets the user page through, zoom, print or
 * export them. ReportPreview owns the pages and every button and the zoom combo go through
 * ShowPage or SetZoom, which keep current_ and zoom_ in range and then call refresh. refresh
 * updates the page label, enables the buttons and hands PageView a pointer into pages_ with a
 * scale, and PageView paints that page with a PagePainter. Print and Export each run over all of
 * pages_ with the writers from PagePainter.h and PdfFile.h.
 */
#include "platform/reportui/ReportPreview.h"

#include "platform/msg/MsgBox.h"
#include "platform/report/OutputFile.h"
#include "platform/report/ReportControl.h"
#include "platform/ui/Kit.h"
#include "platform/reportui/PagePainter.h"
#include "platform/reportui/PdfFile.h"
#include "platform/files/SafeFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace reportui {

// Paints the one page it is given and sizes itself to it, so the scroll area can scroll over the
// whole page; it holds a pointer into the preview's pages_, not a copy.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("pageView")); }
    void SetPage(const report::Page* page, double pxPerMm)
    {
        page_ = page;
        pxPerMm_ = pxPerMm;
        // The int cast drops the fraction, so one pixel is added to keep the far edge: an A4 width
        // of 210 mm at 100% is 210 × 3.7795 = 793.7 px, giving 794.
        if (page_) setFixedSize(static_cast<int>(page_->sizeMm.width() * pxPerMm_) + 1, static_cast<int>(page_->sizeMm.height() * pxPerMm_) + 1);
        update();
    }
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!page_) return;
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        painter_.Paint(p, *page_, pxPerMm_);
    }
private:
    const report::Page* page_ = nullptr;
    double pxPerMm_ = 4;
    PagePainter painter_;
};

ReportPreview::ReportPreview(std::vector<report::Page> pages, const QString& title, QWidget* parent)
    : QWidget(parent), pages_(std::move(pages))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title);
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto button = [&](const char* name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    first_ = button("cmdFirst", QStringLiteral("|<"), QStringLiteral("First page"));
    prev_ = button("cmdPrev", QStringLiteral("<"), QStringLiteral("Previous page"));
    lblPage_ = new QLabel(this);
    lblPage_->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(lblPage_);
    next_ = button("cmdNext", QStringLiteral(">"), QStringLiteral("Next page"));
    last_ = button("cmdLast", QStringLiteral(">|"), QStringLiteral("Last page"));
    cboZoom_ = new QComboBox(this);
    cboZoom_->setObjectName(QStringLiteral("cboZoom"));
    // Each item carries its zoom as data, 125 becoming 1.25, which the currentIndexChanged handler
    // below passes to SetZoom.
    for (int z : {50, 75, 100, 125, 150, 200}) cboZoom_->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Index 2 is 100%, matching zoom_'s start of 1.0; it is set before the signal is connected, so
    // SetZoom is not called here.
    cboZoom_->setCurrentIndex(2);
    bar->addWidget(cboZoom_);
    QPushButton* print = button("cmdPrint", QStringLiteral("&Print"), QStringLiteral("Print the report"));
    QPushButton* exp = button("cmdExport", QStringLiteral("&Export"), QStringLiteral("Write the report to a file"));
    QPushButton* close = button("cmdClose", QStringLiteral("&Close"), QStringLiteral("Close the preview"));
    bar->addStretch(1);
    outer->addLayout(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    view_ = new PageView(scroll_);
    scroll_->setWidget(view_);
    outer->addWidget(scroll_, 1);

    connect(first_, &QPushButton::clicked, this, [this] { ShowPage(1); });
    // No bounds check is needed here: ShowPage clamps, so Previous on page 1 stays on page 1.
    connect(prev_, &QPushButton::clicked, this, [this] { ShowPage(CurrentPage() - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { ShowPage(CurrentPage() + 1); });
    connect(last_, &QPushButton::clicked, this, [this] { ShowPage(PageCount()); });
    connect(cboZoom_, &QComboBox::currentIndexChanged, this, [this](int i) { SetZoom(cboZoom_->itemData(i).toDouble()); });
    connect(print, &QPushButton::clicked, this, &ReportPreview::Print);
    connect(exp, &QPushButton::clicked, this, &ReportPreview::Export);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Its own keys: Escape closes it, Alt and a button's letter press the
    // button; the page takes the keyboard (arrows and page keys scroll).
    kit::InstallFormKeys(this);
    kit::SetKeyPreview(this, [this](QKeyEvent* e) {
        // Only a bare Escape is taken; any other key returns false.
        if (e->key() != Qt::Key_Escape || e->modifiers() != Qt::NoModifier) return false;
        QWidget::close();
        return true;
    });
    scroll_->setFocusPolicy(Qt::StrongFocus);
    // The focus goes to the scroll area, so the arrow and page keys scroll the page.
    setFocusProxy(scroll_);
    resize(900, 700);
    refresh();
}

void ReportPreview::ShowPage(int number)
{
    // The std::max keeps the upper bound at least 1 for an empty report, where current_ becomes 0.
    // With 3 pages, ShowPage(0) gives current_ 0 and ShowPage(9) gives current_ 2.
    current_ = std::clamp(number, 1, std::max(1, PageCount())) - 1;
    refresh();
}

void ReportPreview::SetZoom(double zoom)
{
    zoom_ = std::clamp(zoom, 0.25, 4.0);
    // findData needs an exact match, so a zoom that no item holds, such as 0.3, leaves the combo
    // on its old item; the blocker stops setCurrentIndex from calling SetZoom again.
    const int i = cboZoom_->findData(zoom_);
    if (i >= 0 && i != cboZoom_->currentIndex()) {
        const QSignalBlocker block(cboZoom_);
        cboZoom_->setCurrentIndex(i);
    }
    refresh();
}

void ReportPreview::refresh()
{
    const int n = PageCount();
    // An empty report reads "Page 0 of 0" with all four buttons disabled.
    lblPage_->setText(QStringLiteral("Page %1 of %2").arg(n ? current_ + 1 : 0).arg(n));
    first_->setEnabled(current_ > 0);
    prev_->setEnabled(current_ > 0);
    next_->setEnabled(current_ + 1 < n);
    last_->setEnabled(current_ + 1 < n);
    // 100% shows a millimetre as it is on a 96 dpi screen.
    view_->SetPage(n ? &pages_[static_cast<size_t>(current_)] : nullptr, 96.0 / 25.4 * zoom_);
}

void ReportPreview::Export()
{
    const QString name = InputBox(QStringLiteral("File name:"), QStringLiteral("Export report"));
    // A blank name cancels without a message.
    if (name.trimmed().isEmpty()) return;
    const report::OutputFile file = report::ResolveOutputFile(report::OutputFolder(), name, report::FilePdf);
    const QString path = file.path;
    // An empty path means the name was refused; file.error says why.
    if (path.isEmpty()) {
        MsgBox(file.error, vb::Information, QStringLiteral("Validation message"));
        return;
    }
    if (!files::MakeOwnFolder(QFileInfo(path).absolutePath())) {
        MsgBox(QStringLiteral("The output folder %1 cannot be made.").arg(QFileInfo(path).absolutePath()), vb::Critical,
               QStringLiteral("Critical message"));
        return;
    }
    if (QFileInfo::exists(path)) {
        // QChar(13) breaks the line in the message; DefaultButton2 makes No the default answer.
        const int a = MsgBox(QStringLiteral("The file ") + QFileInfo(path).fileName() + QStringLiteral(" already exists.") + QChar(13) +
                                 QStringLiteral("Do you want to replace it?"),
                             vb::YesNo | vb::Question | vb::DefaultButton2, QStringLiteral("Confirmation question."));
        if (a != vb::Yes) return;
    }
    QString error;
    // All pages are first turned into text, then written in one write. A failed open leaves the
    // message OpenForWriting set, and commit runs only after a good write.
    if (file.type == report::FileText) {
        report::TextPageWriter w;
        for (const report::Page& p : pages_) w.Add(p);
        files::OwnFile f(path);
        if (!report::OpenForWriting(f, &error)) {
        } else if (f.write(w.Text().toLocal8Bit()) < 0 || !f.commit()) {
            error = f.errorString();
        }
    } else {
        PdfFile fast(path, windowTitle());
        for (const report::Page& p : pages_) fast.Add(p);
        // Once a page has a character outside Windows ANSI, that page and every later Add are
        // refused, and nothing is finished.
        if (!fast.needsUnicode()) {
            if (!fast.Finish()) error = fast.error();
        } else {
            // The partly written fast file is cancelled before PdfPageWriter opens the same path.
            fast.Discard();
            PdfPageWriter w(path, windowTitle());
            for (const report::Page& p : pages_) w.Add(p);
            if (!w.Finish()) error = w.error();
        }
    }
    if (!error.isEmpty()) MsgBox(error, vb::Critical, QStringLiteral("Critical message"));
    else report::ReportFileWritten(path);
}

void ReportPreview::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, this);
    dlg.setWindowTitle(QStringLiteral("Print"));
    if (dlg.exec() != QDialog::Accepted) return;
    // The writer prints on the dialog's printer, which outlives it because it was declared first;
    // only Finish's error is shown.
    PrinterPageWriter w(&printer);
    for (const report::Page& p : pages_) w.Add(p);
    if (!w.Finish()) MsgBox(w.error(), vb::Critical, QStringLiteral("Critical message"));
}

} // namespace reportui
