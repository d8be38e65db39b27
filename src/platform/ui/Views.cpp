#include "platform/ui/Views.h"

#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QPointer>
#include <QValidator>

#include <algorithm>

DateBox::DateBox(QWidget* parent) : QDateEdit(QDate::currentDate(), parent)
{
    setLocale(QLocale(QLocale::English, QLocale::India));
    setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    setCalendarPopup(true);
    lineEdit()->installEventFilter(this);
}

bool DateBox::eventFilter(QObject* o, QEvent* e)
{
    // A click selects the whole date once it is over, as Tab does, also in
    // a box that has the focus already (a new voucher puts it in its date):
    // what is typed next is a whole date, never keys in the middle of the
    // old one. A drag still selects what it covers, a double click a part,
    // and while a date is being typed a click places the cursor in it.
    if (o == lineEdit() && e->type() == QEvent::MouseButtonRelease && (clickedIn_ || !typing_)) {
        clickedIn_ = false;
        lineEdit()->event(e);
        if (hasFocus() && !typing_ && !lineEdit()->hasSelectedText()) selectAll();
        return true;
    }
    return QDateEdit::eventFilter(o, e);
}

bool DateBox::focusNextPrevChild(bool next)
{
    // Tab takes a typed date first; one that is no date keeps the focus.
    if (typing_ && !FinishTyping()) return true;
    return QWidget::focusNextPrevChild(next);
}

namespace {
bool isDateChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char(' ');
}

// A typed year: four digits as they are, two digits in 1950-2049.
int typedYear(const QString& y)
{
    if (y.size() == 4) return y.toInt();
    if (y.size() == 2) {
        const int v = y.toInt();
        return v < 50 ? 2000 + v : 1900 + v;
    }
    return -1;
}

// A month typed as a number or as its English name (at least three letters).
int typedMonth(const QString& m)
{
    bool number = false;
    const int n = m.toInt(&number);
    if (number) return m.size() <= 2 ? n : -1;
    if (m.size() < 3) return -1;
    for (int i = 1; i <= 12; ++i)
        if (QLocale::c().monthName(i, QLocale::LongFormat).startsWith(m, Qt::CaseInsensitive)) return i;
    return -1;
}

bool allDigits(const QString& t)
{
    for (QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}
} // namespace

QDate DateBox::ParseTyped(const QString& text, const QDate& reference)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    const QDate ref = reference.isValid() ? reference : QDate::currentDate();
    int d = 0, m = ref.month(), y = ref.year();
    if (allDigits(t)) {
        switch (t.size()) {
        case 1:
        case 2: d = t.toInt(); break;
        case 4: d = t.left(2).toInt(); m = t.mid(2, 2).toInt(); break;
        case 6: d = t.left(2).toInt(); m = t.mid(2, 2).toInt(); y = typedYear(t.mid(4)); break;
        case 8: d = t.left(2).toInt(); m = t.mid(2, 2).toInt(); y = t.mid(4).toInt(); break;
        default: return {};
        }
        return QDate(y, m, d);
    }
    static const QRegularExpression seps(QStringLiteral("[-/. ]+"));
    const QStringList parts = t.split(seps, Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts.size() > 3) return {};
    if (parts[0].size() > 2 || !allDigits(parts[0])) return {};
    d = parts[0].toInt();
    m = typedMonth(parts[1]);
    if (parts.size() == 3) y = allDigits(parts[2]) ? typedYear(parts[2]) : -1;
    if (m < 1 || y < 1) return {};
    return QDate(y, m, d);
}

void DateBox::beginTyping(bool overPart)
{
    QLineEdit* le = lineEdit();
    // Typed where nothing is selected, the part at the cursor is replaced.
    if (overPart && !le->hasSelectedText()) setSelectedSection(currentSection());
    // While a date is typed the box holds free text: the box's own check of
    // every key is off and it does not follow the text.
    validator_ = le->validator();
    le->setValidator(nullptr);
    le->blockSignals(true);
    typing_ = true;
}

void DateBox::endTyping()
{
    QLineEdit* le = lineEdit();
    le->blockSignals(false);
    le->setValidator(validator_);
    typing_ = false;
}

void DateBox::StartTyping(const QString& text)
{
    if (!typing_) {
        lineEdit()->selectAll();
        beginTyping(true);
    }
    lineEdit()->insert(text);
}

