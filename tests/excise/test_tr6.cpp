// The TR-6 challan window driven as a user drives it: the three fixed
// lines, the checks, the PLA credit row that lives and dies with the
// challan, the number series, the picker and the print of the stored
// challan.
#include "excise/ExciseFixture.h"
#include "excise/ChallanEngine.h"
#include "excise/FrmTR6Chl.h"
#include "platform/db/Schema.h"
#include "platform/ui/Views.h"
#include "support/Modal.h"
#include "support/ShownRecord.h"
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
    // The amount is the line's only cell that takes typing: on to the next line's.
    EXPECT_EQ(std::pair(g->Row(), g->Col()), std::pair(3, 4));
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
    // A figure typed on a line's account is its amount's.
    g->setCurrentCell(3, 2);
    QTest::keyClick(g, Qt::Key_9);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(g->TextMatrix(3, 4), QStringLiteral("9.00"));
    EXPECT_EQ(g->TextMatrix(3, 2), QStringLiteral("Interest on Excise"));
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

// A number taken by another user while the challan was typed: the save
// takes the next one and shows it before "Voucher Saved.".
TEST_F(Tr6Window, NumberTakenMeanwhileTakesTheNextAndPrefixesShareASeries)
{
    fill(QStringLiteral("tr/"), {QStringLiteral("100")});
    EXPECT_EQ(box("txtDocNo", 1)->text(), QStringLiteral("1"));
    {
        // The other user's challan of the same series (the prefix in another case, with blanks).
        auto other = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
        other->Execute(QStringLiteral("INSERT INTO File1 (File1Id, DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, ActId, ActEffect, DocAmt) "
                                      "VALUES (50, '176', ' TR/ ', 1, 1, 1, '1', ?, 1, '2', 5)"),
                       {Ctx().OldFrDt});
        other->Execute(QStringLiteral("INSERT INTO File2 (File2Id, File1Id, ActId, ActEffect, Amt) VALUES (50, 50, 11, '1', 5)"));
    }
    QString numberWhenSaved;
    boxes.Clear();
    click(6);
    ASSERT_EQ(boxes.Texts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_EQ(text(QStringLiteral("SELECT DocPref || '|' || DocNo FROM File1 WHERE File1Id <> 50")), QStringLiteral("tr/|2.0"));
    // The next number of the series counts both.
    EXPECT_EQ(frm->NextChallanNo(QStringLiteral("TR/")), 3);
    EXPECT_EQ(frm->NextChallanNo(QStringLiteral("X")), 1);
}

TEST_F(Tr6Window, AnEditRewritesTheSamePlaRowADeleteKeepsTheMonthlyDebits)
{
    fill(QStringLiteral("TR/"), {QStringLiteral("100"), QStringLiteral("2")});
    click(6);
    fill(QStringLiteral("TR/"), {QStringLiteral("300")});
    click(6);
    const long first = static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1 WHERE DocNo = 1")));
    const long second = static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1 WHERE DocNo = 2")));
    // A monthly debit row of the PLA register.
    cn.trn->Execute(QStringLiteral("INSERT INTO PLA (PLAId, NewId, OldId, PLASrNo, PLADate, DocType, DrAmtEX, DrAmtET, File1Id) "
                                   "VALUES (3, 1, 1, 3, ?, 'SALE', 70, 1.4, 0)"),
                    {Ctx().OldFrDt});
    EXPECT_EQ(pla(QStringLiteral("PLAId || '|' || PLASrNo || '|' || CrAmtEX || '|' || CrAmtET"), first), QStringLiteral("1|1|100.0|2.0"));

    show(first);
    EXPECT_FALSE(box("txtActCode")->isEnabled());
    EXPECT_TRUE(frm->cmdPrint->isEnabled());
    edit();
    cell(1, 4, QStringLiteral("150"));
    cell(3, 4, QStringLiteral("9"));
    EXPECT_EQ(saveTexts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_EQ(pla(QStringLiteral("PLAId || '|' || PLASrNo || '|' || CrAmtEX || '|' || CrAmtET"), first), QStringLiteral("1|1|150.0|2.0"));
    EXPECT_EQ(num(QStringLiteral("SELECT DocAmt FROM File1 WHERE File1Id = ?"), {first}), 161);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM PLA")), 3);

    // Delete: the challan's rows and its credit go; the debit row stays.
    show(second);
    boxes.Clear();
    remove({vb::Yes});
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("Are you sure to delete this Challan?"), QStringLiteral("Voucher Deleted.")}));
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Confirmation Message"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1 WHERE File1Id = ?"), {second}), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File2 WHERE File1Id = ?"), {second}), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(PLAId, ',') FROM (SELECT PLAId FROM PLA ORDER BY PLAId)")), QStringLiteral("1,3"));
    expectSound();
}

