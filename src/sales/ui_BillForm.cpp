/*
 * Shared pieces of the bill windows: an event filter that grows the line grid with the window and
 * moves the controls under it, one that lets Tab leave a dropped list, lookup of text boxes by
 * object name, grid cell access, caption rows placed left to right, list filling, and the
 * focus-leave checks for party codes and names, excisable goods and grid list cells. The checks
 * return whether the focus may leave, write the found account id into the code box's tag and ask
 * before adding a missing name. Both filters are children of the widget they watch, so each is
 * deleted with it.
 */
#include "sales/ui_BillForm.h"

#include "accounts/frmActMst.h"
#include "platform/msg/MsgBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"
#include "sales/InvoiceLookup.h"
#include "vouchers/ui_VoucherWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QEvent>
#include <QPointer>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace billui {

namespace {

class Grower : public QObject {
public:
    // The form's size when built becomes both the base for growth and its minimum size, so the
    // window never shrinks below the layout it was designed at.
    Grower(QWidget* form, QWidget* grid) : QObject(form), form_(form), grid_(grid), base_(form->size())
    {
        form->setMinimumSize(base_);
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == form_ && e->type() == QEvent::Resize) layout();
        // Returning false lets the resize still reach the form.
        return false;
    }

private:
    // Moves by the change since the last resize, so that controls the
    // window places later (hidden fields, a box that widens itself) keep
    // their own places.
    void layout()
    {
        // Example: base 800x600 and a resize to 900x650 give dw 100 and dh 50; with nothing
        // applied yet, the controls under the grid move down 50 and the grid grows 100 by 50. A
        // later resize to 850x650 gives ddw -50 and ddh 0, so only the grid narrows.
        const int dw = std::max(0, form_->width() - base_.width()), dh = std::max(0, form_->height() - base_.height());
        const int ddw = dw - applied_.width(), ddh = dh - applied_.height();
        if (ddw == 0 && ddh == 0) return;
        // Taken before the grid is resized, so the controls moved are those under its old bottom
        // edge.
        const int bottom = grid_->y() + grid_->height();
        if (ddh != 0)
            for (QObject* c : form_->children())
                if (auto* w = qobject_cast<QWidget*>(c); w && w != grid_ && !w->isWindow() && w->y() >= bottom) w->move(w->x(), w->y() + ddh);
        grid_->resize(grid_->width() + ddw, grid_->height() + ddh);
        applied_ = QSize(dw, dh);
    }

    QWidget* form_;
    QWidget* grid_;
    QSize base_;
    QSize applied_{0, 0};
};

// Tab or Shift+Tab in a list dropped under a box with text closes the list
// and moves on, keeping the text as typed (a new name is taken by the box's
// check when the focus leaves it).
class TabLeaves : public QObject {
public:
    // The filter sits on the popup's view because that view gets the key presses while the list is
    // open.
    explicit TabLeaves(QComboBox* box) : QObject(box), box_(box) { box->view()->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return false;
        // Read before hiding and written back afterwards, so the box ends with the text it showed
        // when Tab was pressed.
        const QString typed = box_->currentText();
        box_->hidePopup();
        box_->setEditText(typed);
        kit::FocusNext(box_, key == Qt::Key_Backtab);
        // Returning true keeps the Tab key from the view.
        return true;
    }

private:
    QComboBox* box_;
};

} // namespace

// The filter is parented to the box, so no pointer needs keeping.
void TabLeavesList(QComboBox* box) { new TabLeaves(box); }

void GrowWithWindow(QWidget* form, QWidget* grid) { new Grower(form, grid); }

// Boxes are found later by their object name, which must therefore be set before Add.
void WidgetBoxes::Add(QWidget* w) { map_.insert(w->objectName(), w); }

QString WidgetBoxes::Text(const QString& name) const
{
    // An unknown name yields a null widget, which neither cast matches, so Text gives an empty
    // string and SetText does nothing.
    QWidget* w = map_.value(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return {};
}

void WidgetBoxes::SetText(const QString& name, const QString& text)
{
    QWidget* w = map_.value(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Text is written only when it differs from what the box already holds.
        if (e->text() != text) e->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text() != text) l->setText(text);
    }
}

int FlexCells::Rows() const { return fg_->Rows(); }
void FlexCells::SetRows(int rows) { fg_->SetRows(rows); }
QString FlexCells::TextMatrix(int row, int col) const { return fg_->TextMatrix(row, col); }
void FlexCells::SetTextMatrix(int row, int col, const QString& text) { fg_->SetTextMatrix(row, col, text); }

