#include "platform/ui/Kit.h"

#include "platform/db/Connection.h"
#include "platform/ui/Views.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QScrollBar>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>
#include <cmath>

namespace kit {

// ---------------------------------------------------------------- twips

int Tw(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }
int ToTwips(int pixels) { return pixels * 15; }

void Place(QWidget* w, int leftTw, int topTw, int widthTw, int heightTw)
{
    w->setGeometry(Tw(leftTw), Tw(topTw), Tw(widthTw), Tw(heightTw));
}

// ---------------------------------------------------------------- names, tags, item data

QString ArrayName(const QString& name, int index)
{
    return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

void Name(QWidget* w, const QString& name, int index)
{
    w->setObjectName(index < 0 ? name : ArrayName(name, index));
}

QWidget* Find(const QWidget* form, const QString& name, int index)
{
    if (!form) return nullptr;
    const QString n = index < 0 ? name : ArrayName(name, index);
    if (form->objectName() == n) return const_cast<QWidget*>(form);
    return form->findChild<QWidget*>(n);
}

void SetTag(QObject* w, const QString& tag) { w->setProperty("tag", tag); }
QString Tag(const QObject* w) { return w ? w->property("tag").toString() : QString(); }

void SetItemData(QComboBox* cbo, int index, long long data)
{
    cbo->setItemData(index, QVariant::fromValue<qlonglong>(data), Qt::UserRole);
}

long long ItemData(const QComboBox* cbo, int index)
{
    return cbo->itemData(index, Qt::UserRole).toLongLong();
}

void AddItem(QComboBox* cbo, const QString& text, long long data)
{
    cbo->addItem(text, QVariant::fromValue<qlonglong>(data));
}

// ---------------------------------------------------------------- keys, focus and validation

namespace {

const char* kFormProp = "orveldFormKeys";
const char* kCausesProp = "causesValidation";
const char* kRefocusProp = "kitRefocus";   // set while a refused validation gives the focus back
const char* kKeepSelProp = "kitKeepSelection";   // the box's text is not selected when it gets the focus

// Handlers kept as children of the widget they belong to, so they go with it.
class PreviewHolder : public QObject {
public:
    PreviewHolder(QObject* owner, std::function<bool(QKeyEvent*)> f) : QObject(owner), fn(std::move(f)) {}
    std::function<bool(QKeyEvent*)> fn;
};

class ValidateHolder : public QObject {
public:
    ValidateHolder(QObject* owner, std::function<bool()> f) : QObject(owner), fn(std::move(f)) {}
    std::function<bool()> fn;
};

template <class H> H* holderOf(const QObject* o)
{
    for (QObject* c : o->children())
        if (auto* h = dynamic_cast<H*>(c)) return h;
    return nullptr;
}

// A box that takes numbers: its digits are 0 to 9 only (SetNumeric), or
// while numeric() says so (a grid's cell editor, SetNumericCell).
const char* kNumericProp = "kitNumeric";
class NumericCellHolder : public QObject {
public:
    NumericCellHolder(QObject* owner, std::function<bool()> f) : QObject(owner), fn(std::move(f)) {}
    std::function<bool()> fn;
};

bool takesNumbers(const QWidget* w)
{
    if (w->property(kNumericProp).toBool()) return true;
    const auto* h = holderOf<NumericCellHolder>(w);
    return h && h->fn && h->fn();
}

bool asciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// A decimal digit of another script (Devanagari, Gujarati, Arabic-Indic, full width ...).
bool otherDigit(QChar c) { return c.unicode() >= 128 && c.category() == QChar::Number_DecimalDigit; }
bool hasOtherDigit(const QString& t)
{
    for (QChar c : t)
        if (otherDigit(c)) return true;
    return false;
}

// Text put into a numeric box some other way than by a key (pasted,
// dropped): its other scripts' digits become 0 to 9, the cursor kept.
void keepAsciiDigits(QLineEdit* box, const QString& text)
{
    const QString ascii = kit::AsciiDigits(text);
    if (ascii == text) return;
    const int cursor = box->cursorPosition();
    box->setText(ascii);
    box->setCursorPosition(cursor);
}

// The window (form) that installed the form keys and holds w; nullptr when
// w lies in no such window (popups and other windows stop the search).
QWidget* formOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (p->property(kFormProp).toBool()) return p;
        if (p->isWindow()) return nullptr;
    }
    return nullptr;
}

// The control a focus widget belongs to: the inner line edit of a date or
// spin box or of an editable combo stands for the box itself.
QWidget* controlOf(QWidget* w)
{
    if (!w) return nullptr;
    QWidget* c = w;
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)) c = p;
    return c;
}

