#pragma once
// The product-group chooser of a product added by name parts: the
// company's product groups in the combo CboGroup, each carrying its
// PrdGrpId as item data.
#include "platform/db/Connection.h"

#include <QDialog>

class QComboBox;
class QPushButton;

class frmPrdGrpSel : public QDialog {
    Q_OBJECT
public:
    frmPrdGrpSel(db::Connection& cn, int newId, QWidget* parent = nullptr);
    // The chosen group's id; 0 when nothing is chosen.
    long long ChosenGroup() const;

    QComboBox* CboGroup = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

// Shows the chooser modally; 0 when the company has no product group or the
// chooser is closed without OK.
long long ChooseProductGroup(db::Connection& cn, int newId);
