// A voucher on show takes no change from keys and clicks until Edit: each
// voucher window shows a stored voucher, every control is clicked and typed
// on, and what the window shows stays as it was; the number boxes, which
// find another voucher, are left out.
#include "support/ShownRecord.h"
#include "vouchers/WindowFixture.h"
#include "vouchers/frmCashVoucher.h"
#include "vouchers/frmJVWP.h"
#include "vouchers/frmNoteWP.h"
#include "vouchers/frmPayVchrWP.h"
#include "vouchers/frmRecVchrWP.h"

namespace {

// Each window with a voucher of its own kind stored; make returns its id.
struct Receipt {
    static constexpr const char* saved = nullptr;   // a receipt saves without a message
    using Window = frmRecVchrWP;
    template <class T> static long make(T& t) { return t.store(67, T::kCash, "1", {{T::kRent, 20}}, 1); }
};
struct Payment {
    static constexpr const char* saved = "Voucher Saved.";
    using Window = frmPayVchrWP;
    template <class T> static long make(T& t) { return t.store(68, T::kBank, "2", {{T::kRent, 10}}, 1, QStringLiteral("500")); }
};
struct Journal {
    static constexpr const char* saved = "Voucher Saved.";
    using Window = frmJVWP;
    template <class T> static long make(T& t) { return t.store(69, T::kRent, "1", {{T::kSalary, 15}}, 1); }
};
struct DebitNote {
    static constexpr const char* saved = "Debit Note Saved.";
    using Window = frmJVDbtWP;
    template <class T> static long make(T& t) { return t.store(70, T::kRent, "1", {{T::kPers, 40}}, 1, {}, T::kRavi); }
};
struct CreditNote {
    static constexpr const char* saved = "Credit Note Saved.";
    using Window = frmJVCdtWP;
    template <class T> static long make(T& t) { return t.store(71, T::kRent, "2", {{T::kSalary, 40}}, 1); }
};
struct CashDeposit {
    static constexpr const char* saved = "Voucher Saved.";
    using Window = frmCashDep;
    template <class T> static long make(T& t)
    {
        t.begin(QStringLiteral("CD/"));
        t.type(t.box("txtBnkCode"), QStringLiteral("SBI"));
        t.type(t.box("txtAmt"), QStringLiteral("1500"));
        t.cell(2, 2, QStringLiteral("3"));
        t.click(6);
        return static_cast<long>(t.num(QStringLiteral("SELECT File1Id FROM File1")));
    }
};

struct CashWithdrawal {
    static constexpr const char* saved = "Voucher Saved.";
    using Window = frmCashWi;
    template <class T> static long make(T& t)
    {
        t.begin(QStringLiteral("CW/"));
        t.type(t.box("txtBnkCode"), QStringLiteral("SBI"));
        t.type(t.box("txtAmt"), QStringLiteral("300"));
        t.type(t.box("txtChq"), QStringLiteral("77"));
        t.click(6);
        return static_cast<long>(t.num(QStringLiteral("SELECT File1Id FROM File1")));
    }
};

template <class K>
class ShownVoucher : public WindowTest<typename K::Window> {
public:
    using WindowTest<typename K::Window>::begin;
    using WindowTest<typename K::Window>::type;
    using WindowTest<typename K::Window>::box;
    using WindowTest<typename K::Window>::cell;
    using WindowTest<typename K::Window>::click;
    using WindowTest<typename K::Window>::store;
    using WindowTest<typename K::Window>::num;
    using WindowTest<typename K::Window>::kPers;

    // What is stored of the vouchers, less the keys of the rows a rewrite
    // writes anew.
    QString stored()
    {
        QStringList rows;
        for (const char* t : {"File1", "File2", "File3", "File4", "AgA1", "AgA2"})
            rows << StoredRows(*this->cn.trn, QString::fromLatin1(t),
                               {QStringLiteral("File2Id"), QStringLiteral("File3Id"), QStringLiteral("File4Id")});
        return rows.join(QLatin1Char('\n'));
    }
};
using Kinds = ::testing::Types<Receipt, Payment, Journal, DebitNote, CreditNote, CashDeposit, CashWithdrawal>;
TYPED_TEST_SUITE(ShownVoucher, Kinds);

} // namespace

TYPED_TEST(ShownVoucher, TakesNoChangeFromKeysAndClicksUntilEdit)
{
    const long id = TypeParam::make(*this);
    ASSERT_GT(id, 0);
    this->show(id);
    this->boxes.Clear();
    ASSERT_TRUE(this->cmd(1)->isEnabled());   // on show: Edit offered
    const QStringList found = ChangesOnShow(this->frm, {QStringLiteral("txtDocNo(0)"), QStringLiteral("txtDocNo(1)")});
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    EXPECT_TRUE(this->cmd(1)->isEnabled());
}

// Edit (past the password) and Save with nothing changed, the bill-wise
// window (a debit note to a party settled bill by bill) saved and closed:
// the save lands with the window's message and the stored rows are as they
// were.
TYPED_TEST(ShownVoucher, EditThenSaveUnchangedLeavesTheRowsAsStored)
{
    const long id = TypeParam::make(*this);
    ASSERT_GT(id, 0);
    const QString before = this->stored();
    this->show(id);
    this->boxes.Clear();
    this->edit();
    ASSERT_TRUE(this->cmd(6)->isEnabled());
    this->boxes.Clear();
    {
        auto bw = SaveAndCloseBillWise();
        this->click(6);
    }
    this->reactivate();
    EXPECT_TRUE(this->frm->Saved()) << this->boxes.Texts().join('|').toStdString();
    const QStringList message = TypeParam::saved ? QStringList{QString::fromLatin1(TypeParam::saved)} : QStringList{};
    EXPECT_EQ(this->boxes.Texts(), message);
    EXPECT_FALSE(this->cmd(6)->isEnabled());   // back to idle
    EXPECT_EQ(this->stored(), before);
}