bool insideComposite(QWidget* w, QWidget* stop)
{
    for (QWidget* p = w->parentWidget(); p && p != stop; p = p->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)) return true;
    return false;
}

bool isTabStop(QWidget* w, QWidget* scope)
{
    if (!scope->isAncestorOf(w)) return false;
    if (!w->isVisible() || !w->isEnabled()) return false;
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) return false;
    return !insideComposite(w, scope);
}

bool isEnterKey(const QKeyEvent* ke)
{
    if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter) return false;
    const auto mods = ke->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return mods == Qt::NoModifier;
}

void selectAll(QWidget* w)
{
    if (w->property(kKeepSelProp).toBool()) return;
    if (auto* le = qobject_cast<QLineEdit*>(w)) le->selectAll();
    else if (auto* sb = qobject_cast<QAbstractSpinBox*>(w)) sb->selectAll();
    else if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->lineEdit()) cb->lineEdit()->selectAll();
    else if (auto* pt = qobject_cast<QPlainTextEdit*>(w)) pt->selectAll();
    else if (auto* te = qobject_cast<QTextEdit*>(w)) te->selectAll();
}

// Alt and a letter or digit, nothing else: the key of an access key.
int accessKeyOf(const QKeyEvent* ke)
{
    const auto mods = ke->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::AltModifier) return 0;
    const int k = ke->key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
    return 0;
}

// The kit window whose access keys apply while w has the focus: the window
// holding w, or, when the focus rests on the main window itself, its active
// child window.
QWidget* accessKeyForm(QWidget* w)
{
    if (QWidget* f = formOf(w)) return f;
    QMdiArea* area = MdiArea();
    if (!area || w->window() != area->window()) return nullptr;
    QMdiSubWindow* sub = area->activeSubWindow();
    QWidget* child = sub ? sub->widget() : nullptr;
    return child && child->property(kFormProp).toBool() ? child : nullptr;
}

// The enabled, visible buttons and buddied labels of form whose access key is key.
QList<QWidget*> accessKeyTargets(QWidget* form, int key)
{
    QList<QWidget*> out;
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key)));
    for (QWidget* c : form->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(form) || !c->isEnabled() || formOf(c) != form) continue;
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(c); l && l->buddy() && l->buddy()->isEnabled() && l->buddy()->isVisibleTo(form))
            text = l->text();
        if (!text.isEmpty() && QKeySequence::mnemonic(text) == wanted) out << c;
    }
    return out;
}

