#pragma once
// "Search for Document": the saved trade documents of one id (the working
// context's intRptDocId) in the company and year, by prefix and number,
// for a bill window's Search. "&Ok" (or Enter on the list) leaves the
// chosen SPId in the working context's lngSrchId; "&Cancel", Escape, the
// title bar's close box and a list that could not be read leave 0 there.
#include "billing/ui_SrchIdPicker.h"

class frmSearchDoc : public SrchIdPicker {
    Q_OBJECT
public:
    explicit frmSearchDoc(QWidget* parent = nullptr);

    // Shows the picker modally over parent for intRptDocId = docId and
    // returns lngSrchId (0 when nothing was chosen).
    static long Pick(int docId, QWidget* parent);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fill();
};
