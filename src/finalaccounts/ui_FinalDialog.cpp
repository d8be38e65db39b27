/*
 * Lays out the shared final-accounts dialog from an Options record and provides the helpers a
 * derived Ok calls. The constructor places every widget in twips and leaves the optional widgets
 * out (picMsg, DTPToDt, optPreview) or hides them (the detail box, the page row). It moves the two
 * frames below the optional rows and syncs the enabled state before connecting any signals.
 * destinationChanged and modeChanged enable the print-mode and page-size controls only where they
 * apply. A build calls ProgressSink, then EndProgress, and an output calls PageNumberMissing,
 * FilePath, WriteText or CompanyFormulas. ShiftLower lets a subclass open room for its own rows
 * after construction.
 */
#include "finalaccounts/ui_FinalDialog.h"

#include "common/Dates.h"
#include "common/mdlRptFun.h"
#include "common/TextLayout.h"
#include "finalaccounts/FinalText.h"
#include "platform/db/Schema.h"
#include "platform/msg/MsgBox.h"
#include "platform/print/Printers.h"
#include "platform/report/Formula.h"
#include "platform/report/OutputFile.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "platform/context/WorkContext.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTextEdit>

namespace {

// Names the widget through kit::Name and returns it, so creating and naming fit in one assignment.
template <class W> W* named(W* w, const char* name)
{
    kit::Name(w, QString::fromLatin1(name));
    return w;
}

} // namespace