void actOnAccessKey(const QList<QWidget*>& targets)
{
    QWidget* focus = QApplication::focusWidget();
    if (targets.size() > 1) {
        // Several controls share the key: each press moves to the next one.
        int at = -1;
        for (int i = 0; i < targets.size(); ++i) {
            QWidget* t = targets[i];
            QWidget* real = qobject_cast<QLabel*>(t) ? static_cast<QLabel*>(t)->buddy() : t;
            if (focus && (focus == real || real->isAncestorOf(focus))) at = i;
        }
        QWidget* next = targets[(at + 1) % targets.size()];
        if (auto* l = qobject_cast<QLabel*>(next)) next = l->buddy();
        next->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    QWidget* t = targets.front();
    if (auto* l = qobject_cast<QLabel*>(t)) {
        l->buddy()->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    auto* b = static_cast<QAbstractButton*>(t);
    QPointer<QAbstractButton> guard = b;
    // (Option buttons of one group take Tab in turn: any focus policy counts.)
    if (b->focusPolicy() != Qt::NoFocus) {
        b->setFocus(Qt::ShortcutFocusReason);
        // The box left refused to let the focus go: the button is not pressed.
        if (!guard || QApplication::focusWidget() != b) return;
    }
    b->click();
}

// One application-wide filter serves every window that installed the form
// keys; it looks only at events of those windows' descendants, so controls
// added later are served as well.
// The window system's time of the last key pressed (0 before any, or for
// keys the program made itself).
quint64 lastKeyTypedAt = 0;

class KitFilter : public QObject {
public:
    static KitFilter* instance()
    {
        static QPointer<KitFilter> f;
        if (!f) {
            f = new KitFilter(qApp);
            qApp->installEventFilter(f);
            QObject::connect(qApp, &QApplication::focusChanged, f, [](QWidget* o, QWidget* n) { f->focusChanged(o, n); });
        }
        return f;
    }

    explicit KitFilter(QObject* parent) : QObject(parent) {}

    std::function<void()> altAlone;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        trackAltAlone(ev);
        if (ev->type() == QEvent::KeyPress) lastKeyTypedAt = static_cast<QKeyEvent*>(ev)->timestamp();
        switch (ev->type()) {
        case QEvent::ShortcutOverride: {
            keyEv_ = nullptr;
            keyAt_ = nullptr;
            // An access key of the window with the focus wins over the
            // shortcuts of the main window (its menu bar): the key then
            // comes as a key press, handled below.
            auto* ke = static_cast<QKeyEvent*>(ev);
            // Ctrl+F4 closes the active child window of the work area.
            if (ke->key() == Qt::Key_F4 && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier && obj->isWidgetType()) {
                QMdiArea* area = MdiArea();
                if (area && static_cast<QWidget*>(obj)->window() == area->window() && area->activeSubWindow()) {
                    QPointer<QMdiSubWindow> sub = area->activeSubWindow();
                    QTimer::singleShot(0, area, [sub] {
                        if (sub) sub->close();
                    });
                    ke->accept();
                    return true;
                }
            }
            const int key = accessKeyOf(ke);
            if (!key || !obj->isWidgetType()) return false;
            QWidget* form = accessKeyForm(static_cast<QWidget*>(obj));
            if (!form || accessKeyTargets(form, key).isEmpty()) return false;
            ke->accept();
            return true;
        }
        case QEvent::KeyRelease:
            keyEv_ = nullptr;
            keyAt_ = nullptr;
            return false;
        case QEvent::KeyPress:
            if (!obj->isWidgetType()) return false;
            return keyPress(static_cast<QWidget*>(obj), static_cast<QKeyEvent*>(ev));
        case QEvent::Show:
            // A modal window waits for a person: no write lock may be held
            // meanwhile (message boxes are the save's own error reports).
            if (obj->isWidgetType()) {
                auto* w = static_cast<QWidget*>(obj);
                if (w->isWindow() && w->isModal() && !qobject_cast<QMessageBox*>(w))
                    db::CheckNoWriteTransaction(w->objectName());
                if (w->isWindow() && w->windowType() == Qt::Popup)
                    if (auto* cbo = qobject_cast<QComboBox*>(w->parentWidget())) fitListWidth(w, cbo);
            }
            return false;
        case QEvent::FocusIn:
            // A text box of a kit window (not a date's or a number's inner
            // box) that a click gave the focus to.
            if (auto* box = qobject_cast<QLineEdit*>(obj);
                box && static_cast<QFocusEvent*>(ev)->reason() == Qt::MouseFocusReason &&
                !qobject_cast<QAbstractSpinBox*>(box->parentWidget()) && formOf(box))
                clicked_ = box;
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            if (blocked_ && obj->isWidgetType()) {
                auto* w = static_cast<QWidget*>(obj);
                if (w == blocked_ || blocked_->isAncestorOf(w)) {
                    if (ev->type() == QEvent::MouseButtonRelease) blocked_ = nullptr;
                    return true;
                }
            }
            return clickIntoBox(obj, ev);
        default:
            return false;
        }
    }

private:
    // A combo's open list shows every item whole: it is made as wide as
    // its widest item and its scroll bar need (the list a box lays over a
    // narrow grid cell would cut "Excise Sales Invoice" in the middle),
    // as far as the screen allows.
    static void fitListWidth(QWidget* popup, QComboBox* cbo)
    {
        QAbstractItemView* view = cbo->view();
        if (!view || !view->model()) return;
        int needed = view->sizeHintForColumn(cbo->modelColumn());
        if (needed <= 0) return;
        needed += 2 * view->frameWidth() + (popup->width() - view->width());
        if (view->verticalScrollBar() && cbo->count() > cbo->maxVisibleItems())
            needed += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        if (popup->width() >= needed) return;
        QRect r = popup->geometry();
        r.setWidth(needed);
        if (const QScreen* screen = popup->screen()) {
            const QRect room = screen->availableGeometry();
            if (r.width() > room.width()) r.setWidth(room.width());
            if (r.right() > room.right()) r.moveRight(room.right());
        }
        popup->setGeometry(r);
    }

    // Alt alone: pressed, then released with no other key or click between.
    void trackAltAlone(QEvent* ev)
    {
        switch (ev->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            if (static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Alt) {
                if (ev->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(ev)->isAutoRepeat()) altArmed_ = true;
            } else {
                altArmed_ = false;
            }
            break;
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Alt && altArmed_) {
                altArmed_ = false;
                if (altAlone) {
                    auto fn = altAlone;
                    QTimer::singleShot(0, this, fn);
                }
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::ApplicationDeactivate:
            altArmed_ = false;
            break;
        default:
            break;
        }
    }

    bool altArmed_ = false;

    // A text box of a kit window entered by a click selects its whole text,
    // as one entered by Tab does (a box that filled itself as the focus came,
    // such as a proposed number, is typed over); a click in the box that
    // already has the focus, or a drag, places the cursor or selects as usual.
    bool clickIntoBox(QObject* obj, QEvent* ev)
    {
        // (The window system's window sees the release before the widget.)
        if (ev->type() != QEvent::MouseButtonRelease || !obj->isWidgetType()) return false;
        auto* box = qobject_cast<QLineEdit*>(obj);
        const bool ours = box && box == clicked_;
        clicked_ = nullptr;
        if (!ours) return false;
        // The box ends its click first (a click that took the focus inside
        // the selection made at focus-in would otherwise clear it).
        box->event(ev);
        if (box->hasFocus() && !box->hasSelectedText()) box->selectAll();
        return true;
    }

    QPointer<QLineEdit> clicked_;

    bool keyPress(QWidget* w, QKeyEvent* ke)
    {
        // The same key event climbs from the focus widget to its parents
        // while they ignore it; each step comes through here.
        const bool propagated = ke == keyEv_ && keyAt_ && keyAt_ != w && w->isAncestorOf(keyAt_);
        keyEv_ = ke;
        keyAt_ = w;

        if (propagated) {
            // Enter that the control let through: at its window it moves the focus.
            if (pending_ && isEnterKey(ke) && w == formOf(pending_)) {
                QPointer<QWidget> from = pending_;
                pending_ = nullptr;
                FocusNext(from);
                return true;
            }
            return false;
        }

        pending_ = nullptr;
        // A digit of another script typed into a box (or onto a grid's
        // cell) that takes numbers comes in as the digit 0 to 9 it stands
        // for: the window (its key preview) and the box see that key in
        // its place.
        if (hasOtherDigit(ke->text()) && takesNumbers(w)) {
            const QString text = kit::AsciiDigits(ke->text());
            const int key = text.size() == 1 ? Qt::Key_0 + (text.at(0).unicode() - '0') : ke->key();
            QKeyEvent ascii(QEvent::KeyPress, key, ke->modifiers(), text, ke->isAutoRepeat(), static_cast<quint16>(ke->count()));
            ascii.setTimestamp(ke->timestamp());
            keyEv_ = nullptr;
            keyAt_ = nullptr;
            QCoreApplication::sendEvent(w, &ascii);
            keyEv_ = nullptr;
            keyAt_ = nullptr;
            return true;
        }
        if (const int key = accessKeyOf(ke)) {
            if (QWidget* form = accessKeyForm(w)) {
                const QList<QWidget*> targets = accessKeyTargets(form, key);
                if (!targets.isEmpty()) {
                    actOnAccessKey(targets);
                    return true;
                }
            }
        }
        // A date being typed into a date box is taken before the window
        // sees the Enter or Tab that ends it; one that is no date keeps the
        // focus in the box (after its beep) and the key goes no further.
        if (isEnterKey(ke) || ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab)
            if (auto* date = qobject_cast<DateBox*>(controlOf(w)); date && date->IsTyping() && !date->FinishTyping()) return true;
        // Key preview: the nearest window holding a handler sees the key first.
        for (QWidget* p = w; p; p = p->parentWidget()) {
            if (auto* h = holderOf<PreviewHolder>(p)) {
                if (h->fn && h->fn(ke)) return true;
                break;
            }
            if (p->isWindow()) break;
        }
        if (!isEnterKey(ke)) return false;
        QWidget* form = formOf(w);
        if (!form || w == form) return false;
        // Enter on a button presses it, as on the original's buttons.
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) {
            auto* b = static_cast<QAbstractButton*>(w);
            if (b->isEnabled()) b->click();
            return true;
        }
        QWidget* ctl = controlOf(w);
        if (Tag(ctl) == QLatin1String("NOENTER") || Tag(w) == QLatin1String("NOENTER")) return false;
        // The original's combo boxes never add the typed text as an item.
        if (auto* cbo = qobject_cast<QComboBox*>(ctl); cbo && cbo->isEditable()) cbo->setInsertPolicy(QComboBox::NoInsert);
        // The control still receives Enter; if it lets the key through, the
        // focus moves on when the key reaches the window.
        pending_ = ctl;
        return false;
    }

    void focusChanged(QWidget* old, QWidget* now)
    {
        if (inValidate_) return;
        blocked_ = nullptr;
        if (old && now && validate(old, now)) return;
        if (now && formOf(now)) selectAll(controlOf(now));
    }

    // Runs the validate handler of the control the focus left; true when it
    // refused and the focus went back.
    bool validate(QWidget* old, QWidget* now)
    {
        QWidget* ctl = nullptr;
        ValidateHolder* h = nullptr;
        for (QWidget* p = old; p; p = p->parentWidget()) {
            if ((h = holderOf<ValidateHolder>(p))) { ctl = p; break; }
            if (p->isWindow()) break;
        }
        if (!ctl || !h->fn) return false;
        if (ctl == now || ctl->isAncestorOf(now)) return false;
        // Only moves within the same window validate.
        QWidget* form = formOf(ctl);
        if (form ? formOf(now) != form : now->window() != ctl->window()) return false;
        QWidget* target = controlOf(now);
        if (target->property(kCausesProp).isValid() && !target->property(kCausesProp).toBool()) return false;

        QPointer<QWidget> guardCtl = ctl;
        QPointer<QWidget> guardTarget = target;
        bool ok = true;
        inValidate_ = true;
        try {
            ok = h->fn();
        } catch (...) {
            inValidate_ = false;
            throw;
        }
        if (!ok && guardCtl) {
            // The focus stays where it was: a list does not drop down again.
            guardCtl->setProperty(kRefocusProp, true);
            guardCtl->setFocus(Qt::OtherFocusReason);
            if (guardCtl) guardCtl->setProperty(kRefocusProp, QVariant());
            blocked_ = guardTarget;
        }
        inValidate_ = false;
        if (!ok && guardCtl) {
            selectAll(controlOf(guardCtl));
            // Other receivers of this same focus change (a work-area frame
            // among them) still see the move that was refused, and while the
            // message box had the window deactivated they may send the focus
            // on from there. Once they are done, the focus is put back.
            QTimer::singleShot(0, guardCtl.data(), [this, guardCtl] { refocus(guardCtl); });
        }
        return !ok;
    }

    // Gives the focus back to ctl, whose window moved it elsewhere after a
    // refused validation (no validation runs for that move).
    void refocus(QWidget* ctl)
    {
        if (!ctl->isVisible() || !ctl->isEnabled()) return;
        QWidget* now = ctl->window()->focusWidget();
        if (!now || now == ctl || ctl->isAncestorOf(now)) return;
        inValidate_ = true;
        ctl->setProperty(kRefocusProp, true);
        ctl->setFocus(Qt::OtherFocusReason);
        ctl->setProperty(kRefocusProp, QVariant());
        inValidate_ = false;
        selectAll(controlOf(ctl));
    }

    QEvent* keyEv_ = nullptr;
    QPointer<QWidget> keyAt_;
    QPointer<QWidget> pending_;
    QPointer<QWidget> blocked_;
    bool inValidate_ = false;
};

