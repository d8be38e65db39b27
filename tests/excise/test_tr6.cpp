// The TR-6 challan window driven as a user drives it: the three fixed
// lines, the checks, the PLA credit row that lives and dies with the
// challan, the number series, the picker and the print of the stored
// challan.
#include "excise/ExciseFixture.h"
#include "excise/FrmTR6Chl.h"
#include "platform/ui/Views.h"
#include "vouchers/WindowFixture.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

struct Tr6Window : ExciseFixture<WindowTest<FrmTR6Chl>> {
    using ExciseFixture<WindowTest<FrmTR6Chl>>::cell;
    // A new challan paid from cash, its lines' amounts (duty, cess, interest; empty: untouched).
    void fill(const QString& prefix, const QStringList& amounts, const QString& account = QStringLiteral("CASH"))
    {
        begin(prefix);
        type(box("txtActCode"), account);
        for (int i = 0; i < amounts.size(); ++i)
            if (!amounts[i].isEmpty()) cell(i + 1, 4, amounts[i]);
    }
    QStringList saveTexts()
    {
        boxes.Clear();
        click(6);
        return boxes.Texts();
    }
    QString pla(const QString& cols, long file1Id)
    {
        return text(QStringLiteral("SELECT ") + cols + QStringLiteral(" FROM PLA WHERE File1Id = ?"), {file1Id});
    }
};

TEST_F(Tr6Window, NewChallanStartsWithTheThreeFixedLinesAndSavesDutyOnly)
{
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("TR-6 Challan"));
    EXPECT_FALSE(cmd(4)->isVisible());
    EXPECT_FALSE(cmd(5)->isVisible());
    EXPECT_TRUE(frm->cmdPrint->isVisible());
    boxes.Clear();
    boxes.Answer(vb::Yes);
    type(box("txtDocNo", 0), QStringLiteral("TR/"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Do you want to add new challan?")});
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("New Voucher"));
    FlexGrid* g = grid();
    ASSERT_EQ(g->Rows(), 5);
    EXPECT_EQ(QStringList({g->TextMatrix(1, 2), g->TextMatrix(2, 2), g->TextMatrix(3, 2), g->TextMatrix(4, 0)}),
              QStringList({"PLA - Basic Excise Duty", "PLA - Education Cess", "Interest on Excise", "4"}));
    EXPECT_EQ(g->TextMatrix(1, 4), QString());

    // The checks, in their order.
    EXPECT_EQ(saveTexts(), QStringList{QStringLiteral("Enter Account name.")});
    type(box("txtActCode"), QStringLiteral("SBI"));
    EXPECT_EQ(saveTexts(), QStringList{QStringLiteral("Enter Cheque No.")});
    type(w<QComboBox>("cmbActName"), QStringLiteral("Cash"));
    EXPECT_FALSE(box("txtChqNo")->isEnabled());
    // Interest alone does not reach the PLA: refused.
    cell(3, 4, QStringLiteral("50"));
    EXPECT_EQ(saveTexts(), QStringList{QStringLiteral("Enter amount for atleast one entry.")});
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Validation Message"));
    EXPECT_EQ(boxes.Last()->icon(), vb::Information);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")), 0);

    // Duty only (the interest cleared back to nothing): three lines, two of 0.
    g->SetTextMatrix(3, 4, QString());
    cell(1, 4, QStringLiteral("1234.5"));
    EXPECT_EQ(label("lblTotal"), QStringLiteral("1234.50"));
    EXPECT_EQ(saveTexts(), QStringList{QStringLiteral("Voucher Saved.")});
    const long id = static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1")));
    EXPECT_EQ(text(QStringLiteral("SELECT DocId || '|' || DocPref || '|' || DocNo || '|' || ActId || '|' || ActEffect || '|' || DocAmt || "
                                  "'|' || COALESCE(ChqNo, '') || '|' || ChqDate FROM File1")),
              QStringLiteral("176|TR/|1.0|1.0|2|1234.5||") + QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(ActId || ':' || ActEffect || ':' || Amt, ' ') FROM (SELECT * FROM File2 ORDER BY File2Id)")),
              QStringLiteral("11.0:1:1234.5 12.0:1:0.0 24.0:1:0.0"));
    EXPECT_EQ(pla(QStringLiteral("PLAId || '|' || PLASrNo || '|' || DocType || '|' || CrAmtEX || '|' || CrAmtET || '|' || DrAmtEX || "
                                 "'|' || LocId || '|' || CostId || '|' || PLADate"),
                  id),
              QStringLiteral("1|1|TR-6|1234.5|0.0|0.0|0|0|") + text(QStringLiteral("SELECT DocDate FROM File1")));
    // Back to idle with the prefix proposed.
    EXPECT_EQ(box("txtDocNo", 0)->text(), QStringLiteral("TR/"));
    EXPECT_TRUE(box("txtDocNo", 1)->text().isEmpty());
    expectSound();
}

