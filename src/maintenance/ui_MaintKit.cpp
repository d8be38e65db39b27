/*
 * Moves progress bars during long steps and builds the folder-picking window layout. MoveBar keeps
 * the value within the bar's range, shows the bar and calls Repaint, which runs pending events at
 * most every 40 ms and leaves clicks and keys queued. BarProgress wraps one bar in start, step and
 * finish callbacks. FolderWindow places a FolderChooser's drive and folder lists with a label, the
 * action button and Cancel, and sends the action button to act().
 */
#include "maintenance/ui_MaintKit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>

namespace maintui {

void Repaint()
{
    // One timer for every caller; it is invalid until the first call, so the first Repaint always
    // paints.
    static QElapsedTimer last;
    // A call within 40 ms of the last paint returns at once, so a loop calling this for every row
    // costs little.
    if (last.isValid() && last.elapsed() < 40) return;
    last.restart();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MoveBar(QProgressBar* bar, int value, int maximum)
{
    if (!bar) return;
    // A maximum below 1 is raised to 1: with both ends at 0 Qt would show a busy indicator instead
    // of an empty bar.
    if (bar->maximum() != std::max(1, maximum)) bar->setMaximum(std::max(1, maximum));
    // A value past the end is held at the end, e.g. 120 of 100 shows 100.
    bar->setValue(std::min(value, bar->maximum()));
    if (!bar->isVisible()) bar->show();
    Repaint();
}

yearend::Progress BarProgress(QProgressBar* bar)
{
    yearend::Progress p;
    // The lambdas keep the raw pointer, so the bar must outlive the returned Progress.
    p.start = [bar](int maximum) {
        bar->setValue(0);
        MoveBar(bar, 0, maximum);
    };
    // A step keeps whatever maximum start set.
    p.step = [bar](int value) { MoveBar(bar, value, bar->maximum()); };
    p.finish = [bar] { bar->hide(); };
    return p;
}

} // namespace maintui

#include "platform/ui/FolderChooser.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>

namespace maintui {

FolderWindow::FolderWindow(const char* name, const char* caption, const char* label, const char* action)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromLatin1(caption));
    kit::Place(this, 2500, 800, 5400, 5100);
    kit::SetFixedBorder(this);
    Label1 = Make<QLabel>(this, "Label1", 120, 150, 5100, 285);
    Label1->setText(QString::fromLatin1(label));
    Folders = new kit::FolderChooser(this);
    Drive1 = Folders->Drive1;
    Dir1 = Folders->Dir1;
    kit::Place(Drive1, 120, 500, 5100, 330);
    kit::Place(Dir1, 120, 930, 5100, 2700);
    kit::Place(Folders->chkHidden, 120, 3690, 5100, 285);
    lblFolder = Make<QLabel>(this, "lblFolder", 120, 4020, 5100, 285);
    lblFolder->setTextFormat(Qt::PlainText);
    auto showFolder = [this](const QString& f) {
        // The path is cut in the middle to the label's current width; the tooltip keeps it whole.
        lblFolder->setText(lblFolder->fontMetrics().elidedText(QDir::toNativeSeparators(f), Qt::ElideMiddle, lblFolder->width()));
        lblFolder->setToolTip(QDir::toNativeSeparators(f));
    };
    connect(Folders, &kit::FolderChooser::FolderChanged, this, showFolder);
    Label1->setBuddy(Drive1);
    cmdBackUp = Make<QPushButton>(this, "cmdBackUp", 2770, 4520, 1150, 400);
    cmdBackUp->setText(QString::fromLatin1(action));
    cmdCancel = Make<QPushButton>(this, "cmdCancel", 4070, 4520, 1150, 400);
    cmdCancel->setText(QStringLiteral("&Cancel"));
    kit::SetCausesValidation(cmdCancel, false);
    connect(cmdBackUp, &QPushButton::clicked, this, [this] { act(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    // Escape acts only while focus is inside this window, and clicks Cancel so it takes the same
    // path as a mouse click.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, cmdCancel, &QPushButton::click);
    kit::InstallFormKeys(this);
    Folders->SetFolder(QDir::homePath());
    // The starting folder is shown directly rather than through a FolderChanged signal.
    showFolder(Folders->Folder());
}

QString FolderWindow::Folder() const { return Folders->Folder(); }

} // namespace maintui