// Typed-key filters of single boxes.
class CharFilter : public QObject {
public:
    enum Mode { Numeric, NumericNoPoint, Figure, NoApostrophe };
    CharFilter(QLineEdit* box, Mode m) : QObject(box), mode_(m) {}

    static bool allowed(QChar c, Mode m)
    {
        switch (m) {
        case Numeric: return asciiDigit(c) || c == QLatin1Char('.');
        case NumericNoPoint: return asciiDigit(c);
        case Figure: return c >= QLatin1Char('+') && c <= QLatin1Char('9');
        case NoApostrophe: return c != QLatin1Char('\'');
        }
        return true;
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() != QEvent::KeyPress) return false;
        auto* ke = static_cast<QKeyEvent*>(ev);
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString t = ke->text();
        if (t.isEmpty()) return false;
        for (QChar c : t) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) continue;   // BackSpace, Enter, control keys
            if (c.category() == QChar::Other_Control) continue;
            if (!allowed(c, mode_)) return true;
            if (c == QLatin1Char('.') && mode_ != Figure) {
                // One decimal point: a second one is dropped (one typed over
                // the selection replaces what is selected).
                auto* box = qobject_cast<QLineEdit*>(obj);
                QString kept = box ? box->text() : QString();
                if (box && box->hasSelectedText()) kept.remove(box->selectionStart(), box->selectedText().size());
                if (kept.contains(QLatin1Char('.'))) return true;
            }
        }
        return false;
    }

