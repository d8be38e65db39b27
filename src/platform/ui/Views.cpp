#include "platform/ui/Views.h"

#include "platform/ui/Kit.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>

DateBox::DateBox(QWidget* parent) : QDateEdit(QDate::currentDate(), parent)
{
    setLocale(QLocale(QLocale::English, QLocale::India));
    setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    setCalendarPopup(true);
}

bool DateBox::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

void DateBox::fitDate()
{
    // The style's size hint leaves out part of the drop-down button on some
    // styles: the text field itself must hold the widest date of the format.
    int widest = 0;
    const QFontMetrics fm = lineEdit()->fontMetrics();
    for (int m = 1; m <= 12; ++m)
        widest = std::max(widest, fm.horizontalAdvance(locale().toString(QDate(2028, m, 28), displayFormat())));
    const int chrome = width() - lineEdit()->width();
    int needed = std::max(sizeHint().width(), chrome + widest + 8);
    if (const QWidget* p = parentWidget()) needed = std::min(needed, p->width() - x());
    if (width() < needed) resize(needed, height());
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