// A challan on show takes no change from keys and clicks until Edit (the
// prefix and number boxes, which find another challan, left out); Edit and
// Save with nothing changed store it as it was.
TEST_F(Tr6Window, AChallanOnShowTakesNoChangeFromKeysAndClicksUntilEditAndSavesAsStored)
{
    fill(QStringLiteral("TR/"), {QStringLiteral("100"), QStringLiteral("2"), QStringLiteral("5")});
    click(6);
    const long id = static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1")));
    const auto stored = [this] {
        QStringList rows;
        for (const char* t : {"File1", "File2", "PLA"}) rows << StoredRows(*cn.trn, QString::fromLatin1(t), {QStringLiteral("File2Id")});
        return rows;
    };
    const QStringList before = stored();
    show(id);
    boxes.Clear();
    ASSERT_TRUE(cmd(1)->isEnabled());
    const QStringList found = ChangesOnShow(frm, {QStringLiteral("txtDocNo(0)"), QStringLiteral("txtDocNo(1)")});
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    EXPECT_EQ(stored(), before);

    edit();
    EXPECT_EQ(saveTexts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_EQ(stored(), before);
}

// Edit and Delete hand the guard the challan's date: a locked period
// refuses them for a user other than the super user.
TEST_F(Tr6Window, TheGuardSeesTheChallansDate)
{
    fill(QStringLiteral("TR/"), {QStringLiteral("100")});
    click(6);
    const long id = static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1")));
    const QDate d = text(QStringLiteral("SELECT DocDate FROM File1")).isEmpty() ? QDate() : QDate::fromString(text(QStringLiteral("SELECT DocDate FROM File1")), Qt::ISODate);
    Ctx().UserId = 5;
    Ctx().dtLockFrom = d.addDays(-1);
    Ctx().dtLockTo = d.addDays(1);
    show(id);
    for (int button : {1, 2}) {
        boxes.Clear();
        click(button);
        ASSERT_EQ(boxes.Shown().size(), 1u) << button;
        EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("Data has been lock for the period from "))) << button;
    }
    EXPECT_FALSE(frm->IsNew());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")), 1);
}

// A challan another user deleted: the save says so and writes nothing; a
// database error in the save or the delete rolls back and is shown.
TEST_F(Tr6Window, VanishedChallanAndFailedWritesLeaveNothingBehind)
{
    fill(QStringLiteral("TR/"), {QStringLiteral("100")});
    click(6);
    const long id = static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1")));
    show(id);
    edit();
    cell(1, 4, QStringLiteral("120"));
    {
        auto other = db::OpenDatabase(Ctx().strTrnDb, db::DbKind::Year);
        for (const char* t : {"File2", "File1", "PLA"}) other->Execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    }
    const QStringList said = saveTexts();
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0], QStringLiteral("Can't save. Somebody else has deleted this record."));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")) + num(QStringLiteral("SELECT COUNT(*) FROM PLA")), 0);

    // The PLA refuses the credit row: nothing of the challan stays.
    click(7);
    cn.trn->Execute(QStringLiteral("CREATE TRIGGER noPla BEFORE INSERT ON PLA BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    fill(QStringLiteral("TR/"), {QStringLiteral("100")});
    const QStringList failed = saveTexts();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].contains(QStringLiteral("disk is full"))) << failed[0].toStdString();
    EXPECT_TRUE(frm->IsNew());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")) + num(QStringLiteral("SELECT COUNT(*) FROM File2")), 0);

    // And a delete whose PLA row cannot go keeps the whole challan.
    cn.trn->Execute(QStringLiteral("DROP TRIGGER noPla"));
    EXPECT_EQ(saveTexts(), QStringList{QStringLiteral("Voucher Saved.")});
    cn.trn->Execute(QStringLiteral("CREATE TRIGGER keepPla BEFORE DELETE ON PLA BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    show(static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1"))));
    boxes.Clear();
    remove({vb::Yes});
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_TRUE(boxes.Texts()[1].contains(QStringLiteral("locked")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File2")), 3);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM PLA")), 1);
}

