#include "support/Layout.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

namespace {
// Controls that lie inside another control (the inner box of a spin or combo
// box, the items of a scrolled view) are that control's business.
bool checkedControl(QWidget* c, QWidget* window)
{
    for (QWidget* p = c->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)) return false;
    return c->isVisibleTo(window);
}

// Text drawn in a cell or a heading keeps a margin on either side.
int cellMargin(const QWidget* view) { return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1); }
} // namespace

QStringList CutTexts(QWidget* window)
{
    QStringList out;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(window)) continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
        else if (qobject_cast<QRadioButton*>(c) || qobject_cast<QCheckBox*>(c)) text = static_cast<QAbstractButton*>(c)->text();
        // A doubled "&" shows as one only where the control reads access
        // keys: a label without a buddy shows it as it is.
        if (auto* l = qobject_cast<QLabel*>(c); l && !l->buddy() && l->textFormat() != Qt::RichText && text.contains(QLatin1String("&&")))
            out << QStringLiteral("%1 shows \"%2\" with its \"&&\"").arg(c->objectName(), text);
        if (!text.isEmpty() && checkedControl(c, window)) {
            auto* l = qobject_cast<QLabel*>(c);
            const bool wraps = l && l->wordWrap();
            const bool cut = wraps ? l->heightForWidth(l->width()) > l->height() : c->sizeHint().width() > c->width();
            if (cut) out << QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(c->objectName(), text).arg(c->sizeHint().width()).arg(c->width());
        }
        auto* view = qobject_cast<QAbstractItemView*>(c);
        if (!view || !view->model()) continue;
        QHeaderView* h = nullptr;
        if (auto* t = qobject_cast<QTableView*>(view)) h = t->horizontalHeader();
        else if (auto* t = qobject_cast<QTreeView*>(view)) h = t->isHeaderHidden() ? nullptr : t->header();
        if (!h || !h->isVisibleTo(window)) continue;
        const QFontMetrics fm(h->font());
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) == 0) continue;
            const QString heading = view->model()->headerData(i, Qt::Horizontal).toString().trimmed();
            if (heading.isEmpty()) continue;
            if (heading.contains(QLatin1String("&&")))
                out << QStringLiteral("%1 heading \"%2\" shows its \"&&\"").arg(view->objectName(), heading);
            // The style's margins on both sides of the text.
            const int needed = fm.horizontalAdvance(heading) + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            if (needed > h->sectionSize(i))
                out << QStringLiteral("%1 heading \"%2\" needs %3 px, has %4").arg(view->objectName(), heading).arg(needed).arg(h->sectionSize(i));
            // A list's column shows within the list's width, not past its
            // right edge (a heading set to the right would be cut from its
            // end). An entry grid may be wider than its window: it scrolls
            // sideways to the cell being typed into.
            else if (qobject_cast<QTreeView*>(view) && h->sectionPosition(i) + h->sectionSize(i) > view->viewport()->width())
                out << QStringLiteral("%1 column \"%2\" ends at %3 px, past the list's width %4")
                           .arg(view->objectName(), heading).arg(h->sectionPosition(i) + h->sectionSize(i)).arg(view->viewport()->width());
        }
    }
    // No control lies over another one beside it (a date box grown to show
    // its year over the next caption, a caption over a box). A caption
    // counts by the place its text takes, a box by its whole frame.
    auto place = [](QWidget* c) {
        QRect r = c->geometry();
        if (auto* l = qobject_cast<QLabel*>(c); l && !l->text().isEmpty() && l->frameShape() == QFrame::NoFrame) {
            const int flags = static_cast<int>(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
            r = l->fontMetrics().boundingRect(l->contentsRect(), flags, l->text()).translated(r.topLeft());
        }
        else if (qobject_cast<QRadioButton*>(c) || qobject_cast<QCheckBox*>(c)) {
            // The box and its caption, a line high, in the middle of the control.
            const int h = std::min(r.height(), c->fontMetrics().height() + 2);
            r = QRect(r.x(), r.y() + (r.height() - h) / 2, std::min(r.width(), c->sizeHint().width()), h);
        }
        return r;
    };
    QList<QWidget*> shown;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!checkedControl(c, window) || qobject_cast<QGroupBox*>(c)) continue;
        if (auto* l = qobject_cast<QLabel*>(c); l && l->text().isEmpty() && l->frameShape() == QFrame::NoFrame) continue;
        shown << c;
    }
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j) {
            QWidget* a = shown[i];
            QWidget* b = shown[j];
            if (a->parentWidget() != b->parentWidget()) continue;
            const QRect overlap = place(a).intersected(place(b));
            // Designs let a caption's line touch the box below it by a pixel or two.
            if (overlap.width() > 2 && overlap.height() > 2)
                out << QStringLiteral("%1 and %2 overlap by %3x%4 (%5,%6 %7x%8 / %9,%10 %11x%12)")
                           .arg(a->objectName(), b->objectName()).arg(overlap.width()).arg(overlap.height())
                           .arg(place(a).x()).arg(place(a).y()).arg(place(a).width()).arg(place(a).height())
                           .arg(place(b).x()).arg(place(b).y()).arg(place(b).width()).arg(place(b).height());
        }
    return out;
}


QStringList CutCells(const QTreeWidget* list)
{
    QStringList out;
    const int margin = cellMargin(list);
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* it = list->topLevelItem(r);
        for (int c = 0; c < list->columnCount(); ++c) {
            if (list->isColumnHidden(c)) continue;
            const QString t = it->text(c);
            const int needed = QFontMetrics(it->font(c)).horizontalAdvance(t) + margin;
            if (needed > list->columnWidth(c))
                out << QStringLiteral("%1 row %2 column %3 \"%4\" needs %5 px, has %6")
                           .arg(list->objectName()).arg(r).arg(c).arg(t.trimmed()).arg(needed).arg(list->columnWidth(c));
        }
    }
    return out;
}