TEST_F(Tr6Window, AccountColumnsTakeNoKeysZeroIsRefusedAndUnderAccountsOnlyOnPersonalLines)
{
    fill(QStringLiteral("T"), {});
    FlexGrid* g = grid();
    g->setFocus();
    for (int col : {1, 2}) {
        g->setCurrentCell(1, col);
        QTest::keyClick(g, Qt::Key_X);
        EXPECT_EQ(QApplication::focusWidget(), g) << col;
        EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("PLAEX"));
    }
    // 0 keeps the editor open; a letter first opens it empty, later letters are ignored.
    g->setCurrentCell(2, 4);
    QTest::keyClick(g, Qt::Key_A);
    auto* ed = w<QLineEdit>("txtGrid");
    ASSERT_EQ(QApplication::focusWidget(), ed);
    EXPECT_EQ(ed->text(), QString());
    QTest::keyClicks(ed, QStringLiteral("0b"));
    EXPECT_EQ(ed->text(), QStringLiteral("0"));
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), ed);
    QTest::keyClicks(ed, QStringLiteral("5"));
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(g->TextMatrix(2, 4), QStringLiteral("5.00"));
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(label("lblTotal"), QStringLiteral("5.00"));
    // Backspace on a filled cell opens it less its last character.
    g->setFocus();
    g->setCurrentCell(2, 4);
    QTest::keyClick(g, Qt::Key_Backspace);
    EXPECT_EQ(ed->text(), QStringLiteral("5.0"));
    QTest::keyClick(ed, Qt::Key_Escape);
    // The under-account columns belong to personal lines only.
    boxes.Clear();
    g->setFocus();
    g->setCurrentCell(1, 5);
    QTest::keyClick(g, Qt::Key_A);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Selected account is not Personal account.")});
    // A line of 0 may stay while the rows are walked.
    boxes.Clear();
    g->setCurrentCell(3, 4);
    g->setCurrentCell(1, 4);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
}

// The line-account look-up of the grid, which no key reaches on a challan.
TEST_F(Tr6Window, LineAccountLookUpAlone)
{
    fill(QStringLiteral("T"), {});
    FlexGrid* g = grid();
    struct Case { const char* how; const char* value; int row; const char* message; };
    type(box("txtActCode"), QStringLiteral("CASH"));
    for (const Case& c : {Case{"code", "NOSUCH", 4, "There is no Account with this code!"},
                          Case{"name", "No such account", 4, "There is no Account with this name!"},
                          Case{"code", "CASH", 4, "Account Name already selected."},
                          Case{"name", "Interest on Excise", 4, "This account is already selected."}}) {
        SCOPED_TRACE(c.value);
        boxes.Clear();
        const bool ok = QString::fromLatin1(c.how) == QLatin1String("code")
                            ? frm->LookUpLineAccountByCode(c.row, QString::fromLatin1(c.value))
                            : frm->LookUpLineAccountByName(c.row, QString::fromLatin1(c.value));
        EXPECT_FALSE(ok);
        EXPECT_EQ(boxes.Texts(), QStringList{QString::fromLatin1(c.message)});
    }
    // The last row takes an account and a new empty row follows; a code
    // emptied removes its line and the rows below move up.
    EXPECT_TRUE(frm->LookUpLineAccountByCode(4, QStringLiteral("RENT")));
    EXPECT_EQ(g->Rows(), 6);
    EXPECT_EQ(g->TextMatrix(4, 2), QStringLiteral("Rent"));
    EXPECT_TRUE(frm->LookUpLineAccountByName(5, QStringLiteral("Salaries")));
    EXPECT_TRUE(frm->LookUpLineAccountByCode(4, QString()));
    EXPECT_EQ(g->TextMatrix(4, 2), QStringLiteral("Salaries"));
    EXPECT_EQ(g->Rows(), 6);
}

} // namespace
