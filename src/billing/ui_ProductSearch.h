#pragma once
// What the two product search windows share: the "Product Name" and
// "Product Code" pattern boxes with their help text and typing rule, and
// the result list of code, name and the hidden product id.
#include "billing/ProductSearch.h"

#include <QObject>
#include <functional>

class ListView;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidgetItem;
class QWidget;

namespace prdui {

// The pattern boxes of a search window; search runs when Enter is pressed
// in a box holding text, and when the box is left with a text not searched
// yet; a "?" after the leading ones shows the message and keeps the focus
// there.
class PatternSearch : public QObject {
public:
    using Search = std::function<void(prdsearch::Column, const prdsearch::Pattern&)>;
    // The options and their boxes on two rows from left, top (each option
    // 1800 twips wide, its box boxWidth after it), the help text below
    // them, labelWidth x labelHeight. Option 0 is chosen: the name box is
    // enabled.
    PatternSearch(QWidget* form, int left, int top, int boxWidth, int labelWidth, int labelHeight, Search search);

    // For the window's key preview: the typing rule of the boxes, and Enter
    // in a box. True when the key was taken.
    bool Key(const QWidget* focus, QKeyEvent* e);

    QRadioButton* optPrdSel[2] = {};   // 0 "Product &Name", 1 "Product &Code"
    QLineEdit* txtPrdName = nullptr;
    QLineEdit* txtPrdCode = nullptr;
    QLabel* Label1 = nullptr;          // the pattern help text

private:
    // Searches with the box's text (again: also a text searched already);
    // false for a bad pattern (after the message).
    bool run(int box, bool again);
    QLineEdit* box(int i) const { return i == 0 ? txtPrdName : txtPrdCode; }

    Search search_;
    QString searched_[2];
};

// The result list lvwPrd: "Product Code", "Product Name" and the hidden
// "Product Id ", the widths in twips; a click on a heading sorts by that
// column. Disabled until something is found.
ListView* MakeResultList(QWidget* form, int codeWidth, int nameWidth);

// Lists the products found (with the list's sorting as it is); enables the
// list when something was found. Returns the first row's product, 0 when none.
long long ListFound(ListView* list, const std::vector<prdsearch::Found>& rows);

// The product id of a row; 0 for none.
long long RowProduct(const QTreeWidgetItem* row);

} // namespace prdui