private:
    Mode mode_;
};

void ensureFilter() { KitFilter::instance(); }

} // namespace

void InstallFormKeys(QWidget* form)
{
    form->setProperty(kFormProp, true);
    ensureFilter();
}

void KeepSelectionOnFocus(QWidget* box) { box->setProperty(kKeepSelProp, true); }

QString AsciiDigits(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (otherDigit(c) && c.digitValue() >= 0) c = QChar(u'0' + c.digitValue());
    return out;
}

namespace {
// A box whose typed keys go through a CharFilter of mode; pasted or
// otherwise edited text keeps only the characters a key could type, other
// scripts' digits taken as the digits 0 to 9 (and one decimal point at
// most in a numeric box).
void filterChars(QLineEdit* box, CharFilter::Mode mode)
{
    box->setProperty(kNumericProp, true);
    ensureFilter();
    box->installEventFilter(new CharFilter(box, mode));
    const bool onePoint = mode != CharFilter::Figure;
    QObject::connect(box, &QLineEdit::textEdited, box, [box, mode, onePoint](const QString& edited) {
        const QString text = AsciiDigits(edited);
        QString kept;
        int cursor = box->cursorPosition();
        bool point = false;
        for (int i = 0; i < text.size(); ++i) {
            const bool secondPoint = onePoint && text[i] == QLatin1Char('.') && point;
            if (CharFilter::allowed(text[i], mode) && !secondPoint) {
                kept += text[i];
                if (text[i] == QLatin1Char('.')) point = true;
            } else if (i < box->cursorPosition()) --cursor;
        }
        if (kept != edited) {
            box->setText(kept);
            box->setCursorPosition(std::max(0, std::min(cursor, static_cast<int>(kept.size()))));
        }
    });
}
} // namespace

