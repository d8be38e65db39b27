/*
 * Holds what both product search windows share. PatternSearch builds the Name and Code options
 * with their boxes and the help text. It runs the caller's search when a box is validated on
 * leaving, or when Enter reaches Key through the window's key preview. It also remembers the last
 * text searched in each box, so leaving a box without editing it does not search again.
 * MakeResultList, ListFound and RowProduct build the three-column list, fill it and read the
 * hidden id back.
 */
#include "billing/ui_ProductSearch.h"

#include "platform/msg/MsgBox.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace prdui {

PatternSearch::PatternSearch(QWidget* form, int left, int top, int boxWidth, int labelWidth, int labelHeight, Search search)
    : QObject(form), search_(std::move(search))
{
    const char* captions[2] = {"Product &Name", "Product &Code"};
    for (int i = 0; i < 2; ++i) {
        optPrdSel[i] = new QRadioButton(QString::fromLatin1(captions[i]), form);
        kit::Name(optPrdSel[i], QStringLiteral("optPrdSel"), i);
        // The options are 420 twips apart, the same spacing as the boxes' rows.
        kit::Place(optPrdSel[i], left, top + 20 + i * 420, 1800, 300);
    }
    txtPrdName = new QLineEdit(form);
    kit::Name(txtPrdName, QStringLiteral("txtPrdName"));
    kit::Place(txtPrdName, left + 1860, top, boxWidth, 330);
    txtPrdCode = new QLineEdit(form);
    kit::Name(txtPrdCode, QStringLiteral("txtPrdCode"));
    kit::Place(txtPrdCode, left + 1860, top + 420, boxWidth, 330);
    Label1 = new QLabel(QStringLiteral("Type * in start & type some text, then press ENTER key, this will search products containing the text you "
                                       "typed. Type numbers of ? in start, & type some text, then press ENTER key, this will search the products "
                                       "by matching the text you typed from the position, after numbers of ? you typed."),
                        form);
    kit::Name(Label1, QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    kit::Place(Label1, left, top + 840, labelWidth, labelHeight);

    optPrdSel[0]->setChecked(true);
    txtPrdCode->setEnabled(false);
    // One handler is enough because the two options are exclusive: option 0's toggle covers both,
    // and exactly one box is enabled at a time.
    connect(optPrdSel[0], &QRadioButton::toggled, this, [this](bool on) {
        txtPrdName->setEnabled(on);
        txtPrdCode->setEnabled(!on);
    });
    // Leaving a box validates it. A false result, given after the bad pattern message, keeps the
    // focus in the box.
    for (int i = 0; i < 2; ++i) kit::OnValidate(box(i), [this, i] { return run(i, false); });
}

bool PatternSearch::run(int i, bool again)
{
    const QString typed = box(i)->text();
    // Empty text counts as valid and searches nothing. On leaving, the text last searched is
    // skipped: typing "AB", pressing Enter, then tabbing away searches only once.
    if (typed.isEmpty() || (!again && typed == searched_[i])) return true;
    const prdsearch::Pattern p = prdsearch::ParsePattern(typed);
    if (p.kind == prdsearch::Pattern::Bad) {
        MsgBox(QStringLiteral("Selection Criteria string is not correct."), vb::Information, QStringLiteral("Validation Message"));
        return false;
    }
    // The text is remembered only after it parses, so a bad text is checked again each time the
    // box is left.
    searched_[i] = typed;
    search_(i == 0 ? prdsearch::Column::Name : prdsearch::Column::Code, p);
    return true;
}

bool PatternSearch::Key(const QWidget* focus, QKeyEvent* e)
{
    if (e->type() != QEvent::KeyPress) return false;
    // Only keys typed while a pattern box has the focus are handled; all others pass on.
    const int i = focus == txtPrdName ? 0 : focus == txtPrdCode ? 1 : -1;
    if (i < 0) return false;
    // Enter searches here, whichever control the focus moves on to.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return !run(i, true);
    const QString t = e->text();
    if (t.size() != 1 || !t.at(0).isPrint()) return false;   // BackSpace and the moving keys pass
    // Each printable character is checked against the text already in the box. A refused character
    // is taken and never reaches the box.
    return !prdsearch::PatternKeyAllowed(box(i)->text(), t.at(0));
}

ListView* MakeResultList(QWidget* form, int codeWidth, int nameWidth)
{
    auto* list = new ListView(form);
    kit::Name(list, QStringLiteral("lvwPrd"));
    // The id column is 0 wide, so it is hidden but still holds the id that RowProduct reads. The
    // id is also passed as the row's key.
    list->SetHeaders({QStringLiteral("Product Code"), QStringLiteral("Product Name"), QStringLiteral("Product Id ")}, {codeWidth, nameWidth, 0});
    list->setEnabled(false);
    kit::SetTag(list, QStringLiteral("NOENTER"));
    list->header()->setSectionsClickable(true);
    // Sorting is switched on only by a heading click. The single search window switches it off
    // again before each fill so results keep the search's order.
    QObject::connect(list->header(), &QHeaderView::sectionClicked, list, [list](int col) {
        list->setSortingEnabled(true);
        list->sortItems(col, Qt::AscendingOrder);
    });
    return list;
}

long long ListFound(ListView* list, const std::vector<prdsearch::Found>& rows)
{
    list->clear();
    for (const prdsearch::Found& f : rows) list->AddItem({f.code, f.name, QString::number(f.id)}, QString::number(f.id));
    list->setEnabled(!rows.empty());
    if (rows.empty()) return 0;
    QTreeWidgetItem* first = list->topLevelItem(0);
    // Making the first row current also fires the list's currentItemChanged, so windows that track
    // the current row see it.
    list->setCurrentItem(first);
    return RowProduct(first);
}

// Column 2 is the hidden id. Text that is not a number also gives 0 through toLongLong.
long long RowProduct(const QTreeWidgetItem* row) { return row ? row->text(2).toLongLong() : 0; }

} // namespace prdui