bool DateBox::FinishTyping()
{
    if (!typing_) return true;
    const QString typed = lineEdit()->text().trimmed();
    const QDate d = ParseTyped(typed, date());
    endTyping();
    const bool ok = d.isValid() && d >= minimumDate() && d <= maximumDate();
    if (ok) setDate(d);
    // The box shows its date in its own form again.
    const QString shown = textFromDateTime(dateTime());
    if (lineEdit()->text() != shown) lineEdit()->setText(shown);
    selectAll();
    if (!ok) {
        // Said, never put back silently: the person sees which date stays.
        const QLocale c = QLocale::c();
        const QString fmt = QStringLiteral("dd-MM-yyyy");
        QString text = d.isValid() ? QStringLiteral("The date %1 is outside %2 to %3.")
                                         .arg(c.toString(d, fmt), c.toString(minimumDate(), fmt), c.toString(maximumDate(), fmt))
                                   : QStringLiteral("\"%1\" is not a date.").arg(typed);
        text += QLatin1Char('\n') + QStringLiteral("Type a date such as 31-03-2026, 31/03/2026 or 31032026; the box keeps %1.").arg(shown);
        MsgBox(text, vb::Exclamation, QStringLiteral("Validation message"));
    }
    return ok;
}

void DateBox::typeKey(QKeyEvent* e)
{
    if (isDateChar(e->text().at(0))) lineEdit()->event(e);
    else QApplication::beep();
    e->accept();
}

void DateBox::keyPressEvent(QKeyEvent* e)
{
    const auto mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QString t = e->text();
    const bool printable = mods == Qt::NoModifier && t.size() == 1 && t.at(0).isPrint();
    if (!typing_) {
        if (printable && isDateChar(t.at(0)) && !isReadOnly()) {
            beginTyping(true);
            typeKey(e);
            return;
        }
        // Deleting, cutting or pasting starts a typed date too: the box
        // never holds part of a date that leaving it would silently put back.
        if (!isReadOnly() && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete || e->matches(QKeySequence::Cut) ||
                              e->matches(QKeySequence::Paste))) {
            beginTyping(false);
            lineEdit()->event(e);
            return;
        }
        QDateEdit::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        // A modifier pressed on its own (Shift before a capital) is part of typing.
        e->accept();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        lineEdit()->event(e);
        return;
    case Qt::Key_Escape:
        // Escape drops what was typed.
        endTyping();
        lineEdit()->setText(textFromDateTime(dateTime()));
        selectAll();
        e->accept();
        return;
    default:
        if (printable) {
            typeKey(e);
            return;
        }
    }
    // Any other key (Enter, an arrow up or down, the list's key) takes the
    // typed date first.
    if (!FinishTyping()) {
        e->accept();
        return;
    }
    QDateEdit::keyPressEvent(e);
}

void DateBox::focusInEvent(QFocusEvent* e)
{
    QDateEdit::focusInEvent(e);
    // Reached by the keyboard or by a click, the whole date is selected,
    // ready to be typed over (a click's own press and release come next:
    // the selection is made again once they are over).
    switch (e->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        selectAll();
        break;
    case Qt::MouseFocusReason:
        clickedIn_ = true;
        selectAll();
        break;
    default:
        break;
    }
}

void DateBox::focusOutEvent(QFocusEvent* e)
{
    // Leaving the box for another control takes the date typed; one that is
    // no date is said and the focus comes back. A message or another window
    // taking the keyboard leaves the typing as it is.
    clickedIn_ = false;
    const Qt::FocusReason r = e->reason();
    if (typing_ && r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
        if (!isVisible()) {
            endTyping();
        } else if (!FinishTyping()) {
            QPointer<DateBox> self = this;
            QTimer::singleShot(0, this, [self] {
                if (self && self->isVisible() && self->isEnabled()) self->setFocus(Qt::OtherFocusReason);
            });
        }
    }
    QDateEdit::focusOutEvent(e);
}

void DateBox::fitDate()
{
    // The text field must hold the widest date of the format (the style's
    // size hint leaves out part of the drop-down button on some styles):
    // the box is the field's frame and button around that date.
    int widest = 0;
    const QFontMetrics fm = lineEdit()->fontMetrics();
    for (int m = 1; m <= 12; ++m)
        widest = std::max(widest, fm.horizontalAdvance(locale().toString(QDate(2028, m, 28), displayFormat())));
    const int probe = 1000;
    QRect field;
    if (calendarPopup()) {
        QStyleOptionComboBox opt;
        opt.initFrom(this);
        opt.editable = true;
        opt.rect = QRect(0, 0, probe, height());
        field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    } else {
        QStyleOptionSpinBox opt;
        initStyleOption(&opt);
        opt.rect = QRect(0, 0, probe, height());
        field = style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, this);
    }
    // The line edit's own margins and its cursor.
    int needed = probe - field.width() + widest + 2 * fm.horizontalAdvance(QLatin1Char(' '));
    if (const QWidget* p = parentWidget()) needed = std::min(needed, p->width() - x());
    if (width() >= needed) return;
    const QSize old = size();
    resize(needed, height());
    // The text field follows the new width at once (a resize made while the
    // box handles its own resize, or before it is shown, does not reach it).
    QResizeEvent grown(size(), old);
    QDateEdit::resizeEvent(&grown);
}

void DateBox::resizeEvent(QResizeEvent* e)
{
    QDateEdit::resizeEvent(e);
    fitDate();
}

