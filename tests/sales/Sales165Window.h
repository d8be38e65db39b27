#pragma once
// The full sales invoice window driven as a person drives it, over the
// invoice fixture's masters.
#include "sales/InvoiceFixture.h"
#include "sales/frmSales165.h"
#include "vouchers/WindowDriver.h"

using namespace sales::fg165;

class Sales165Window : public VoucherWindowTest<frmSales165>, public InvoiceData {
protected:
    void SetUp() override
    {
        VoucherWindowTest<frmSales165>::SetUp();
        InvoiceData::Add();
    }
    // The window opened and a new invoice begun (the answer Yes to adding one).
    void begin()
    {
        open();
        frm->BeginNewDoc();
        boxes.Clear();
    }
    QComboBox* list(const char* name) { return w<QComboBox>(name); }
    QString at(int row, int col) { return grid()->TextMatrix(row, col); }
    // Leaves the focused control with Tab.
    void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    void party(const char* code) { type(box("TxtParty"), QString::fromLatin1(code)); }
    // Types a product name into the list over column 2 and presses Enter.
    void productByName(int row, const QString& name)
    {
        FlexGrid* g = grid();
        g->setFocus();
        g->setCurrentCell(row, kName);
        QTest::keyClick(g, name.at(0).toLatin1());
        QWidget* ed = QApplication::focusWidget();
        ASSERT_TRUE(list("CboPrd")->isAncestorOf(ed) || ed == list("CboPrd")) << "no product list opened";
        QTest::keyClicks(ed, name.mid(1));
        list("CboPrd")->hidePopup();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
};

