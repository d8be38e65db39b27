// Flex grid, list view, tree view and date box.
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"

#include <QLineEdit>
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(FlexGrid, FormatStringGivesHeadingsAlignmentAndWidths)
{
    QWidget form;
    FlexGrid g(&form);
    g.SetFormatString(QStringLiteral("|<Name|^Qty|>Amount"));
    ASSERT_EQ(g.Cols(), 4);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.TextMatrix(0, 0), QString());
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("Name"));
    EXPECT_EQ(g.TextMatrix(0, 2), QStringLiteral("Qty"));
    EXPECT_EQ(g.TextMatrix(0, 3), QStringLiteral("Amount"));

    g.SetTextMatrix(1, 1, QStringLiteral("Bolts"));
    g.SetTextMatrix(1, 2, QStringLiteral("12"));
    g.SetTextMatrix(1, 3, QStringLiteral("150.00"));
    const auto align = [&](int r, int c) { return Qt::Alignment(g.item(r, c)->textAlignment()) & Qt::AlignHorizontal_Mask; };
    EXPECT_EQ(align(1, 1), Qt::AlignLeft);
    EXPECT_EQ(align(1, 2), Qt::AlignHCenter);
    EXPECT_EQ(align(1, 3), Qt::AlignRight);
    EXPECT_EQ(align(0, 3), Qt::AlignRight);
    // The heading row is a fixed row: not selectable, painted as a heading.
    EXPECT_FALSE(g.item(0, 1)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(g.item(1, 1)->flags() & Qt::ItemIsSelectable);
    // One fixed row stays in place: the header shows it and row 0 is not drawn.
    form.show();
    EXPECT_TRUE(g.horizontalHeader()->isVisible());
    EXPECT_TRUE(g.isRowHidden(0));
    EXPECT_EQ(g.horizontalHeaderItem(3)->text(), QStringLiteral("Amount"));
    EXPECT_EQ(Qt::Alignment(g.horizontalHeaderItem(3)->textAlignment()) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    g.item(0, 2)->setText(QStringLiteral("Quantity"));   // changed by hand: the header follows
    EXPECT_EQ(g.horizontalHeaderItem(2)->text(), QStringLiteral("Quantity"));
    g.SetFixedRows(0);
    EXPECT_FALSE(g.horizontalHeader()->isVisible());
    EXPECT_FALSE(g.isRowHidden(0));
    EXPECT_TRUE(g.item(0, 1)->flags() & Qt::ItemIsSelectable);
    g.SetFixedRows(1);
    // Each column as wide as its heading.
    EXPECT_GT(g.ColWidth(3), g.ColWidth(2));

    g.SetColWidth(1, 3000);
    EXPECT_EQ(g.columnWidth(1), 200);
    EXPECT_EQ(g.ColWidth(1), 3000);
    g.SetColWidth(0, 0);
    EXPECT_TRUE(g.isColumnHidden(0));
    EXPECT_EQ(g.ColWidth(0), 0);
}

TEST(FlexGrid, RowsColsCurrentCellClearAndCellRect)
{
    QWidget form;
    form.resize(600, 400);
    FlexGrid g(&form);
    g.move(30, 40);
    g.resize(500, 300);
    g.SetFormatString(QStringLiteral("<Code|<Name"));
    g.SetRows(5);
    for (int r = 1; r < 5; ++r) g.SetTextMatrix(r, 1, QStringLiteral("n%1").arg(r));
    g.SetRows(3);   // shrinking keeps the rows that stay
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("n2"));
    g.SetRows(4);
    EXPECT_EQ(g.TextMatrix(3, 1), QString());
    EXPECT_EQ(g.TextMatrix(9, 9), QString());   // outside: empty, no crash
    g.SetCols(3);
    g.SetTextMatrix(2, 2, QStringLiteral("x"));
    EXPECT_EQ(g.TextMatrix(2, 2), QStringLiteral("x"));
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("Name"));

    // The fixed column of each new row is styled as a heading.
    ASSERT_NE(g.item(3, 0), nullptr);
    EXPECT_FALSE(g.item(3, 0)->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(g.Row(), 1);   // before any choice: the first row that is not fixed
    g.SetRow(2);
    g.SetCol(2);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 2);

    form.show();
    const QRect r = g.CellRect(2, 1);
    const QRect inGrid = g.visualRect(g.model()->index(2, 1));
    EXPECT_EQ(r.size(), inGrid.size());
    EXPECT_EQ(r.topLeft(), g.viewport()->mapTo(&form, inGrid.topLeft()));
    EXPECT_GT(r.left(), 30);
    EXPECT_GT(r.top(), 40);

    // The heading, drawn by the header, sits above the first data row.
    const QRect head = g.CellRect(0, 1);
    EXPECT_TRUE(head.isValid());
    EXPECT_LE(head.bottom(), g.CellRect(1, 1).top());
    EXPECT_EQ(head.left(), g.CellRect(1, 1).left());

    // Emptied as the clearing routines do: the heading stays.
    g.SetRows(1);
    g.SetRows(2);
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("Name"));
    EXPECT_EQ(g.TextMatrix(1, 1), QString());
    EXPECT_EQ(g.horizontalHeaderItem(1)->text(), QStringLiteral("Name"));

    g.SetTextMatrix(1, 1, QStringLiteral("x"));
    g.Clear();   // every cell, headings included
    EXPECT_EQ(g.TextMatrix(1, 1), QString());
    EXPECT_EQ(g.TextMatrix(0, 1), QString());
    EXPECT_EQ(g.Rows(), 2);
}

