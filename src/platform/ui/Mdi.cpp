#include "platform/ui/Kit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

namespace kit {
namespace {
QPointer<QMdiArea> g_area;
const char* kChildProp = "orveldChild";
const char* kDesignProp = "orveldDesign";
const char* kFixedProp = "orveldFixedBorder";

// The frame of a kit window in the work area. Closing the frame closes the
// window (which may refuse); closing the window, by its own Close button,
// Escape or a direct close(), also removes the frame.
class ChildFrame : public QMdiSubWindow {
public:
    explicit ChildFrame(QWidget* window)
    {
        setAttribute(Qt::WA_DeleteOnClose, true);
        setWidget(window);
        window->installEventFilter(this);
        QObject::connect(window, &QObject::destroyed, this, [this] {
            if (!closing_) close();
        });
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // A maximised window (a report preview) that closes hands the
        // maximised state to the window activated next; the others keep
        // the size they had.
        QList<QPointer<QMdiSubWindow>> normal;
        if (isMaximized() && mdiArea())
            for (QMdiSubWindow* s : mdiArea()->subWindowList())
                if (s != this && !s->isMaximized() && !s->isMinimized()) normal << s;
        closing_ = true;
        QMdiSubWindow::closeEvent(e);
        closing_ = false;
        if (e->isAccepted() && !normal.isEmpty()) {
            auto restore = [normal] {
                for (const QPointer<QMdiSubWindow>& s : normal)
                    if (s && s->isMaximized()) s->showNormal();
            };
            restore();
            QTimer::singleShot(0, mdiArea(), restore);
        }
    }

    void changeEvent(QEvent* e) override
    {
        QMdiSubWindow::changeEvent(e);
        // A window with a fixed border is never maximised.
        if (e->type() == QEvent::WindowStateChange && isMaximized() && widget() && widget()->property(kFixedProp).toBool())
            QTimer::singleShot(0, this, [this] { showNormal(); });
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == widget() && !closing_) {
            // The window closes by itself: once it has accepted (it hides),
            // the frame goes with it.
            if (e->type() == QEvent::Close) windowClosing_ = true;
            else if (e->type() == QEvent::Hide && windowClosing_) {
                windowClosing_ = false;
                close();
            } else if (e->type() == QEvent::Show) windowClosing_ = false;
        }
        return QMdiSubWindow::eventFilter(o, e);
    }

private:
    bool closing_ = false;
    bool windowClosing_ = false;
};

// The first control of a window that takes the focus by Tab.
QWidget* firstTabStop(QWidget* window)
{
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!window->isAncestorOf(w)) continue;
        if (w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) return w;
    }
    return nullptr;
}
} // namespace

void SetMdiArea(QMdiArea* area) { g_area = area; }
QMdiArea* MdiArea() { return g_area; }

void SetFixedBorder(QWidget* window)
{
    window->setProperty(kFixedProp, true);
    window->setFixedSize(window->size());
}

QRect DesignRect(const QWidget* window)
{
    const QVariant v = window->property(kDesignProp);
    return v.isValid() ? v.toRect() : QRect(window->pos(), window->size());
}

QWidget* ShowChild(QWidget* window)
{
    window->setProperty(kChildProp, true);
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    // The place and size the window was laid out at (its design, from twips).
    if (!window->property(kDesignProp).isValid()) window->setProperty(kDesignProp, QRect(window->pos(), window->size()));
    if (g_area) {
        QMdiSubWindow* sub = nullptr;
        for (QMdiSubWindow* s : g_area->subWindowList())
            if (s->widget() == window) sub = s;
        if (!sub) {
            const QRect design = DesignRect(window);
            // A window placed control by control has no size of its own to
            // offer the frame: its design is its smallest size.
            if (!window->layout() && window->minimumSize().isNull()) window->setMinimumSize(design.size());
            window->resize(design.size());
            auto* frame = new ChildFrame(window);
            if (window->property(kFixedProp).toBool())
                frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                      Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
            sub = g_area->addSubWindow(frame);
            sub->show();
            if (sub->layout()) sub->layout()->activate();
            const QSize border = (sub->size() - window->size()).expandedTo(QSize(0, 0));
            sub->resize(design.size() + border);
            if (window->property(kFixedProp).toBool()) sub->setFixedSize(sub->size());
            if (sub->layout()) sub->layout()->activate();
            // At its designed place, kept inside the work area where it fits
            // (a window designed at no place of its own is placed by the area
            // or by its frame helper).
            const QSize room = g_area->viewport()->size();
            QPoint at = design.topLeft().isNull() ? sub->pos() : design.topLeft();
            if (room.width() > 0 && room.height() > 0) {
                at.setX(std::max(0, std::min(at.x(), room.width() - sub->width())));
                at.setY(std::max(0, std::min(at.y(), room.height() - sub->height())));
            }
            sub->move(at);
        }
        // Shown again (a drill-down to a window already open), it comes
        // back whole and in front, also from an icon.
        if (sub->isMinimized()) sub->showNormal();
        sub->show();
        window->show();
        sub->raise();
        g_area->setActiveSubWindow(sub);
    } else {
        window->show();
        window->raise();
        window->activateWindow();
    }
    // The window takes the keyboard: the focus goes into it, to the control
    // the window chose, else to its first control.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !(focus == window || window->isAncestorOf(focus))) {
        QWidget* want = window->focusWidget();
        if (!want || want == window || !want->isEnabled() || !want->isVisibleTo(window)) want = firstTabStop(window);
        if (want) want->setFocus(Qt::ActiveWindowFocusReason);
    }
    return window;
}

void PlaceOver(QWidget* dialog, const QWidget* over)
{
    if (!over || !over->isVisible()) return;
    const QRect frame = dialog->frameGeometry();
    QRect want(QPoint(0, 0), frame.size());
    want.moveCenter(over->mapToGlobal(over->rect().center()));
    if (const QScreen* screen = over->screen()) {
        const QRect room = screen->availableGeometry();
        want.moveLeft(std::max(room.left(), std::min(want.left(), room.right() + 1 - want.width())));
        want.moveTop(std::max(room.top(), std::min(want.top(), room.bottom() + 1 - want.height())));
    }
    // move() places the frame's top left corner.
    dialog->move(want.topLeft());
}

QList<QWidget*> OpenChildren()
{
    QList<QWidget*> out;
    if (g_area) {
        for (QMdiSubWindow* s : g_area->subWindowList())
            if (s->widget() && !s->isHidden()) out << s->widget();
        return out;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->property(kChildProp).toBool() && w->isVisible()) out << w;
    return out;
}

} // namespace kit
