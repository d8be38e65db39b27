#pragma once
// The debit and credit note windows: the journal's design with the header
// account's side fixed by the window (a debit note debits it, a credit note
// credits it), two coloured labels showing the sides, and no link to any
// other document.
#include "vouchers/frmGridVoucher.h"

class frmNoteWP : public frmGridVoucher {
    Q_OBJECT
public:
    // debit: the debit note (document 70), else the credit note (71).
    frmNoteWP(bool debit, QWidget* parent = nullptr);

private:
    void placeControls();
    const bool debit_;
};

class frmJVDbtWP : public frmNoteWP {
    Q_OBJECT
public:
    explicit frmJVDbtWP(QWidget* parent = nullptr) : frmNoteWP(true, parent) {}
};

class frmJVCdtWP : public frmNoteWP {
    Q_OBJECT
public:
    explicit frmJVCdtWP(QWidget* parent = nullptr) : frmNoteWP(false, parent) {}
};
