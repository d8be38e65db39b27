// The voucher pickers: what they list, how they sort, what they hand back.
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "support/Modal.h"
#include "vouchers/VoucherFixture.h"
#include "vouchers/frmSearchVchrWP.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>

namespace {

// Fixture that seeds File1 rows straight into the transaction database, so each picker test
// controls exactly which vouchers exist.
class Picker : public VoucherTest {
protected:
    // Each row gets status '1'; company is written to NewId and year to OldId, so the defaults put
    // a row in company 1, year 1.
    void add(long id, const char* docId, const char* pref, int no, const char* date, int company = 1, int year = 1)
    {
        cn.trn->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate) "
                                       "VALUES (?, ?, ?, ?, ?, ?, '1', ?)"),
                        {id, docId, pref, no, company, year, date});
    }
    // Reads one column from every top-level row, in the order the list currently shows, so the
    // test can check the sort.
    QStringList column(ListView* l, int col)
    {
        QStringList out;
        for (int i = 0; i < l->topLevelItemCount(); ++i) out << l->topLevelItem(i)->text(col);
        return out;
    }
};

TEST_F(Picker, ListsSortsAndHandsBack)
{
    // Only rows 1 to 3 share type 69, company 1 and year 1; the other three each differ in one
    // field and must not be listed.
    add(1, "69", "A", 9, "2024-05-03");
    add(2, "69", "A", 10, "2024-04-20");
    add(3, "69", "B", 1, "2024-04-01");
    add(4, "70", "A", 1, "2024-04-01");          // another type
    add(5, "69", "A", 11, "2024-04-01", 2);      // another company
    add(6, "69", "A", 12, "2024-04-01", 1, 2);   // another year
    Ctx().intRptDocId = 69;
    // Starts at an id not in the table, so a handed-back choice is visible.
    long chosen = 77;
    QStringList byNumber, byDate;
    ModalHandler h([&](QWidget* d) {
        auto* l = kit::Find<ListView>(d, QStringLiteral("lvwDoc"));
        byNumber = column(l, 0);
        EXPECT_EQ(l->topLevelItem(0)->text(1), QStringLiteral("20/Apr/2024"));
        // Emitting the header signal directly sorts by the date column, as a header click would.
        l->header()->sectionClicked(1);
        byDate = column(l, 0);
        QTest::mouseClick(kit::Find<QPushButton>(d, QStringLiteral("cmdDoc"), 0), Qt::LeftButton);
    }, QStringLiteral("frmSearchVchrWP"));
    frmSearchVchrWP picker(&chosen);
    picker.exec();
    ASSERT_TRUE(h.ran());
    EXPECT_EQ(byNumber, QStringList({"A  10", "A  9", "B  1"}));   // numbers sort as text
    EXPECT_EQ(byDate, QStringList({"B  1", "A  10", "A  9"}));     // dates in calendar order
    EXPECT_EQ(chosen, 1);   // untouched list: the first of prefix and number order
    EXPECT_TRUE(boxes.Shown().empty());

    // Cancel leaves the caller's choice alone.
    ModalHandler cancel([&](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, QStringLiteral("frmSearchVchrWP"));
    frmSearchVchrWP again(&chosen);
    again.exec();
    EXPECT_EQ(chosen, 1);
}

TEST_F(Picker, EmptyListSaysSoPerType)
{
    struct Case { int docId; const char* text; };
    for (const Case& c : {Case{70, "There is no Debit Note (WP)."}, Case{62, "There is no Cash Deposited."},
                          Case{67, "There is no Receipt Voucher (WP)."}}) {
        Ctx().intRptDocId = c.docId;
        // Cleared on every pass so the check below sees only this case's message.
        boxes.Clear();
        long chosen = 5;
        bool okEnabled = true;
        ModalHandler h([&](QWidget* d) {
            okEnabled = kit::Find<QPushButton>(d, QStringLiteral("cmdDoc"), 0)->isEnabled();
            // Button index 1 closes the empty picker without choosing anything.
            QTest::mouseClick(kit::Find<QPushButton>(d, QStringLiteral("cmdDoc"), 1), Qt::LeftButton);
        });
        // Type 62 uses the derived frmSearchVchr, while the other types use the base picker.
        std::unique_ptr<frmSearchVchrWP> p(c.docId == 62 ? new frmSearchVchr(&chosen) : new frmSearchVchrWP(&chosen));
        p->exec();
        EXPECT_EQ(boxes.Texts(), QStringList{QString::fromLatin1(c.text)});
        EXPECT_EQ(boxes.Last()->title, QStringLiteral("Search for Voucher"));
        EXPECT_FALSE(okEnabled);
        EXPECT_EQ(chosen, 5);
    }
}

} // namespace