void SetNumeric(QLineEdit* box, bool allowPoint)
{
    filterChars(box, allowPoint ? CharFilter::Numeric : CharFilter::NumericNoPoint);
}

void SetFigureChars(QLineEdit* box) { filterChars(box, CharFilter::Figure); }

void SetNumericCells(QWidget* grid, QLineEdit* editor, std::function<bool()> numeric)
{
    ensureFilter();
    if (grid) {
        if (auto* h = holderOf<NumericCellHolder>(grid)) h->fn = numeric;
        else new NumericCellHolder(grid, numeric);
    }
    if (auto* h = holderOf<NumericCellHolder>(editor)) {
        h->fn = std::move(numeric);
        return;
    }
    new NumericCellHolder(editor, std::move(numeric));
    QObject::connect(editor, &QLineEdit::textEdited, editor, [editor](const QString& text) {
        if (takesNumbers(editor)) keepAsciiDigits(editor, text);
    });
}

void DropApostrophe(QLineEdit* box)
{
    box->installEventFilter(new CharFilter(box, CharFilter::NoApostrophe));
}

namespace {
// Refuses keys (and, while draining, clicks) until the keyboard has been
// quiet for a pause long enough to have read the message. The pause is
// measured between the keys as they were typed (the window system's time of
// each key), not as the program gets to them: a program slowed by a loaded
// machine takes a burst of keys with gaps of its own, and none of them is a
// person's pause. Keys without that time (made by the program) are timed as
// they come.
class TypeAheadGuard : public QObject {
public:
    // Timed from the last key typed before the message (the one that
    // brought it up, for a save by its key).
    explicit TypeAheadGuard(QObject* owner) : QObject(owner), lastTypedAt_(lastKeyTypedAt) { quiet_.start(); }
    bool draining = true;
    int refused = 0;
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        const bool mouse = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick ||
                           e->type() == QEvent::MouseButtonRelease;
        const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease || e->type() == QEvent::ShortcutOverride;
        if (mouse) {
            if (!draining) return false;
            if (e->type() != QEvent::MouseButtonRelease) ++refused;
            return true;
        }
        if (!key || done_) return false;
        const quint64 typedAt = static_cast<QKeyEvent*>(e)->timestamp();
        const qint64 quiet = typedAt && lastTypedAt_ ? static_cast<qint64>(typedAt - lastTypedAt_) : quiet_.elapsed();
        if (!draining && quiet >= kPauseMs) {
            if (e->type() == QEvent::KeyRelease) return false;   // the end of a key held through the pause
            done_ = true;   // a pause: what comes now answers the message
            return false;
        }
        if (e->type() == QEvent::KeyPress) {
            quiet_.restart();
            if (typedAt) lastTypedAt_ = typedAt;
            if (refused++ == 0 && !draining) QApplication::beep();
        }
        return true;
    }
private:
    static constexpr int kPauseMs = 300;
    QElapsedTimer quiet_;
    quint64 lastTypedAt_;
    bool done_ = false;
};
} // namespace

