#pragma once
// What the bill windows (the sales and purchase invoices) build and check
// alike: their boxes and grid as the frame of a widget-free calculation, a
// row of captions and boxes placed in twips, their buttons, the party by
// code or by name (a new one through the account master), the excisable
// goods (a new name added at once) and a packing or unit name typed into a
// grid's list.
#include "sales/CalcFrame.h"
#include "sales/ProductLookup.h"
#include "sales/ui_LineGrid.h"

#include <QHash>
#include <QString>
#include <vector>

class FlexGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
namespace db {
class Connection;
}

namespace billui {

// The window may grow beyond its design size (maximised in the work area):
// the grid takes the extra width and height, and every control below the
// grid moves down with it. The design size is the smallest.
void GrowWithWindow(QWidget* form, QWidget* grid);

// Tab or Shift+Tab in the list a box drops down closes it and moves on,
// keeping the text typed, so a new name can be entered past the list.
void TabLeavesList(QComboBox* box);

// A window's boxes and labels by control name (text boxes and labels).
class WidgetBoxes : public sales::BoxTexts {
public:
    void Add(QWidget* w);
    QString Text(const QString& name) const override;
    void SetText(const QString& name, const QString& text) override;

private:
    QHash<QString, QWidget*> map_;
};

// A flex grid's cells.
class FlexCells : public sales::GridCells {
public:
    explicit FlexCells(FlexGrid* fg) : fg_(fg) {}
    int Rows() const override;
    void SetRows(int rows) override;
    QString TextMatrix(int row, int col) const override;
    void SetTextMatrix(int row, int col, const QString& text) override;

private:
    FlexGrid* fg_;
};

// Places a row of captions and boxes from left to right (twips), each
// caption as wide as its text; the captions are kept by name.
struct CaptionRow {
    QWidget* form;
    QHash<QString, QLabel*>* captions;
    int top;
    int x;
    QLabel* cap(const char* name, const char* text);
    template <class W> W* put(W* w, int width, int height = 300)
    {
        place(w, width, height);
        return w;
    }
    CaptionRow& at(int left)
    {
        x = left;
        return *this;
    }
private:
    void place(QWidget* w, int width, int height);
};

// A list box the person may type into that never adds what is typed;
// editable from the start, so that its text box follows it in the tab order.
QComboBox* EditableList(QWidget* parent);
// A button named and placed (twips), without a default action.
QPushButton* Button(QWidget* parent, const QString& name, const QString& text, int left, int top, int width);
// A list's items (text, item data), none chosen.
void FillList(QComboBox* box, const std::vector<LookupItem>& items);
// Puts a name list on the account's item; an account the list does not hold yet
// (made after it was filled) is added to it first.
void ShowAccount(QComboBox* box, long id, const QString& name);

// The lists every bill window fills from the masters: the parties (into
// each box given), the company's products, the packings (the first one's
// text shown), the excisable goods and the units (after an empty first
// entry where emptyUnit).
struct BillLists {
    std::vector<QComboBox*> parties;
    QComboBox* products;
    QComboBox* packs;
    QComboBox* goods;
    QComboBox* units;
    bool emptyUnit = true;
};
void FillBillLists(db::Connection& cnMst, int newId, const BillLists& lists);
// The due days and the due date follow each other: days typed move the
// due date on from the document date; a due date chosen shows its days.
void LinkDueDays(QLineEdit* days, QDateEdit* date, QDateEdit* due);

// The party code box left: an account of a party kind fills the name list
// and the code box's tag and is accepted; another code shows "There is no
// party with this code." and is refused (an account of another kind also
// empties the tag and the name). id: the party, 0 when refused or empty.
struct Check {
    bool accepted;
    long id;
};
Check CheckPartyCode(db::Connection* cnMst, int newId, QLineEdit* code, QComboBox* name);
// The party name left: an account of a party kind fills the code box and
// its tag (a name added through the account master goes into the list in
// capitals); any other name asks whether to add a new party (Yes opens the
// account master with the name) and is refused. An empty name empties the
// code box and is accepted.
Check CheckPartyName(db::Connection* cnMst, int newId, QLineEdit* code, QComboBox* name, bool& bNewParty);
// The excisable goods left: a known name (trimmed, any case) puts its id in
// the box's tag; an unknown one asks, and Yes adds it at once as typed.
bool CheckExGood(db::Connection* cnMst, QComboBox* box);

// A packing or unit name typed into a grid's list with Enter: an empty
// list empties the cell and its id column; a name with an id fills both
// and moves on; a name without one shows its message and keeps the list.
LineGrid::ListEnter ListNameEnter(FlexGrid* fg, QComboBox* list, int row, int col, int idCol, long id, const QString& notFound,
                                  const QString& title);
// The unit list left without Enter (gridEnter: Enter has stored the cell).
bool UnitListLeave(FlexGrid* fg, QComboBox* list, int row, int col, int idCol, long id, bool gridEnter);
// "The following Unit not found in master." and the name on its next line.
QString UnitNotFound(const QString& text);

} // namespace billui
