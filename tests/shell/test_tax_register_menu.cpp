// The Tax Reports menu opens each register from its own item: the
// product-wise sales item the register of invoice lines, the bill-wise one
// the register a bill a line.
#include "support/Fixture.h"

#include "ShellSupport.h"

#include "excise/RptTaxWIP.h"
#include "platform/ui/Kit.h"
#include "shell/KVChkRgt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QRadioButton>

using namespace shelltest;

namespace {

class TaxRegisterMenuTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        main = MakeMain();
        GrantAllRights(main.get());
    }
    void TearDown() override
    {
        for (QWidget* w : kit::OpenChildren()) w->close();
        QCoreApplication::processEvents();
        main.reset();
        CompanyTest::TearDown();
    }
    // Triggers the item and presses Ok on the register it opened (to the
    // screen); the template the register chose.
    QString Print(const char* item, QString* caption, int* mode)
    {
        Click(*main, item);
        auto* reg = qobject_cast<RptTaxWIP*>(kit::FindOpen(QStringLiteral("RptTaxWIP")));
        EXPECT_NE(reg, nullptr) << item;
        if (!reg) return {};
        *caption = reg->windowTitle();
        *mode = Ctx().intTaxRegMode;
        EXPECT_EQ(reg->Indicator(), 1) << item;
        EXPECT_TRUE(reg->CmbActSal->isVisibleTo(reg)) << item;
        reg->Cr.ReportFileName.clear();
        reg->cmdOk_Click();
        QCoreApplication::processEvents();
        return QFileInfo(reg->Cr.ReportFileName).fileName();
    }
    std::unique_ptr<MDIQel2> main;
};

TEST_F(TaxRegisterMenuTest, SalesItemsOpenTheProductWiseAndTheBillWiseRegister)
{
    QString caption;
    int mode = 0;
    // Product-wise: the register of invoice lines, with or without the products.
    EXPECT_EQ(Print("mnuTaxRegSalPrd2", &caption, &mode).toStdString(), "RptTaxWip.rpt");
    EXPECT_EQ(caption.toStdString(), "Tax Register - Sales Product Wise");
    EXPECT_EQ(mode, 1);
    auto* reg = qobject_cast<RptTaxWIP*>(kit::FindOpen(QStringLiteral("RptTaxWIP")));
    ASSERT_NE(reg, nullptr);
    EXPECT_TRUE(reg->Frame2->isVisibleTo(reg));
    reg->optNoPrd->setChecked(true);
    reg->cmdOk_Click();
    EXPECT_EQ(QFileInfo(reg->Cr.ReportFileName).fileName().toStdString(), "RptTaxRegDt.rpt");

    // Bill-wise: a bill a line, without the products option.
    EXPECT_EQ(Print("mnuTaxRegSalBill2", &caption, &mode).toStdString(), "RptTaxWIP23.rpt");
    EXPECT_EQ(caption.toStdString(), "Tax Register - Sales Bill Wise");
    EXPECT_EQ(mode, 3);
    EXPECT_FALSE(reg->Frame2->isVisibleTo(reg));

    // And back: the same window, opened again by the product-wise item, prints the lines.
    reg->optPrd->setChecked(true);
    EXPECT_EQ(Print("mnuTaxRegSalPrd2", &caption, &mode).toStdString(), "RptTaxWip.rpt");
    EXPECT_EQ(mode, 1);
}

} // namespace