void RefuseTypedAhead(QWidget* message)
{
    auto* guard = new TypeAheadGuard(message);
    // Seen before every other filter: the last one installed sees first.
    qApp->installEventFilter(guard);
    for (int i = 0; i < 2; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    guard->draining = false;
    if (guard->refused > 0) QApplication::beep();
    guard->refused = guard->refused > 0 ? 1 : 0;
}

void SetAltAloneHandler(std::function<void()> handler) { KitFilter::instance()->altAlone = std::move(handler); }

void SetKeyPreview(QWidget* form, std::function<bool(QKeyEvent*)> handler)
{
    if (auto* h = holderOf<PreviewHolder>(form)) h->fn = std::move(handler);
    else new PreviewHolder(form, std::move(handler));
    ensureFilter();
}

void FocusNext(QWidget* from, bool backwards)
{
    if (!from) return;
    QWidget* start = controlOf(from);
    QWidget* scope = formOf(start);
    if (!scope) scope = start->window();
    QWidget* w = start;
    for (int guard = 0; guard < 100000; ++guard) {
        w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == start || w == from) return;
        if (!isTabStop(w, scope)) continue;
        // Moved by a key as Tab moves it: the control shows that it holds
        // the focus (a button its focus frame, which Enter then presses).
        w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        w->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return;
    }
}

namespace {
class DropDown : public QObject {
public:
    DropDown(QComboBox* c, std::function<void()> chosen)
        : QObject(c), combo_(c), view_(c->view()), viewport_(view_->viewport()), chosen_(std::move(chosen))
    {
        view_->installEventFilter(this);
        viewport_->installEventFilter(this);
        c->installEventFilter(this);
        QObject::connect(c, &QComboBox::activated, this, [this] {
            if (!choosing_) return;
            choosing_ = false;
            // Chosen from the open list: on to the next box, as Enter would.
            QPointer<QComboBox> cc = combo_;
            QTimer::singleShot(0, combo_, [cc, this] {
                if (!cc || !cc->isVisible() || cc->window()->focusWidget() != cc) return;
                if (chosen_) chosen_();
                else FocusNext(cc);
            });
        });
    }

    void setChosen(std::function<void()> f) { chosen_ = std::move(f); }

    // An editable box with its list open: what is typed goes on into its
    // text, and the list follows to the first item that begins so. Enter
    // with a text no item begins with closes the list and reaches the box
    // as Enter, for the window to take the text as typed.
    bool typedIntoText(QKeyEvent* ke)
    {
        QLineEdit* edit = combo_->lineEdit();
        const QString text = ke->text();
        const bool printable = text.size() == 1 && text.at(0).isPrint();
        if (printable || ke->key() == Qt::Key_Backspace) {
            QKeyEvent copy(QEvent::KeyPress, ke->key(), ke->modifiers(), text);
            QCoreApplication::sendEvent(edit, &copy);
            const int i = combo_->findText(edit->text(), Qt::MatchStartsWith);
            view_->setCurrentIndex(i >= 0 ? combo_->model()->index(i, combo_->modelColumn()) : QModelIndex());
            moved_ = true;
            return true;
        }
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        if (!enter || view_->currentIndex().isValid()) return false;
        combo_->hidePopup();
        QPointer<QLineEdit> target = edit;
        QTimer::singleShot(0, edit, [target] {
            if (!target || !target->isVisible()) return;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(target, &press);
        });
        return true;
    }