FinalDialog::FinalDialog(const Options& o, QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(o.name));
    setWindowTitle(QString::fromLatin1(o.caption));
    kit::Place(this, o.leftTw, o.topTw, o.widthTw, o.heightTw);

    // y is the top of the next row in twips. The date row takes 450, and the detail row takes 360
    // when it is shown.
    int y = 120;
    auto* lblFr = new QLabel(o.toDate ? QStringLiteral("From Date") : QStringLiteral("As On Date"), this);
    kit::Place(lblFr, 120, y + 40, 1300, 285);
    DTPFrDt = named(new DateBox(this), "DTPFrDt");
    kit::Place(DTPFrDt, 1500, y, 1700, 330);
    if (o.toDate) {
        auto* lblTo = new QLabel(QStringLiteral("To Date"), this);
        kit::Place(lblTo, 3400, y + 40, 900, 285);
        DTPToDt = named(new DateBox(this), "DTPToDt");
        kit::Place(DTPToDt, 4300, y, 1700, 330);
    }
    y += 450;
    // A dialog with no detail caption still gets a hidden, unchecked chkDet, so chkDet is never
    // null.
    if (o.detailCaption) {
        chkDet = named(new QCheckBox(QString::fromLatin1(o.detailCaption), this), "chkDet");
        kit::Place(chkDet, 120, y, 2000, 285);
        y += 360;
    } else {
        chkDet = named(new QCheckBox(QStringLiteral("With detail"), this), "chkDet");
        chkDet->hide();
    }
    // extraTop_ is where the frames will start: 570 without the detail row and 930 with it.
    extraTop_ = y;

    auto* dest = named(new QGroupBox(QStringLiteral("Destination"), this), "Frame1");
    // The frame is placed at y 0 for now and moved down to extraTop_ once all the rows are known.
    // It is 2100 twips tall with the preview option and 1800 without it.
    kit::Place(dest, 120, 0, 2700, o.preview ? 2100 : 1800);
    optScreen = named(new QRadioButton(QStringLiteral("&Screen"), dest), "optScreen");
    kit::Place(optScreen, 120, 280, 2400, 285);
    optPrinter = named(new QRadioButton(QString::fromLatin1(o.printerCaption), dest), "optPrinter");
    kit::Place(optPrinter, 120, 580, 2400, 285);
    // With preview the File row sits at 1180 instead of 880, and the file name row sits 300 below
    // it.
    int dy = 880;
    if (o.preview) {
        optPreview = named(new QRadioButton(QStringLiteral("&Print Preview"), dest), "optPreview");
        kit::Place(optPreview, 120, dy, 2400, 285);
        dy += 300;
    }
    optFile = named(new QRadioButton(QStringLiteral("&File"), dest), "optFile");
    kit::Place(optFile, 120, dy, 2400, 285);
    auto* lblFile = new QLabel(QStringLiteral("File Name"), dest);
    kit::Place(lblFile, 120, dy + 330, 900, 285);
    txtFileName = named(new QLineEdit(dest), "txtFileName");
    kit::Place(txtFileName, 1000, dy + 300, 1600, 330);

    frPrMode = named(new QGroupBox(QStringLiteral("Print Mode"), this), "frPrMode");
    kit::Place(frPrMode, 2940, 0, 3040, o.preview ? 2100 : 1800);
    optTextMode = named(new QRadioButton(QStringLiteral("Text Mode"), frPrMode), "optTextMode");
    kit::Place(optTextMode, 100, 280, 1290, 285);
    optWinMode = named(new QRadioButton(QStringLiteral("Window Mode"), frPrMode), "optWinMode");
    kit::Place(optWinMode, 1390, 280, 1640, 285);
    Frame2 = named(new QGroupBox(QStringLiteral("Setting"), frPrMode), "Frame2");
    kit::Place(Frame2, 120, 600, 2660, 1100);
    OptA4 = named(new QRadioButton(QStringLiteral("A4 Size"), Frame2), "OptA4");
    kit::Place(OptA4, 100, 260, 1200, 285);
    Opt12 = named(new QRadioButton(QStringLiteral("12 inch"), Frame2), "Opt12");
    kit::Place(Opt12, 1350, 260, 1200, 285);
    chSelPg = named(new QCheckBox(QStringLiteral("Selected Pages"), Frame2), "chSelPg");
    kit::Place(chSelPg, 100, 560, 2400, 285);
    Label3 = named(new QLabel(QStringLiteral("From Page No. "), Frame2), "Label3");
    kit::Place(Label3, 100, 820, 1380, 240);
    txtPgNo = named(new QLineEdit(Frame2), "txtPgNo");
    kit::Place(txtPgNo, 1500, 780, 700, 300);
    kit::SetNumeric(txtPgNo, false);
    // The page widgets are hidden but still created and left unchecked, so StartPage returns 1 and
    // PageNumberMissing returns false for such dialogs.
    if (!o.selectedPages) {
        chSelPg->hide();
        Label3->hide();
        txtPgNo->hide();
    }
    // Page sizes and the text-mode choice form their own button groups.
    auto* modeGroup = new QButtonGroup(this);
    modeGroup->addButton(optTextMode);
    modeGroup->addButton(optWinMode);
    auto* sizeGroup = new QButtonGroup(this);
    sizeGroup->addButton(OptA4);
    sizeGroup->addButton(Opt12);

    pg = named(new QProgressBar(this), "pg");
    pg->hide();
    // picMsg exists only with stepMessages and stays null otherwise; MessageSink, the layout and
    // ShiftLower all check for that.
    if (o.stepMessages) {
        picMsg = named(new QTextEdit(this), "picMsg");
        picMsg->setReadOnly(true);
        picMsg->setFocusPolicy(Qt::NoFocus);
    }
    cmdOk = named(new QPushButton(QStringLiteral("&Ok"), this), "cmdOk");
    cmdClose = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");
    kit::SetCausesValidation(cmdClose, false);

    // Lay the lower part out below the optional rows.
    const int top = extraTop_;
    // The frames keep their x and take the y of the first free row, converted from twips with
    // kit::Tw.
    dest->move(dest->x(), kit::Tw(top));
    frPrMode->move(frPrMode->x(), kit::Tw(top));
    // Without detail or preview: top 570, frameBottom 2370, below 2490. The buttons go at 2490,
    // and below becomes 2990, giving a height of Tw(3050).
    const int frameBottom = top + (o.preview ? 2100 : 1800);
    int below = frameBottom + 120;
    if (picMsg) {
        kit::Place(picMsg, 120, below, 3400, 700);
        kit::Place(pg, 120, below + 760, 3400, 250);
        kit::Place(cmdOk, 3700, below + 200, 1000, 400);
        kit::Place(cmdClose, 4800, below + 200, 1000, 400);
        below += 1100;
    } else {
        kit::Place(pg, 120, below + 60, 3400, 250);
        kit::Place(cmdOk, 3700, below, 1000, 400);
        kit::Place(cmdClose, 4800, below, 1000, 400);
        below += 500;
    }
    setMinimumHeight(kit::Tw(below + 60));
    // The width is at least Tw(6060), even when Options asked for less.
    resize(std::max(width(), kit::Tw(6060)), kit::Tw(below + 60));

    // The defaults are set before any signal is connected, so the handlers are called by hand to
    // match the enabled state to the defaults.
    optScreen->setChecked(true);
    optTextMode->setChecked(true);
    OptA4->setChecked(true);
    destinationChanged();
    modeChanged();

    // toggled fires for the button turning off as well as the one turning on; acting only on "on"
    // runs destinationChanged once per switch.
    for (QRadioButton* b : {optScreen, optPrinter, optFile})
        connect(b, &QRadioButton::toggled, this, [this](bool on) { if (on) destinationChanged(); });
    if (optPreview) connect(optPreview, &QRadioButton::toggled, this, [](bool) {});
    connect(optTextMode, &QRadioButton::toggled, this, [this](bool) { modeChanged(); });
    // Unchecking also clears the page number, so checking the box again without typing a number
    // triggers PageNumberMissing.
    connect(chSelPg, &QCheckBox::toggled, this, [this](bool on) {
        txtPgNo->setEnabled(on);
        if (!on) txtPgNo->clear();
    });
    connect(cmdOk, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Escape anywhere inside the dialog clicks Close, so it follows the same close path as the
    // button.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, cmdClose, &QPushButton::click);
    kit::InstallFormKeys(this);

    // This comes last in the constructor, and derived member initializers run after this body, so
    // they see the open work connection.
    cnDatWk = db::OpenDatabase(Ctx().strDataWorkDb, db::DbKind::DataWork);
}

