// The debit and credit note windows: the same steps on both, each with its
// own side, texts and document id.
#include "vouchers/frmNoteWP.h"
#include "vouchers/WindowFixture.h"

namespace {

// Debit note parameters. The test checks head against the header's ActEffect in File1 and line
// against each grid line's ActEffect in File2. column is the header text of grid column 4, where
// amounts go. zero is the message shown when a row is left with no amount.
struct Debit {
    using Window = frmJVDbtWP;
    static constexpr int doc = 70;
    static constexpr const char *caption = "Debit Note (WP)", *head = "1", *line = "2", *column = "Credit Amount",
                                *saved = "Debit Note Saved.", *zero = "Credit Amount should not be zero.";
};
// Debit mirrored: head and line are swapped, and the amount column names the other side.
struct Credit {
    using Window = frmJVCdtWP;
    static constexpr int doc = 71;
    static constexpr const char *caption = "Credit Note (WP)", *head = "2", *line = "1", *column = "Debit Amount",
                                *saved = "Credit Note Saved.", *zero = "Debit Amount should not be zero.";
};

// A typed fixture over each window type, so every TYPED_TEST below runs once for Debit and once
// for Credit.
template <class T>
class NoteWindow : public WindowTest<typename T::Window> {};
using Notes = ::testing::Types<Debit, Credit>;
TYPED_TEST_SUITE(NoteWindow, Notes);

TYPED_TEST(NoteWindow, EntryRefusalsAndSave)
{
    using T = TypeParam;
    EXPECT_EQ(this->frm->windowTitle(), QString::fromLatin1(T::caption));
    EXPECT_EQ(this->label("lblDr"), QStringLiteral("Debit"));
    EXPECT_EQ(this->label("lblCr"), QStringLiteral("Credit"));
    EXPECT_FALSE(this->template w<QComboBox>("cmbCrDr")->isVisible());   // the side is the window's
    EXPECT_EQ(this->grid()->TextMatrix(0, 4), QString::fromLatin1(T::column));

    this->begin(QStringLiteral("N/"));
    ASSERT_TRUE(this->frm->IsNew());
    // Each step does one action and then presses Save (command 6). The save must stop at the first
    // missing piece: first the account, then the amount, then the mismatch between txtAmt's 150
    // and the still-empty grid total.
    const std::vector<std::pair<std::function<void()>, QString>> steps = {
        {[] {}, QStringLiteral("Enter Account name.")},
        {[this] { this->type(this->box("txtActCode"), QStringLiteral("RENT")); }, QStringLiteral("Amount can not be zero.")},
        {[this] { this->type(this->box("txtAmt"), QStringLiteral("150")); },
         QStringLiteral("Total Amount is not matching with entered Amout.")},
    };
    for (const auto& [act, text] : steps) {
        act();
        // Clearing the boxes before each click keeps only this attempt's messages, so each step
        // expects exactly one text.
        this->boxes.Clear();
        this->click(6);
        EXPECT_EQ(this->boxes.Texts(), QStringList{text});
    }
    // A line left without an amount is held by the row check.
    this->cell(1, 1, QStringLiteral("CASH"));
    this->boxes.Clear();
    // Moving to row 2 runs the row check on row 1, which refuses the move and leaves the current
    // row at 1.
    this->grid()->setCurrentCell(2, 1);
    EXPECT_EQ(this->boxes.Texts(), QStringList{QString::fromLatin1(T::zero)});
    EXPECT_EQ(this->grid()->Row(), 1);
    this->cell(1, 4, QStringLiteral("100"));
    this->cell(2, 1, QStringLiteral("SBI"));
    this->cell(2, 4, QStringLiteral("50"));
    this->boxes.Clear();
    this->click(6);
    EXPECT_EQ(this->boxes.Texts(), QStringList{QString::fromLatin1(T::saved)});
    // This expects exactly one header row: number 1 under N/, ActId 18 (the account typed as
    // RENT), amount 150, on the note's header side.
    EXPECT_EQ(this->num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE DocId = ? AND DocPref = 'N/' AND DocNo = 1 AND ActId = 18 "
                                       "AND ActEffect = ? AND DocAmt = 150 AND LinkId = 0"),
                        {QString::number(T::doc), QString::fromLatin1(T::head)}),
              1);
    EXPECT_EQ(this->num(QStringLiteral("SELECT COUNT(*) FROM File2 WHERE ActEffect = ?"), {QString::fromLatin1(T::line)}), 2);
    EXPECT_EQ(this->box("txtDocNo", 0)->text(), QStringLiteral("N/"));   // the note's own latest prefix
    this->expectSound();
}

// A line posted through a control account keeps its sub-line, written with
// the line's side, when the note is edited; deleting removes every row.
TYPED_TEST(NoteWindow, PersonalLineEditedAndDeleted)
{
    using T = TypeParam;
    // Stores a note with a kRent header and one line of 40 to kPers, numbered 1, with kRavi as the
    // last argument. Shown, that line reads ANIL in column 1 and RAVI in column 5.
    const long id = this->store(T::doc, this->kRent, T::head, {{this->kPers, 40}}, 1, {}, this->kRavi);
    // Bill-wise prompts during the save take the proposed allocation without asking.
    this->frm->SetBillWiseAnswerer(vchr::AcceptProposal);
    this->show(id);
    EXPECT_EQ(this->grid()->TextMatrix(1, 1), QStringLiteral("ANIL"));
    EXPECT_EQ(this->grid()->TextMatrix(1, 5), QStringLiteral("RAVI"));
    this->edit();
    // The line and the header are both raised to 45, so the totals still match.
    this->cell(1, 4, QStringLiteral("45"));
    this->type(this->box("txtAmt"), QStringLiteral("45"));
    this->boxes.Clear();
    this->click(6);
    EXPECT_EQ(this->boxes.Texts(), QStringList{QString::fromLatin1(T::saved)});
    // SQLite's concatenation prints these numbers as reals, hence 41.0 and 45.0.
    EXPECT_EQ(this->text(QStringLiteral("SELECT ActEffect || '/' || ActId || '/' || Amt FROM File2 WHERE File1Id = ?"), {id}),
              QString::fromLatin1(T::line) + QStringLiteral("/41.0/45.0"));
    EXPECT_EQ(this->text(QStringLiteral("SELECT ActEffect || '/' || PersId || '/' || Amt FROM File3 WHERE File1Id = ?"), {id}),
              QString::fromLatin1(T::line) + QStringLiteral("/45.0/45.0"));

    this->show(id);
    this->boxes.Clear();
    // Yes answers the delete confirmation, so two texts are expected: the question, then the
    // result.
    this->remove({vb::Yes});
    EXPECT_EQ(this->boxes.Texts(), QStringList({QStringLiteral("Are you sure to delete this Voucher?"), QStringLiteral("Voucher Deleted.")}));
    // Every table is empty afterwards, so the stored note had no rows beyond its own.
    for (const char* t : {"File1", "File2", "File3"})
        EXPECT_EQ(this->num(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(t)), 0) << t;
}

} // namespace
