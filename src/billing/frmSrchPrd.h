#pragma once
// Single product search: finds the company's products by a code or name
// pattern and hands one back in lngSrchPrdId of the working context (0 when
// cancelled, also by the window's close box).
#include "billing/ui_ProductSearch.h"

#include <QDialog>

class ListView;
class QPushButton;

class frmSrchPrd : public QDialog {
    Q_OBJECT
public:
    explicit frmSrchPrd(QWidget* parent = nullptr);

    // "&Cancel", Esc and the close box: lngSrchPrdId 0.
    void reject() override;

    prdui::PatternSearch* boxes = nullptr;
    ListView* lvwPrd = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The current choice: the row clicked or reached by the keys, the first
    // row after a search.
    long long Current() const { return current_; }

private:
    void choose(long long prdId);
    long long current_ = 0;
};
