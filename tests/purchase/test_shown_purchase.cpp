// A purchase bill on show takes no change from keys and clicks until Edit:
// each layout shows a bill its own save stored, every control is clicked
// and typed on, and what the window shows stays as it was (the prefix and
// number boxes, which find another bill, are left out). Save is off on
// show, so neither its click nor its key saves the bill without Edit;
// Edit and Save with nothing changed store the bill as it was.
#include "purchase/PurchaseFixture.h"
#include "purchase/PurchaseSave.h"
#include "sales/SaleFixture.h"
#include "support/ShownRecord.h"
#include "platform/ui/Views.h"

#include <QPushButton>

using namespace purchase;
using namespace sales;

namespace {

template <class W>
class ShownPurchase : public PurchaseWindow<W>, public SaleData {
protected:
    using Base = PurchaseWindow<W>;
    static constexpr bool kFull = std::is_same_v<W, frmPur170EX>;

    void SetUp() override
    {
        Base::SetUp();
        ClearEditDeletePassword();
    }
    // Bill P/no of Mohan saved through the engine in the window's layout.
    long saved(long long no)
    {
        SaleDoc d = Bill(Base::kMohan, {{Base::kSoap, 4, 50, 10}}, QStringLiteral("P"), no);
        d.hdr.UpStk = QStringLiteral("1");
        d.hdr.BillNo = QStringLiteral("M-%1").arg(no);
        d.hdr.BillDate = d.hdr.DocDate;
        const SaleSaveOutcome o = SavePurchase(SharedTradeConnections(), d, kFull ? Layout::Full : Layout::Second);
        EXPECT_EQ(o.status, SaleSaveStatus::Saved) << this->boxes.Texts().join(QLatin1Char('|')).toStdString();
        return o.spId;
    }
    QPushButton* button(const char* name) { return this->template w<QPushButton>(name); }
    // What the bill's save wrote, less the keys of the rows a rewrite writes anew.
    static QString stored()
    {
        QStringList rows;
        for (const char* t : {"SP", "SPDet", "File1", "File2", "SF1", "SF2", "EX1"})
            rows << StoredRows(PurchaseData::trn(), QString::fromLatin1(t),
                               {QStringLiteral("SPDetId"), QStringLiteral("File2Id"), QStringLiteral("SF2Id"), QStringLiteral("EX1Id")});
        return rows.join(QLatin1Char('\n'));
    }
    // Edit (past the password) and Save with nothing changed.
    void editAndSave()
    {
        this->pastGuard("CmdEdit");
        ASSERT_TRUE(button("CmdSave")->isEnabled());
        this->boxes.Clear();
        QTest::mouseClick(button("CmdSave"), Qt::LeftButton);
        ASSERT_TRUE(this->frm->bSaved) << this->boxes.Texts().join('|').toStdString();
        this->frm->bSaved = false;
    }
    // Save clicked and its key typed: nothing happens to a bill on show.
    void saveRefused(const QString& rows)
    {
        this->boxes.Clear();
        EXPECT_FALSE(button("CmdSave")->isEnabled());
        QTest::mouseClick(button("CmdSave"), Qt::LeftButton);
        QTest::keyClick(this->frm, Qt::Key_S, Qt::AltModifier);
        EXPECT_FALSE(this->frm->bSaved);
        EXPECT_TRUE(this->boxes.Shown().empty()) << this->boxes.Texts().join('|').toStdString();
        EXPECT_EQ(stored(), rows);
    }
};
using Layouts = ::testing::Types<frmPur170EX, frmPur170DCL>;
TYPED_TEST_SUITE(ShownPurchase, Layouts);

} // namespace

TYPED_TEST(ShownPurchase, TakesNoChangeFromKeysAndClicksUntilEditAndSavesAsStored)
{
    const long sp = this->saved(1);
    ASSERT_GT(sp, 0);
    TypeParam::Frm_lngTrnId = sp;
    this->open();
    ASSERT_EQ(this->frm->lngTrnId, sp);
    ASSERT_TRUE(this->button("CmdEdit")->isEnabled());
    this->saveRefused(this->stored());
    // Saved once by the window: what it writes for the bill as shown.
    this->editAndSave();
    ASSERT_EQ(this->frm->lngTrnId, sp);
    const QString before = this->stored();
    this->saveRefused(before);

    const QStringList found = ChangesOnShow(this->frm, {QStringLiteral("TxtDocPrefix"), QStringLiteral("TxtDocNo")});
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    EXPECT_TRUE(this->boxes.Shown().empty()) << this->boxes.Texts().join('|').toStdString();
    EXPECT_EQ(this->frm->lngTrnId, sp);
    EXPECT_EQ(this->stored(), before);

    // Edit and Save with nothing changed: the bill stored as it was.
    this->editAndSave();
    EXPECT_EQ(this->frm->lngTrnId, sp);
    EXPECT_EQ(this->stored(), before);
    this->saveRefused(before);
}

// Search and the arrows show a bill as locked as the number box does.
TYPED_TEST(ShownPurchase, ABillFoundBySearchOrTheArrowsIsNotSavedWithoutEdit)
{
    const long sp = this->saved(1);
    this->saved(2);
    const QString before = this->stored();
    this->open();
    {
        ModalHandler pick(
            [](QWidget* d) {
                auto* lv = kit::Find<ListView>(d, QStringLiteral("lvwDoc"));
                lv->setCurrentItem(lv->topLevelItem(1));
                QTest::mouseClick(kit::Find<QPushButton>(d, QStringLiteral("cmdDoc"), 0), Qt::LeftButton);
            },
            QStringLiteral("frmSearchDoc"));
        QTest::mouseClick(this->button("CmdSearch"), Qt::LeftButton);
        EXPECT_TRUE(pick.ran());
    }
    this->reactivate();
    ASSERT_GT(this->frm->lngTrnId, 0);
    ASSERT_TRUE(this->button("CmdEdit")->isEnabled());
    this->saveRefused(before);
    this->box("TxtDocPrefix")->setText(QStringLiteral("P"));
    this->box("TxtDocNo")->setText(QStringLiteral("2"));
    QTest::mouseClick(this->button("cmdDown"), Qt::LeftButton);
    ASSERT_EQ(this->frm->lngTrnId, sp);
    this->saveRefused(before);
}