TEST_F(Tr6Window, NewThenNoAndTheEndsOfTheSeries)
{
    for (int i = 0; i < 2; ++i) {
        fill(QStringLiteral("TR/"), {QStringLiteral("10")});
        click(6);
    }
    show(static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1 WHERE DocNo = 2"))));
    // New proposes 3 and asks; No brings back the challan shown before, twice alike.
    for (int i = 0; i < 2; ++i) {
        boxes.Clear();
        boxes.Answer(vb::No);
        click(0);
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Do you want to add new challan?")});
        EXPECT_EQ(box("txtDocNo", 0)->text(), QStringLiteral("TR/"));
        EXPECT_EQ(box("txtDocNo", 1)->text(), QStringLiteral("2"));
        EXPECT_FALSE(frm->IsNew());
    }
    // The series opens next to the number shown (past its end: at its
    // first challan); up past the last challan stays on it, down past the
    // first likewise.
    frm->StepChallan(true);
    EXPECT_EQ(box("txtDocNo", 1)->text(), QStringLiteral("1"));
    frm->StepChallan(true);
    EXPECT_EQ(box("txtDocNo", 1)->text(), QStringLiteral("2"));
    boxes.Clear();
    frm->StepChallan(true);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Last record of the series")});
    EXPECT_EQ(box("txtDocNo", 1)->text(), QStringLiteral("2"));
    box("txtDocNo", 0)->setFocus();
    QTest::keyClick(box("txtDocNo", 0), Qt::Key_PageDown);
    EXPECT_EQ(box("txtDocNo", 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(QApplication::focusWidget(), box("txtDocNo", 0));
    boxes.Clear();
    frm->StepChallan(false);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("First record of the series")});
    // A prefix without challans: "No records" and no title.
    click(7);
    box("txtDocNo", 0)->setText(QStringLiteral("ZZ"));
    boxes.Clear();
    frm->StepChallan(true);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("No records")});
    EXPECT_EQ(boxes.Last()->title, QString());
}

TEST_F(Tr6Window, PickerUntouchedOkGivesTheLowestPrefixAndNumber)
{
    // An empty year: list and Ok disabled, no message, Cancel gives 0.
    bool listOn = true, okOn = true;
    {
        ModalHandler h([&](QWidget* d) {
            listOn = kit::Find<QWidget>(d, QStringLiteral("lvwDoc"))->isEnabled();
            okOn = kit::Find<QPushButton>(d, QStringLiteral("cmdDoc"), 0)->isEnabled();
            QTest::mouseClick(kit::Find<QPushButton>(d, QStringLiteral("cmdDoc"), 1), Qt::LeftButton);
        }, QStringLiteral("FrmSearchTR6"));
        boxes.Clear();
        click(3);
        ASSERT_TRUE(h.ran());
    }
    reactivate();
    EXPECT_FALSE(listOn);
    EXPECT_FALSE(okOn);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(Ctx().lngSrchId, 0);

    for (int no : {10, 9}) {
        cn.trn->Execute(QStringLiteral("INSERT INTO File1 (DocId, DocPref, DocNo, NewId, OldId, SttsId, DocDate, ActId, ActEffect, DocAmt) "
                                       "VALUES ('176', 'A', ?, 1, 1, '1', ?, 1, '2', 0)"),
                        {no, Ctx().OldFrDt});
        cn.trn->Execute(QStringLiteral("INSERT INTO File2 (File1Id, ActId, ActEffect, Amt) VALUES (?, 11, '1', 0)"), {cn.trn->LastInsertRowId()});
    }
    QString firstShown;
    {
        ModalHandler h([&](QWidget* d) {
            auto* l = kit::Find<QTreeWidget>(d, QStringLiteral("lvwDoc"));
            firstShown = l->topLevelItem(0)->text(0);
            QTest::mouseClick(kit::Find<QPushButton>(d, QStringLiteral("cmdDoc"), 0), Qt::LeftButton);
        }, QStringLiteral("FrmSearchTR6"));
        click(3);
        ASSERT_TRUE(h.ran());
    }
    reactivate();
    EXPECT_EQ(firstShown, QStringLiteral("A  10"));   // sorted as text
    EXPECT_EQ(box("txtDocNo", 1)->text(), QStringLiteral("9"));
    EXPECT_EQ(Ctx().lngSrchId, num(QStringLiteral("SELECT File1Id FROM File1 WHERE DocNo = 9")));
}

