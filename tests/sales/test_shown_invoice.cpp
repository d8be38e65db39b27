// An invoice on show takes no change from keys and clicks until Edit: each
// sales window shows an invoice its own save stored, every control is
// clicked and typed on, and what the window shows stays as it was (the
// prefix and number boxes, which find another invoice, are left out).
// Edit and Save with nothing changed then store the invoice as it was.
#include "sales/SaleFixture.h"
#include "sales/SaleSave.h"
#include "sales/frmSales161.h"
#include "support/ShownRecord.h"
#include "vouchers/WindowDriver.h"

#include <QPushButton>

using namespace sales;

namespace {

// Each window with an invoice of its own kind stored; make returns its SPId.
struct Sales165 {
    using Window = frmSales165;
    static long make()
    {
        const SaleSaveOutcome o = SaleData::Save(SaleData::Bill(VoucherTest::kRavi, {{InvoiceData::kSoap, 4, 50, 10}}));
        EXPECT_EQ(o.status, SaleSaveStatus::Saved);
        return o.spId;
    }
};
struct Sales161 {
    using Window = frmSales161;
    static long make()
    {
        SaleDoc d = SaleData::Bill(VoucherTest::kRavi, {{InvoiceData::kSoap, 8, 125, 10}}, QStringLiteral("E"));
        d.DocId = 161;
        d.hdr.FreightType = QStringLiteral("2");
        d.hdr.FreightVal = 70;
        d.hdr.DispThrough = d.hdr.TPTName = QStringLiteral("Road Lines");
        d.hdr.CNTId = d.hdr.CustId = VoucherTest::kRavi;
        d.lines[0].PrdExt5 = QStringLiteral("Blue bars");
        const SaleSaveOutcome o = SaveSale(SharedTradeConnections(), d, ExciseInvoiceRules(), vchr::AcceptProposal);
        EXPECT_EQ(o.status, SaleSaveStatus::Saved);
        return o.spId;
    }
};

template <class K>
class ShownInvoice : public VoucherWindowTest<typename K::Window>, public InvoiceData {
protected:
    using Base = VoucherWindowTest<typename K::Window>;
    void SetUp() override
    {
        Base::SetUp();
        InvoiceData::Add();
        ClearEditDeletePassword();
    }
    QPushButton* button(const char* name) { return this->template w<QPushButton>(name); }
    // What the invoice's save wrote, less the keys of the rows a rewrite writes anew.
    static QString stored()
    {
        QStringList rows;
        for (const char* t : {"SP", "SPDet", "File1", "File2", "SF1", "SF2", "EX1"})
            rows << StoredRows(trn(), QString::fromLatin1(t),
                               {QStringLiteral("SPDetId"), QStringLiteral("File2Id"), QStringLiteral("SF2Id"), QStringLiteral("EX1Id")});
        return rows.join(QLatin1Char('\n'));
    }
    // Edit (past the password) and Save with nothing changed.
    void editAndSave()
    {
        {
            auto g = this->guard();
            QTest::mouseClick(button("CmdEdit"), Qt::LeftButton);
        }
        this->reactivate();
        ASSERT_TRUE(button("CmdSave")->isEnabled());
        this->boxes.Clear();
        {
            auto bw = SaveAndCloseBillWise();
            QTest::mouseClick(button("CmdSave"), Qt::LeftButton);
        }
        this->reactivate();
        ASSERT_TRUE(this->frm->Saved()) << this->boxes.Texts().join('|').toStdString();
    }
};
using Kinds = ::testing::Types<Sales165, Sales161>;
TYPED_TEST_SUITE(ShownInvoice, Kinds);

} // namespace

TYPED_TEST(ShownInvoice, TakesNoChangeFromKeysAndClicksUntilEditAndSavesAsStored)
{
    using W = typename TypeParam::Window;
    const long sp = TypeParam::make();
    ASSERT_GT(sp, 0);
    W::Frm_lngTrnId = sp;
    this->open();
    ASSERT_EQ(this->frm->lngTrnId, sp);
    // Saved once by the window: what it writes for the invoice as shown.
    this->editAndSave();
    ASSERT_EQ(this->frm->lngTrnId, sp);
    const QString before = this->stored();
    ASSERT_TRUE(this->button("CmdEdit")->isEnabled());
    EXPECT_FALSE(this->button("CmdSave")->isEnabled());

    this->boxes.Clear();
    const QStringList found = ChangesOnShow(this->frm, {QStringLiteral("TxtDocPrefix"), QStringLiteral("txtDocNo")});
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    EXPECT_TRUE(this->boxes.Shown().empty()) << this->boxes.Texts().join('|').toStdString();
    EXPECT_EQ(this->frm->lngTrnId, sp);
    EXPECT_EQ(this->stored(), before);

    // Edit and Save with nothing changed: the invoice stored as it was.
    this->editAndSave();
    EXPECT_EQ(this->frm->lngTrnId, sp);
    EXPECT_EQ(this->stored(), before);
}