    // A list box without text: the name typed, open or not, stands on the
    // first item that begins so. The search is this visit's own (the list's
    // built-in one would lead with the last visit's keys when a burst brings
    // them within its pause).
    bool searchTyped(QKeyEvent* ke)
    {
        const QString text = ke->text();
        if (text.size() != 1 || !text.at(0).isPrint() || (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        if (!typedAt_.isValid() || typedAt_.elapsed() > QApplication::keyboardInputInterval()) typed_.clear();
        typedAt_.start();
        typed_ += text;
        const int i = combo_->findText(typed_, Qt::MatchStartsWith);
        if (i >= 0) {
            if (view_->isVisible()) {
                view_->setCurrentIndex(combo_->model()->index(i, combo_->modelColumn()));
                moved_ = true;
            } else {
                combo_->setCurrentIndex(i);
            }
        }
        return true;
    }

    // The open list keeps neither Tab nor Escape: Tab (or Shift+Tab) takes
    // the item the list stands on, as Enter does, and moves on (an editable
    // box standing on no item keeps its typed text); Escape closes the list
    // alone, keeping the value, and never reaches the window (its Close).
    bool leaveKey(QEvent* e)
    {
        auto* ke = static_cast<QKeyEvent*>(e);
        const int k = ke->key();
        if (k != Qt::Key_Escape && k != Qt::Key_Tab && k != Qt::Key_Backtab) return false;
        if (e->type() == QEvent::ShortcutOverride) {
            ke->accept();
            return true;
        }
        if (k == Qt::Key_Escape) {
            combo_->hidePopup();
            return true;
        }
        // The item the person moved to in the list (by key or by typing),
        // or the one the box held: a list opened on an empty box and left
        // untouched chooses nothing (the view stands on its first item by
        // itself when it takes the focus).
        const QModelIndex at = view_->currentIndex();
        choosing_ = false;
        combo_->hidePopup();
        if (at.isValid() && (moved_ || combo_->currentIndex() >= 0)) combo_->setCurrentIndex(at.row());
        const bool backwards = k == Qt::Key_Backtab || (ke->modifiers() & Qt::ShiftModifier);
        QPointer<QComboBox> cc = combo_;
        QTimer::singleShot(0, combo_, [cc, backwards] {
            if (cc && cc->isVisible() && cc->window()->focusWidget() == cc) FocusNext(cc, backwards);
        });
        return true;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == view_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) && view_->isVisible() && leaveKey(e))
            return true;
        if (o == combo_ && e->type() == QEvent::FocusIn) {
            typed_.clear();   // a visit to the box starts a search of its own
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            // Back from its own list, clicked (the click opens it), or its
            // window activated again: the list stays closed.
            const bool refused = combo_->property(kRefocusProp).toBool();
            if (!refused && (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason ||
                             r == Qt::OtherFocusReason)) {
                QPointer<QComboBox> c = combo_;
                QTimer::singleShot(0, combo_, [c] {
                    if (c && c->hasFocus() && c->isEnabled() && c->isVisible() && c->count() > 0 && !c->view()->isVisible())
                        c->showPopup();
                });
            }
        } else if ((o == view_ || o == combo_) && e->type() == QEvent::KeyPress && !combo_->lineEdit() &&
                   searchTyped(static_cast<QKeyEvent*>(e))) {
            return true;
        } else if (o == view_ && e->type() == QEvent::KeyPress && combo_->lineEdit() && typedIntoText(static_cast<QKeyEvent*>(e))) {
            choosing_ = false;   // nothing was chosen from the list
            return true;
        } else if (o == view_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            choosing_ = k == Qt::Key_Return || k == Qt::Key_Enter;
            if (e->type() == QEvent::KeyPress &&
                (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_Home || k == Qt::Key_End))
                moved_ = true;
        } else if (o == viewport_ && e->type() == QEvent::MouseButtonRelease) {
            choosing_ = true;
        } else if (o == view_ && e->type() == QEvent::Show) {
            choosing_ = false;
            moved_ = false;
            // Text typed before the list opened (the key that opened a
            // grid's list box) chooses as if typed into the open list.
            if (QLineEdit* edit = combo_->lineEdit(); edit && !edit->text().isEmpty()) {
                const int i = combo_->findText(edit->text(), Qt::MatchStartsWith);
                view_->setCurrentIndex(i >= 0 ? combo_->model()->index(i, combo_->modelColumn()) : QModelIndex());
                moved_ = i >= 0;
            }
        }
        return false;
    }

private:
    QComboBox* combo_;
    QAbstractItemView* view_;
    QObject* viewport_;
    std::function<void()> chosen_;
    bool choosing_ = false;
    bool moved_ = false;   // the person moved in the open list (a key, a typed name)
    QString typed_;
    QElapsedTimer typedAt_;
};
} // namespace

void DropDownOnFocus(QComboBox* combo, std::function<void()> chosen)
{
    for (QObject* c : combo->children())
        if (auto* d = dynamic_cast<DropDown*>(c)) {
            if (chosen) d->setChosen(std::move(chosen));
            return;
        }
    new DropDown(combo, std::move(chosen));
}

void OnValidate(QWidget* ctl, std::function<bool()> handler)
{
    if (auto* h = holderOf<ValidateHolder>(ctl)) h->fn = std::move(handler);
    else new ValidateHolder(ctl, std::move(handler));
    ensureFilter();
}

void SetCausesValidation(QWidget* ctl, bool causes)
{
    ctl->setProperty(kCausesProp, causes);
}

} // namespace kit