// Print right after Edit prints the stored challan: its total in words,
// digit by digit, not the unsaved change; a company name with a quote prints.
TEST_F(Tr6Window, PrintAfterEditPrintsTheStoredChallan)
{
    Ctx().strCompName = QStringLiteral("Ram's Traders");
    Ctx().cnSysDb->Execute(QStringLiteral("UPDATE NewMst SET ExComm = 'Pune-I', ExRange = 'R''s Range', EccNo = 'AAAPL1234QXM001' WHERE NewId = 1"));
    fill(QStringLiteral("TR/"), {QStringLiteral("1200"), QStringLiteral("24"), QStringLiteral("5")});
    click(6);
    show(static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1"))));
    edit();
    cell(1, 4, QStringLiteral("9999"));
    boxes.Clear();
    QTest::mouseClick(frm->cmdPrint, Qt::LeftButton);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().join('|').toStdString();
    const QString pdf = lastPreview();
    for (const char* part : {"Ram's Traders", "Pune-I", "R's Range", "AAAPL1234QXM001", "TR/1", "PLA - Basic Excise Duty", "1200.00",
                             "24.00", "5.00", "1229.00", "** One Two Two Nine **", "Cash"})
        EXPECT_TRUE(pdf.contains(QString::fromLatin1(part))) << part << "\n" << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("9999")));
}

// A challan not saved yet is not printed as an empty form, nor one that
// another user deleted meanwhile: the person is told why.
TEST_F(Tr6Window, AChallanNotSavedOrGoneIsNotPrintedAndThePersonIsTold)
{
    fill(QStringLiteral("TR/"), {QStringLiteral("1200")});
    boxes.Clear();
    QTest::mouseClick(frm->cmdPrint, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This challan is not saved yet: save it first, then print it.")});
    EXPECT_EQ(previews, 0);

    click(6);
    const long id = static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1")));
    show(id);
    cn.trn->Execute(QStringLiteral("DELETE FROM File1 WHERE File1Id = ?"), {id});
    boxes.Clear();
    QTest::mouseClick(frm->cmdPrint, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("This challan was deleted by another user meanwhile: there is nothing to print.")});
    EXPECT_EQ(previews, 0);
}

} // namespace

namespace {

// Another instance of the program on the same year file: its own
// connections, saving and deleting challans through the voucher engine.
struct OtherInstance {
    vchr::Connections cn = vchr::OpenVoucherConnections();
    // The challan as stored, as the other window would hand it over.
    vchr::Voucher stored(long id)
    {
        vchr::Voucher v;
        v.file1Id = id;
        v.docId = excise::kChallanDocId;
        db::Recordset h = cn.trn->Query(QStringLiteral("SELECT * FROM File1 WHERE File1Id = ?"), {static_cast<long long>(id)});
        v.docPref = h["DocPref"].toString();
        v.docNo = static_cast<long long>(h["DocNo"].toDouble());
        v.date = h["DocDate"].toDate();
        v.actId = static_cast<long>(h["ActId"].toLongLong());
        v.grpId = static_cast<long>(h["GrpId"].toLongLong());
        v.actEffect = h["ActEffect"].toString().trimmed();
        v.amount = h["DocAmt"].toDouble();
        h.Close();
        db::Recordset l = cn.trn->Query(QStringLiteral("SELECT ActId, Amt FROM File2 WHERE File1Id = ? ORDER BY File2Id"), {static_cast<long long>(id)});
        while (l.next()) v.lines.push_back({static_cast<long>(l.Field(0).toLongLong()), 0, l.Field(1).toDouble()});
        return v;
    }
    vchr::AsRead read(const vchr::Voucher& v) { return {v.actId, v.actEffect, v.amount}; }
    long save(const vchr::Voucher& v)
    {
        const vchr::SaveOutcome o = vchr::SaveVoucher(cn, excise::ChallanProtocol(v.file1Id), v, read(v), {}, vchr::AcceptProposal);
        EXPECT_EQ(o.status, vchr::SaveStatus::Saved);
        return o.file1Id;
    }
};

} // namespace

