#pragma once
// "Search for Document": the saved trade documents of one id (the working
// context's intRptDocId) in the company and year, by prefix and number,
// for a bill window's Search. "&Ok" (or Enter on the list) leaves the
// chosen SPId in the working context's lngSrchId; "&Cancel", Escape, the
// title bar's close box and a list that could not be read leave 0 there.
#include <QDialog>

class ListView;
class QPushButton;

class frmSearchDoc : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchDoc(QWidget* parent = nullptr);

    // Shows the picker modally over parent for intRptDocId = docId and
    // returns lngSrchId (0 when nothing was chosen).
    static long Pick(int docId, QWidget* parent);

    ListView* lvwDoc = nullptr;
    QPushButton* cmdDoc0 = nullptr;   // "&Ok"
    QPushButton* cmdDoc1 = nullptr;   // "&Cancel"

    long Choice() const { return choice_; }

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fill();
    void cmdDoc_Click(int index);

    long choice_ = 0;
    bool filled_ = false;
};
