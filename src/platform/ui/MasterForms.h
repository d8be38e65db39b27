#pragma once
// The two windows of a simple master (users, terms): the list window with
// New, Edit, Delete, Print and Close under the list, and the modal entry
// dialog with Save and Cancel. Each window keeps its own fields, captions
// and checks; these build the parts they share.
#include <QString>
#include <QStringList>
#include <functional>

class ListView;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kit {

// Positions in twips of the list window's parts.
struct ListMasterLayout {
    int listWidth;
    int buttonLeft, buttonStep, buttonWidth;
};

// What the first four buttons (and Delete on the list) do; Close closes.
struct ListMasterActions {
    std::function<void()> add, edit, remove, print;
};

// Builds the list lvwTermMst with the given headings (a click on a heading
// sorts by that column, ascending), the buttons Command1(0..4), the hidden
// label lblTermId through which the entry dialog learns the row it edits,
// and the window keys (Delete on the list deletes).
void BuildListMaster(QWidget* form, const QStringList& headings, const QList<int>& widthsTw, const ListMasterLayout& layout,
                     const ListMasterActions& actions, ListView*& list, QPushButton* (&buttons)[5], QLabel*& idLabel);

// After the list was filled: its first row is current, and Edit and Delete
// are enabled only when it has rows.
void ListMasterFilled(ListView* list, QPushButton* const (&buttons)[5]);

// Builds the entry dialog's Save and Cancel, Command1(0) and Command1(1),
// 1150 x 400 twips, 1250 apart from left, top (Cancel does not validate
// and rejects), the hidden label lblTerm1Id for the saved row's id, and the
// window keys. Returns that label.
QLabel* BuildEntryButtons(QDialog* dlg, int left, int top, std::function<void()> save, QPushButton* (&buttons)[2]);

// Once the dialog shows, box takes the focus with its text selected.
void FocusOnShow(QDialog* dlg, QLineEdit* box);

} // namespace kit