// A window still showing a challan another instance deleted never acts on
// the challan saved after it with the same figures: that one takes a new
// key, and the stale Delete and Edit say the challan is gone and change
// nothing.
TEST_F(Tr6Window, AStaleWindowNeverReachesTheChallanSavedAfterTheOneItShows)
{
    fill(QStringLiteral("TR/"), {QStringLiteral("100"), QStringLiteral("2")});
    click(6);
    const long shown = static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1")));
    show(shown);

    OtherInstance b;
    const vchr::Voucher same = b.stored(shown);
    ASSERT_TRUE(vchr::DeleteVoucher(b.cn, excise::ChallanProtocol(shown), shown, b.read(same), {}));
    vchr::Voucher again = same;
    again.file1Id = 0;
    const long newer = b.save(again);
    EXPECT_GT(newer, shown);
    EXPECT_EQ(text(QStringLiteral("SELECT DocPref || CAST(DocNo AS INTEGER) FROM File1 WHERE File1Id = ?"), {newer}), QStringLiteral("TR/1"));

    boxes.Clear();
    remove({vb::Yes});
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("Are you sure to delete this Challan?"),
                                          QStringLiteral("Can't delete. Somebody else has deleted this record.")}));
    edit();
    cell(1, 4, QStringLiteral("120"));
    EXPECT_EQ(saveTexts(), QStringList{QStringLiteral("Can't save. Somebody else has deleted this record.")});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File1")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT DocAmt FROM File1 WHERE File1Id = ?"), {newer}), 102);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File2 WHERE File1Id = ?"), {newer}), 3);
    EXPECT_EQ(pla(QStringLiteral("CrAmtEX || '|' || CrAmtET"), newer), QStringLiteral("100.0|2.0"));
}

// An edit of a challan another instance changed since it was shown is
// refused, even when the total stayed the same.
TEST_F(Tr6Window, AStaleEditIsRefusedWhateverTheTotal)
{
    fill(QStringLiteral("TR/"), {QStringLiteral("100"), QStringLiteral("2")});
    click(6);
    const long id = static_cast<long>(num(QStringLiteral("SELECT File1Id FROM File1")));
    show(id);
    edit();

    OtherInstance b;
    vchr::Voucher moved = b.stored(id);
    moved.lines[0].amt = 90;
    moved.lines[1].amt = 12;
    b.save(moved);

    cell(3, 4, QStringLiteral("5"));
    EXPECT_EQ(saveTexts(), QStringList{QStringLiteral("This challan has been changed since it was shown "
                                                      "(in another window or by another user). "
                                                      "Nothing was saved: please open it again.")});
    EXPECT_EQ(pla(QStringLiteral("CrAmtEX || '|' || CrAmtET"), id), QStringLiteral("90.0|12.0"));
    EXPECT_EQ(num(QStringLiteral("SELECT DocAmt FROM File1")), 102);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM File2 WHERE Amt = 5")), 0);

    // Shown again, the edit goes through.
    show(id);
    edit();
    cell(3, 4, QStringLiteral("5"));
    EXPECT_EQ(saveTexts(), QStringList{QStringLiteral("Voucher Saved.")});
    EXPECT_EQ(num(QStringLiteral("SELECT DocAmt FROM File1")), 107);
}

// Another instance deletes the account the challan is paid from after the
// window chose it: the save is refused and neither the challan nor its PLA
// credit is written.
TEST_F(Tr6Window, AnAccountDeletedMeanwhileRefusesTheSave)
{
    Ctx().cnMst->Execute(QStringLiteral("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) VALUES "
                                        "(60, 1, 1, 'Petty Cash', 2, 'PETTY')"));
    fill(QStringLiteral("TR/"), {QStringLiteral("100"), QStringLiteral("2")}, QStringLiteral("PETTY"));
    OtherInstance b;
    b.cn.mst->Execute(QStringLiteral("DELETE FROM ActMst WHERE ActId = 60"));
    EXPECT_EQ(saveTexts(), QStringList{QStringLiteral("Can't save. The account of this challan (account 60) is no longer in the "
                                                      "masters: it was deleted meanwhile, in another window or by another user. "
                                                      "Nothing has been saved.")});
    for (const char* t : {"File1", "File2", "PLA"}) EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
}
