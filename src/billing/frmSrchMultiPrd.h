#pragma once
// Multi-product search: finds the company's products by a code or name
// pattern, by name parts, by extra product fields or by supplier, lists them
// with tick boxes, and hands back the ticked ones as a comma list in
// strSelPrdIds and the current row's product in lngSrchPrdId of the working
// context ("" and 0 when cancelled, also by the window's close box).
#include "billing/ui_ProductSearch.h"

#include <QDialog>

class FlexGrid;
class ListView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSrchMultiPrd : public QDialog {
    Q_OBJECT
public:
    explicit frmSrchMultiPrd(QWidget* parent = nullptr);

    // "&Cancel", Esc and the close box: nothing chosen.
    void reject() override;

    prdui::PatternSearch* boxes = nullptr;
    QGroupBox* fr1 = nullptr;
    QLabel* lbl[5] = {};            // lbl1 .. lbl5
    QComboBox* cmbPrd[5] = {};      // cmbPrd1 .. cmbPrd5; each Tag the chosen part's id
    QPushButton* cmdShow1 = nullptr;
    QGroupBox* fr2 = nullptr;
    FlexGrid* Fg = nullptr;         // Sr., Extra Field, value, PrdFldId, FldValid
    QLineEdit* txtGrid = nullptr;
    QPushButton* cmdShow2 = nullptr;
    QGroupBox* fr3 = nullptr;
    QComboBox* cmbPrdSrc = nullptr;
    QLineEdit* txtPrdSrc = nullptr; // its Tag: the supplier's ActId
    ListView* lvwPrd = nullptr;
    QCheckBox* ChSelAll = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    long long Current() const { return current_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void listRows(const std::vector<prdsearch::Found>& rows, bool keepSort);
    bool partValidate(int i);
    bool supplierValidate(bool byCode);
    void gridKey(QKeyEvent* e);
    void paintCurrentCell(bool focused);
    void finish(long long prdId, bool withTicks);

    long long current_ = 0;
};
