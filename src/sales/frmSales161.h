#pragma once
// The excise sales invoice, document 161: the sales invoice window with
// excise duty and cess on the whole bill. It adds the freight type and
// value, the consignee category, the nature of removal and free-text
// transport and chapter head; it has no settings, no extra column, no
// address, no "Tax on %" and no companion documents, and settles nothing
// bill-wise. Its grid has a description and a typed assessable value.
#include "sales/frmSales165.h"

class frmSales161 : public frmSales165 {
    Q_OBJECT
public:
    explicit frmSales161(QWidget* parent = nullptr);
};