// Sizes here are in twips: the caption sits 45 below the row's top, and the next item starts 15
// past its width.
QLabel* CaptionRow::cap(const char* name, const char* text)
{
    QLabel* lb = vwin::Caption(form, QString::fromLatin1(name), QString::fromLatin1(text), x, top + 45);
    captions->insert(QString::fromLatin1(name), lb);
    x += kit::ToTwips(lb->width()) + 15;
    return lb;
}

void CaptionRow::place(QWidget* w, int width, int height)
{
    kit::Place(w, x, top, width, height);
    // A placed control leaves a 75 gap before the next caption.
    x += kit::ToTwips(w->width()) + 75;
}

QComboBox* EditableList(QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    // Enter on typed text adds no item; new names join only through ShowAccount or the checks
    // below.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& text, int left, int top, int width)
{
    auto* b = new QPushButton(text, parent);
    kit::Name(b, name);
    kit::Place(b, left, top, width, 375);
    // Not auto-default, so Enter in a field does not press the button.
    b->setAutoDefault(false);
    return b;
}

void FillList(QComboBox* box, const std::vector<LookupItem>& items)
{
    box->clear();
    for (const LookupItem& it : items) kit::AddItem(box, it.text, it.id);
    // The list starts with nothing chosen.
    box->setCurrentIndex(-1);
}

void ShowAccount(QComboBox* box, long id, const QString& name)
{
    int i = box->findData(static_cast<long long>(id));
    // An account made after the list was filled (by another window or
    // user) joins it, so that the list opens on it and Enter keeps it.
    if (i < 0 && id > 0 && !name.isEmpty()) {
        kit::AddItem(box, name, id);
        i = box->count() - 1;
    }
    if (i >= 0) box->setCurrentIndex(i);
    else box->setEditText(name);
}

void FillBillLists(db::Connection& cnMst, int newId, const BillLists& lists)
{
    const std::vector<LookupItem> parties = sales::PartyList(cnMst, newId);
    for (QComboBox* box : lists.parties) FillList(box, parties);
    FillList(lists.products, GetPrdList(cnMst, newId));
    lists.packs->clear();
    for (const LookupItem& it : GetPackList(cnMst)) lists.packs->addItem(it.text);
    // Pack names go in without ids, and the box shows the first of them.
    if (lists.packs->count() > 0) lists.packs->setEditText(lists.packs->itemText(0));
    FillList(lists.goods, sales::ExGoodList(cnMst));
    lists.units->clear();
    // An optional blank unit with id 0 lets a line have no unit.
    if (lists.emptyUnit) kit::AddItem(lists.units, QString(), 0);
    for (const LookupItem& it : GetUnitList(cnMst)) kit::AddItem(lists.units, it.text, it.id);
}

void LinkDueDays(QLineEdit* days, QDateEdit* date, QDateEdit* due)
{
    // Each change writes the other box once; that write starts nothing back.
    auto busy = std::make_shared<bool>(false);
    // Example: date 1 March and 30 typed gives due 31 March; that date change finds busy set and
    // does not rewrite the days. Choosing due 10 April writes 40.
    QObject::connect(days, &QLineEdit::textEdited, days, [busy, date, due](const QString& t) {
        if (*busy) return;
        *busy = true;
        due->setDate(date->date().addDays(static_cast<qint64>(db::Val(t))));
        *busy = false;
    });
    QObject::connect(due, &QDateEdit::dateChanged, due, [busy, days, date](const QDate& d) {
        if (*busy) return;
        *busy = true;
        days->setText(QString::number(date->date().daysTo(d)));
        *busy = false;
    });
}

Check CheckPartyCode(db::Connection* cnMst, int newId, QLineEdit* code, QComboBox* name)
{
    // An empty code, or no connection, passes with id 0.
    if (code->text().isEmpty() || !cnMst) return {true, 0};
    const sales::AccountHit hit = sales::AccountByCode(*cnMst, newId, code->text());
    if (!hit.isOf(sales::PartyKinds())) {
        MsgBox(QStringLiteral("There is no party with this code."));
        // A code that belongs to an account of another kind clears the tag and the name, so no
        // stale party stays shown; the false result keeps the focus in the box.
        if (hit.id > 0) {
            kit::SetTag(code, QString());
            name->setCurrentIndex(-1);
            name->setEditText(QString());
        }
        return {false, 0};
    }
    kit::SetTag(code, QString::number(hit.id));
    ShowAccount(name, hit.id, hit.name);
    return {true, hit.id};
}

Check CheckPartyName(db::Connection* cnMst, int newId, QLineEdit* code, QComboBox* name, bool& bNewParty)
{
    const QString typed = name->currentText();
    // Clearing the name clears the code and its tag as well.
    if (typed.isEmpty()) {
        code->clear();
        kit::SetTag(code, QString());
        bNewParty = false;
        return {true, 0};
    }
    if (!cnMst) return {true, 0};
    const sales::AccountHit hit = sales::AccountByName(*cnMst, newId, typed);
    if (hit.isOf(sales::PartyKinds())) {
        // When an add was asked for earlier, the party now found joins the list in capitals.
        if (bNewParty) name->addItem(typed.toUpper());
        bNewParty = false;
        code->setText(hit.code);
        kit::SetTag(code, QString::number(hit.id));
        return {true, hit.id};
    }
    if (MsgBox(QStringLiteral("There is no party with this name.") + QLatin1Char('\n') + QStringLiteral(" Do you want to add new one?"),
               vb::YesNo | vb::Question) == vb::Yes) {
        bNewParty = true;
        // The refused name takes the focus back into the bill (itself a step
        // after this one); the account master is brought forward after that,
        // so the person sees it rather than the bill over it.
        if (frmActMst* master = frmActMst::AddParty(typed))
            QTimer::singleShot(0, master, [master] { QTimer::singleShot(0, master, [master] { kit::ShowChild(master); }); });
        // False keeps the focus while the account master is open.
        return {false, 0};
    }
    bNewParty = false;
    // A name that belongs to a non-party account leaves no code behind.
    if (hit.id > 0) {
        code->clear();
        kit::SetTag(code, QString());
    }
    return {false, 0};
}

bool CheckExGood(db::Connection* cnMst, QComboBox* box)
{
    const QString text = box->currentText();
    if (text.isEmpty()) {
        kit::SetTag(box, QString());
        return true;
    }
    if (!cnMst) return true;
    const long id = sales::ExGoodIdByName(*cnMst, text);
    // The tag is cleared before asking, so a refused or failed add leaves no id.
    kit::SetTag(box, id > 0 ? QString::number(id) : QString());
    if (id > 0) return true;
    if (MsgBox(QStringLiteral("Excisable Goods Name not found.") + QLatin1Char('\n') + QStringLiteral("Do you want add new one? "),
               vb::YesNo | vb::Question) != vb::Yes)
        return false;
    const long added = sales::AddExGood(*cnMst, text);
    // A failed add keeps the focus in the box.
    if (added <= 0) return false;
    kit::SetTag(box, QString::number(added));
    kit::AddItem(box, text, added);   // with its id, as the filled list has it
    return true;
}

LineGrid::ListEnter ListNameEnter(FlexGrid* fg, QComboBox* list, int row, int col, int idCol, long id, const QString& notFound,
                                  const QString& title)
{
    const QString text = list->currentText();
    // An empty choice clears both the name cell and the id cell and closes the list.
    if (text.isEmpty()) {
        fg->SetTextMatrix(row, col, QString());
        fg->SetTextMatrix(row, idCol, QString());
        return LineGrid::ListEnter::Close;
    }
    // The caller passes the id it found for the text; without one the message shows and the list
    // stays open.
    if (id <= 0) {
        MsgBox(notFound, vb::Information, title);
        return LineGrid::ListEnter::Stay;
    }
    fg->SetTextMatrix(row, col, text);
    fg->SetTextMatrix(row, idCol, QString::number(id));
    return LineGrid::ListEnter::CloseAndMove;
}

bool UnitListLeave(FlexGrid* fg, QComboBox* list, int row, int col, int idCol, long id, bool gridEnter)
{
    const QString text = list->currentText();
    if (text.isEmpty()) {
        // Unlike ListNameEnter, an empty unit writes id 0 rather than a blank id cell.
        fg->SetTextMatrix(row, idCol, QStringLiteral("0"));
        fg->SetTextMatrix(row, col, QString());
        return true;
    }
    if (id <= 0) {
        MsgBox(UnitNotFound(text), vb::Information, QStringLiteral("Informative message"));
        return false;
    }
    // When the grid itself took Enter, only the id cell is written.
    if (!gridEnter) fg->SetTextMatrix(row, col, text);
    fg->SetTextMatrix(row, idCol, QString::number(id));
    return true;
}

// The unit name goes on its own line under the message.
QString UnitNotFound(const QString& text) { return QStringLiteral("The following Unit not found in master.") + QStringLiteral("\r\n") + text; }

} // namespace billui
