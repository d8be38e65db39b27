#pragma once
// What the bill windows' id pickers share ("Search for Document", "Select
// Link"): the list lvwDoc with a hidden id column, "&Ok" (the default
// button, or Enter on the list) leaving the current row's id in the
// working context's lngSrchId, and "&Cancel", Escape and the title bar's
// close box leaving 0 there. The current row (a click or a navigation key)
// is the choice; sorting keeps it.
#include <QDialog>

class ListView;
class QPushButton;

class SrchIdPicker : public QDialog {
    Q_OBJECT
public:
    ListView* lvwDoc = nullptr;
    QPushButton* cmdDoc0 = nullptr;   // "&Ok"
    QPushButton* cmdDoc1 = nullptr;   // "&Cancel"

    long Choice() const { return choice_; }

public slots:
    void done(int r) override;

protected:
    explicit SrchIdPicker(QWidget* parent);
    // After lvwDoc is made: the pair of buttons, the choice following the
    // current row's id (column idCol) once filled_ is set, Enter on the list.
    void wirePicker(int idCol);
    // An empty or unreadable list: only "&Cancel" is left.
    void nothingToChoose();
    bool eventFilter(QObject* o, QEvent* e) override;
    void cmdDoc_Click(int index);

    long choice_ = 0;
    bool filled_ = false;
};
