#pragma once
// Date box, list views and tree views of the original toolkit.
#include <QDateEdit>
#include <QTreeWidget>

class QPushButton;

// A date picker showing "dd-MMM-yyyy". Its day, month and year are edited
// in place (arrow keys, typing); Tab leaves the box in one step. A box
// placed narrower than its whole date grows to the right, as far as its
// window's edge, so the year is not cut off whatever the screen's font.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);
protected:
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
private:
    void fitDate();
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