void FinalDialog::destinationChanged()
{
    // Disabling frPrMode also greys Frame2 inside it. When the printer is chosen, modeChanged
    // narrows the size choice to text mode again.
    const bool printer = optPrinter->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{frPrMode, optTextMode, optWinMode, OptA4, Opt12, chSelPg})
        w->setEnabled(printer);
    if (printer) modeChanged();
    txtFileName->setEnabled(optFile->isChecked());
    txtPgNo->setEnabled(printer && chSelPg->isChecked());
}

void FinalDialog::modeChanged()
{
    // The page size applies only to text printing, so it is enabled only when both the printer and
    // text mode are chosen.
    const bool text = optTextMode->isChecked() && optPrinter->isChecked();
    Frame2->setEnabled(text);
    OptA4->setEnabled(text);
    Opt12->setEnabled(text);
}

finalacc::Books FinalDialog::CurrentBooks() const
{
    const WorkContext& c = Ctx();
    // The fields come from the shared WorkContext in this order: the master and transaction
    // connections, NewId, OldId, OldFrDt and OldToDt.
    return {*c.cnMst, *c.cnTrn, c.NewId, c.OldId, c.OldFrDt, c.OldToDt};
}

// The bar is shown now and hidden by EndProgress. The callback keeps the maximum at least 1 and
// the value no higher; for example, (5, 0) gives maximum 1 and value 1.
finalacc::Progress FinalDialog::ProgressSink()
{
    pg->show();
    return [this](int value, int maximum) {
        pg->setMaximum(std::max(1, maximum));
        pg->setValue(std::min(value, std::max(1, maximum)));
        // Events are processed so the bar repaints during a long build, while user input stays
        // excluded so no click reaches the dialog mid-build.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

finalacc::StepMessage FinalDialog::MessageSink()
{
    return [this](const QString& text) {
        // Without picMsg the text is dropped, but events are still processed.
        if (picMsg) picMsg->append(text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

void FinalDialog::EndProgress() { pg->hide(); }

int FinalDialog::StartPage() const
{
    if (!chSelPg->isChecked()) return 1;
    // The text is parsed with db::Val and truncated to int; "3" gives 3, while 0 or a negative
    // number gives 1.
    const int n = static_cast<int>(db::Val(txtPgNo->text()));
    return n > 1 ? n : 1;
}

bool FinalDialog::PageNumberMissing()
{
    // Only a checked "Selected Pages" with an empty box counts as missing; any typed text passes
    // this check.
    if (!(chSelPg->isChecked() && txtPgNo->text().isEmpty())) return false;
    MsgBox(QStringLiteral("Enter Page No."), vb::Information);
    txtPgNo->setFocus();
    return true;
}

int FinalDialog::PageLength() const { return finalacc::PageLength(Opt12->isChecked()); }

QString FinalDialog::FilePath()
{
    if (txtFileName->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Please enter correct file name."), vb::Information, QStringLiteral("Validation message"));
        txtFileName->setFocus();
        return {};
    }
    // The File destination writes the text layout: a text file in the output folder.
    const report::OutputFile file = report::ResolveTextFile(Cr.EffectiveExportFolder(), txtFileName->text());
    if (file.path.isEmpty()) {
        MsgBox(file.error, vb::Information, QStringLiteral("Validation message"));
        txtFileName->setFocus();
    }
    return file.path;
}

bool FinalDialog::WriteText(const QString& path, const std::function<int(books::LineSink&)>& write, bool send)
{
    books::TextFileSink sink(path);
    if (!sink.isOpen()) {
        MsgBox(sink.errorString(), vb::Critical, QStringLiteral("Error"));
        return false;
    }
    // The writer returns the number of pages it wrote from the start page onward.
    const int pages = write(sink);
    if (!sink.Close()) {
        MsgBox(QStringLiteral("The file ") + path + QStringLiteral(" could not be written completely."), vb::Critical,
               QStringLiteral("Error"));
        return false;
    }
    // Zero pages with a start page above 1 means the start page is past the last page. The file
    // has already been written, but nothing is printed.
    if (pages == 0 && StartPage() > 1) {
        MsgBox(QStringLiteral("The report has no page ") + QString::number(StartPage()) + QStringLiteral("; nothing was printed."),
               vb::Information, QStringLiteral("Informative message"));
        return false;
    }
    if (!send) {
        report::ReportFileWritten(path);
        return true;
    }
    QString printer = GetPrinterName(Ctx().NewId);
    // A company with no text printer name set falls back to "LPT1".
    if (printer.trimmed().isEmpty()) printer = QStringLiteral("LPT1");
    return printers::SendRawPrint(path, sink.bytes(), printer);
}

void FinalDialog::FitOnLeave(DateBox* box)
{
    // The check always returns true, so leaving the box is never blocked. A date outside
    // OldFrDt..OldToDt is replaced by the one FitToFinYr returns, and setDate is called only when
    // the date actually changes.
    kit::OnValidate(box, [box] {
        const QDate d = FitToFinYr(Ctx().OldFrDt, Ctx().OldToDt, box->date());
        if (d != box->date()) box->setDate(d);
        return true;
    });
}

void FinalDialog::CompanyFormulas()
{
    const WorkContext& c = Ctx();
    Cr.Formulas(0) = QStringLiteral("CompName = ") + report::Quote(c.strCompName);
    // JoinParts joins the address lines with a space and the city and PIN with " - "; the
    // templates read these under fixed names.
    Cr.Formulas(1) = QStringLiteral("Address = ") + report::Quote(JoinParts({c.strCompAdd1, c.strCompAdd2}, QStringLiteral(" ")));
    Cr.Formulas(2) = QStringLiteral("City = ") + report::Quote(JoinParts({c.strCompCity, c.strCompPin}, QStringLiteral(" - ")));
}

void FinalDialog::ShiftLower(int twips)
{
    // The twips are converted once and applied to each widget. Frame1 is found by object name
    // because no member points to it, and a null picMsg is skipped.
    const int dy = kit::Tw(twips);
    for (QWidget* w : std::initializer_list<QWidget*>{findChild<QWidget*>(QStringLiteral("Frame1")), frPrMode, pg, picMsg, cmdOk, cmdClose})
        if (w) w->move(w->x(), w->y() + dy);
    // The minimum height grows by the same amount, and the window is resized to it so the moved
    // buttons stay visible.
    setMinimumHeight(minimumHeight() + dy);
    resize(width(), minimumHeight());
}