// Tab walks the cells row by row and leaves the grid only from the last
// cell worth a visit; the grid takes the focus on a cell that takes typing.
TEST(FlexGrid, TabWalksTheCellsAndLeavesFromTheEntryRowOrTheLastCell)
{
    QWidget form;
    auto* before = new QLineEdit(&form);
    auto* g = new FlexGrid(&form);
    auto* after = new QLineEdit(&form);
    g->SetFormatString(QStringLiteral("Sr.|Code|Name|Hidden|>Amount"));
    g->SetColWidth(3, 0);
    g->SetRows(4);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 4; ++c) g->SetTextMatrix(r, c, QStringLiteral("x"));
    g->setGeometry(0, 30, 300, 150);
    after->move(0, 190);
    QWidget::setTabOrder(before, g);
    QWidget::setTabOrder(g, after);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto at = [&] { return QStringLiteral("%1,%2").arg(g->currentRow()).arg(g->currentColumn()); };

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(at(), QStringLiteral("1,1"));   // not the fixed Sr. column
    QStringList walk;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(g, Qt::Key_Tab);
        walk << at();
    }
    // The hidden column is passed over; from the last cell of the last
    // filled row Tab goes on to the next box, not into the empty entry row 3.
    EXPECT_EQ(walk, QStringList({"1,2", "1,4", "2,1", "2,2", "2,4"}));
    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    // From the empty entry row itself Tab leaves as well.
    g->setFocus();
    g->setCurrentCell(3, 1);
    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);

    // A last row with something typed is walked to its last column.
    g->SetTextMatrix(3, 1, QStringLiteral("y"));
    g->setFocus();
    g->setCurrentCell(3, 1);
    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_EQ(at(), QStringLiteral("3,2"));   // the code typed: the rest of the row still to come
    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);   // nothing after it: on to the next control

    // Shift+Tab walks back and leaves from the first cell.
    g->setFocus();
    g->setCurrentCell(2, 1);
    QTest::keyClick(g, Qt::Key_Backtab);
    EXPECT_EQ(at(), QStringLiteral("1,4"));
    g->setCurrentCell(1, 1);
    QTest::keyClick(g, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST(Views, DateBoxShowsDayMonthNameYear)
{
    DateBox d;
    EXPECT_EQ(d.date(), QDate::currentDate());
    d.setDate(QDate(2006, 3, 31));
    EXPECT_EQ(d.text(), QStringLiteral("31-Mar-2006"));
    EXPECT_TRUE(d.calendarPopup());
}

TEST(Views, DateBoxPlacedTooNarrowGrowsToShowTheWholeDate)
{
    QWidget form;
    form.resize(400, 100);
    auto* d = new DateBox(&form);
    kit::Place(d, 300, 300, 600, 285); // 40 pixels: far less than a date needs
    form.show();
    EXPECT_GE(d->width(), d->sizeHint().width());
    EXPECT_EQ(d->x(), kit::Tw(300)); // grows to the right, its place kept
    // Its text field, beside the drop-down button, holds the whole date.
    d->setDate(QDate(2028, 5, 28));
    const QLineEdit* text = d->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_GE(text->contentsRect().width() - 4, text->fontMetrics().horizontalAdvance(d->text()));

    // Never past its window's right edge.
    auto* edge = new DateBox(&form);
    kit::Place(edge, 5400, 900, 600, 285);
    edge->show();
    EXPECT_LE(edge->x() + edge->width(), form.width());
}

TEST(Views, ListViewKeysHeadingsAndChecks)
{
    ListView lv;
    lv.SetHeaders({QStringLiteral("Name"), QStringLiteral("Id")}, {3000, 0});
    EXPECT_EQ(lv.columnWidth(0), 200);
    EXPECT_TRUE(lv.isColumnHidden(1));
    EXPECT_EQ(lv.headerItem()->text(0), QStringLiteral("Name"));
    lv.SetCheckBoxes(true);
    auto* a = lv.AddItem({QStringLiteral("Cash"), QStringLiteral("1")}, QStringLiteral("K1"));
    auto* b = lv.AddItem({QStringLiteral("Bank"), QStringLiteral("2")}, QStringLiteral("K2"));
    EXPECT_EQ(lv.FindKey(QStringLiteral("K2")), b);
    EXPECT_EQ(lv.FindKey(QStringLiteral("K3")), nullptr);
    EXPECT_EQ(ListView::Key(a), QStringLiteral("K1"));
    EXPECT_EQ(a->text(1), QStringLiteral("1"));
    EXPECT_FALSE(ListView::IsChecked(a));
    lv.setCurrentItem(b);
    EXPECT_EQ(lv.SelectedItem(), b);
}

TEST(Views, TreeNodeCheckOnlyForUserClicks)
{
    TreeView tv;
    tv.SetCheckBoxes(true);
    auto* root = tv.AddNode(nullptr, QStringLiteral("R"), QStringLiteral("Masters"));
    auto* leaf = tv.AddNode(root, QStringLiteral("L"), QStringLiteral("Accounts"));
    tv.expandAll();
    tv.resize(300, 200);
    QList<QTreeWidgetItem*> fired;
    QObject::connect(&tv, &TreeView::NodeCheck, [&](QTreeWidgetItem* n) {
        fired << n;
        // The handler checks the children, as the rights editors do: no further event.
        for (int i = 0; i < n->childCount(); ++i) tv.SetChecked(n->child(i), tv.IsChecked(n));
    });
    tv.show();
    QApplication::setActiveWindow(&tv);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tv));
    EXPECT_EQ(tv.FindKey(QStringLiteral("L")), leaf);
    EXPECT_EQ(TreeView::Key(root), QStringLiteral("R"));

    // Program changes: silent.
    tv.SetChecked(leaf, true);
    leaf->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(fired.isEmpty());

    // A click on the root's check box.
    QStyleOptionViewItem opt;
    opt.initFrom(&tv);
    const QRect rowRect = tv.visualItemRect(root);
    opt.rect = rowRect;
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = tv.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &tv);
    QTest::mouseClick(tv.viewport(), Qt::LeftButton, {}, box.center());
    ASSERT_EQ(fired.size(), 1);
    EXPECT_EQ(fired[0], root);
    EXPECT_TRUE(tv.IsChecked(root));
    EXPECT_TRUE(tv.IsChecked(leaf));

    // The space key on the current node.
    tv.setFocus();
    tv.setCurrentItem(leaf);
    QTest::keyClick(tv.viewport(), Qt::Key_Space);
    ASSERT_EQ(fired.size(), 2);
    EXPECT_EQ(fired[1], leaf);
    EXPECT_FALSE(tv.IsChecked(leaf));
}
