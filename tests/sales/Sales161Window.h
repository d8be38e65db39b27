#pragma once
// The excise invoice window (161) driven as a person drives it, over the
// invoice fixture's masters.
#include "sales/SaleFixture.h"
#include "sales/frmSales161.h"
#include "vouchers/WindowDriver.h"

#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>

using namespace sales::fg161;

class Sales161Window : public VoucherWindowTest<frmSales161>, public InvoiceData, public SaleData {
protected:
    void SetUp() override
    {
        VoucherWindowTest<frmSales161>::SetUp();
        InvoiceData::Add();
        ClearEditDeletePassword();
    }
    QComboBox* list(const char* name) { return w<QComboBox>(name); }
    QString at(int row, int col) { return grid()->TextMatrix(row, col); }
    void press(const char* name) { QTest::mouseClick(w<QPushButton>(name), Qt::LeftButton); }
    bool has(const char* name) { return kit::Find<QWidget>(frm, QString::fromLatin1(name)) != nullptr; }
    // A new invoice under prefix E, its number answered Yes.
    void begin()
    {
        open();
        box("TxtDocPrefix")->setText(QStringLiteral("E"));
        boxes.Answer(vb::Yes);
        press("CmdNew");
        ASSERT_TRUE(frm->IsNewDoc());
        boxes.Clear();
    }
    // A bill of 8 soaps at an assessable value of 1000.
    void typeBill()
    {
        type(box("TxtParty"), QStringLiteral("RAVI"));
        type(box("TxtCnge"), QStringLiteral("RAVI"));
        type(box("TxtCustCode"), QStringLiteral("RAVI"));
        cell(1, kCode, QStringLiteral("S1"));
        cell(1, kDesc, QStringLiteral("Blue bars"));
        cell(1, kQty, QStringLiteral("8"));
        cell(1, kAssVal, QStringLiteral("1000"));
    }
};