void DateBox::showEvent(QShowEvent* e)
{
    QDateEdit::showEvent(e);
    fitDate();
}

namespace {
const int kKeyRole = Qt::UserRole;

QTreeWidgetItem* findKey(const QTreeWidget* tree, const QString& key)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        if ((*it)->data(0, kKeyRole).toString() == key) return *it;
    return nullptr;
}
} // namespace

// ---------------------------------------------------------------- ListView

ListView::ListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
}

void ListView::SetGridLines(bool on)
{
    // The selection keeps the system's colours, with or without the focus.
    setStyleSheet(on ? QStringLiteral("QTreeView::item { border-right: 1px solid palette(mid); border-bottom: 1px solid palette(mid); }"
                                      "QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }")
                     : QString());
}

bool ListView::SelectKey(const QString& key)
{
    QTreeWidgetItem* it = FindKey(key);
    if (!it) return false;
    setCurrentItem(it);
    scrollToItem(it);
    return true;
}

void ListView::SetHeaders(const QStringList& headings, const QList<int>& widthsTwips)
{
    setColumnCount(static_cast<int>(headings.size()));
    setHeaderLabels(headings);
    for (int i = 0; i < widthsTwips.size() && i < headings.size(); ++i) {
        if (widthsTwips[i] <= 0) setColumnHidden(i, true);
        else setColumnWidth(i, kit::Tw(widthsTwips[i]));
    }
}

QTreeWidgetItem* ListView::AddItem(const QStringList& texts, const QString& key)
{
    auto* it = new QTreeWidgetItem(this, texts);
    it->setData(0, kKeyRole, key);
    if (checkBoxes_) {
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, Qt::Unchecked);
    }
    return it;
}

QTreeWidgetItem* ListView::FindKey(const QString& key) const { return findKey(this, key); }
QString ListView::Key(const QTreeWidgetItem* item) { return item ? item->data(0, kKeyRole).toString() : QString(); }

QTreeWidgetItem* ListView::SelectedItem() const
{
    const auto sel = selectedItems();
    if (!sel.isEmpty()) return sel.first();
    return currentItem();
}

void ListView::SetCheckBoxes(bool on) { checkBoxes_ = on; }
bool ListView::IsChecked(const QTreeWidgetItem* item) { return item && item->checkState(0) == Qt::Checked; }

// ---------------------------------------------------------------- TreeView

namespace {
// A check box toggled through the delegate is the user's own doing (a click
// or the space key); check marks the program sets never pass through here.
class NodeCheckDelegate : public QStyledItemDelegate {
public:
    NodeCheckDelegate(TreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        const QVariant before = index.data(Qt::CheckStateRole);
        const bool handled = QStyledItemDelegate::editorEvent(event, model, option, index);
        if (handled && before.isValid() && index.data(Qt::CheckStateRole) != before) {
            if (QTreeWidgetItem* node = tree_->itemFromIndex(index)) emit tree_->NodeCheck(node);
        }
        return handled;
    }
private:
    TreeView* tree_;
};
} // namespace

TreeView::TreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setItemDelegate(new NodeCheckDelegate(this));
}

QTreeWidgetItem* TreeView::AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text)
{
    auto* it = parent ? new QTreeWidgetItem(parent, QStringList{text}) : new QTreeWidgetItem(this, QStringList{text});
    it->setData(0, kKeyRole, key);
    if (checkBoxes_) {
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, Qt::Unchecked);
    }
    return it;
}

QTreeWidgetItem* TreeView::FindKey(const QString& key) const { return findKey(this, key); }
QString TreeView::Key(const QTreeWidgetItem* item) { return item ? item->data(0, kKeyRole).toString() : QString(); }

void TreeView::SetChecked(QTreeWidgetItem* node, bool checked)
{
    if (!node) return;
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

bool TreeView::IsChecked(const QTreeWidgetItem* node) const { return node && node->checkState(0) == Qt::Checked; }

void TreeView::SetCheckBoxes(bool on) { checkBoxes_ = on; }

ListView* MakePickList(QWidget* dialog, const QStringList& headings)
{
    auto* list = new ListView(dialog);
    kit::Name(list, QStringLiteral("lvwDoc"));
    kit::Place(list, 120, 120, 4395, 5040);
    list->SetHeaders(headings, {2500, 1500, 0, 0});
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setSectionsClickable(true);
    QObject::connect(list->header(), &QHeaderView::sectionClicked, list,
                     [list](int col) { list->sortItems(col == 1 ? 3 : col, Qt::AscendingOrder); });
    return list;
}

void MakePickButtons(QWidget* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("&Ok"), dialog);
    kit::Name(ok, QStringLiteral("cmdDoc"), 0);
    kit::Place(ok, 1920, 5280, 1215, 375);
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("&Cancel"), dialog);
    kit::Name(cancel, QStringLiteral("cmdDoc"), 1);
    kit::Place(cancel, 3240, 5280, 1215, 375);
    cancel->setAutoDefault(false);
}
