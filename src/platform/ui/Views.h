#pragma once
// Date box, list views and tree views of the original toolkit.
#include <QDateEdit>
#include <QTreeWidget>

class QPushButton;

// The program's one date box: a date picker showing "dd-MMM-yyyy". Its
// day, month and year are edited in place (arrow keys); Tab leaves the box
// in one step. Reached by Tab, Enter or a click, and at every click in it,
// the whole date is selected. A whole date is typed as the box shows it
// ("01-Apr-2025", "01/04/2025", "1-4-25") or as digits ("01042025",
// "010425", "0104" in the box's year, "5" the day in its month): the keys
// stay in the box, which shows what is typed, and Enter, Tab or leaving the
// box takes the date; one that is no date is refused with a message, the
// box keeping its date and the focus. BackSpace, Delete, cutting and
// pasting edit such a typed date too. Typing over one part (day, month or
// year, selected by the arrow keys or a double click) replaces that part.
// A box placed narrower
// than its whole date grows to the right, as far as its window's edge, so
// the year is not cut off whatever the screen's font.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);
    // True while a typed date waits to be taken.
    bool IsTyping() const { return typing_; }
    // Takes the date typed; false (after a beep, the box showing its date
    // again) when the text is no date of the box's range.
    bool FinishTyping();
    // Starts a typed date with text, as if its keys had been typed over the
    // whole date (a grid's editor opened by a key).
    void StartTyping(const QString& text);
    // The date a text typed into a box stands for; reference gives the
    // month and year a shorter text leaves out. Invalid when it is none.
    static QDate ParseTyped(const QString& text, const QDate& reference);
protected:
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
private:
    void fitDate();
    void beginTyping(bool overPart);
    void endTyping();
    void typeKey(QKeyEvent* e);
    bool typing_ = false;
    bool clickedIn_ = false;   // the focus came by a click not yet released
    const QValidator* validator_ = nullptr;
};

// A report-style list view: columns with headings, items with sub-items
// and a key, optional check boxes.
class ListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);
    void SetHeaders(const QStringList& headings, const QList<int>& widthsTwips = {});
    QTreeWidgetItem* AddItem(const QStringList& texts, const QString& key = {});
    QTreeWidgetItem* FindKey(const QString& key) const;
    static QString Key(const QTreeWidgetItem* item);
    QTreeWidgetItem* SelectedItem() const;
    // Check boxes on every item (added from now on).
    void SetCheckBoxes(bool on);
    bool CheckBoxes() const { return checkBoxes_; }
    static bool IsChecked(const QTreeWidgetItem* item);
    // Lines between the rows and the columns.
    void SetGridLines(bool on);
    // Selects the item whose key is key (nothing when there is none); true when found.
    bool SelectKey(const QString& key);
private:
    bool checkBoxes_ = false;
};

// A tree view whose NodeCheck fires only for the user's own clicks, never
// for check marks the program sets.
class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text);
    QTreeWidgetItem* FindKey(const QString& key) const;
    static QString Key(const QTreeWidgetItem* item);
    void SetChecked(QTreeWidgetItem* node, bool checked);   // silent
    bool IsChecked(const QTreeWidgetItem* node) const;
    // Check boxes on every node (added from now on).
    void SetCheckBoxes(bool on);
    bool CheckBoxes() const { return checkBoxes_; }
signals:
    void NodeCheck(QTreeWidgetItem* node);
private:
    bool checkBoxes_ = false;
};

// The document pickers ("Search for Voucher", "Search for Document"): the
// list lvwDoc of four columns (number, date, a hidden key and the date in a
// hidden sortable form) whose headings sort it ascending as text, the date
// column by its hidden form; and under it "&Ok" (the default button) and
// "&Cancel", the pair cmdDoc(0) and cmdDoc(1).
ListView* MakePickList(QWidget* dialog, const QStringList& headings);
void MakePickButtons(QWidget* dialog, QPushButton*& ok, QPushButton*& cancel);
