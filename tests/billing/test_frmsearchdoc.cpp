// "Search for Document": the saved documents of one id in the company and
// year, by prefix and number; the date column sorts by its hidden key; Ok
// answers the chosen SPId, every other way out answers 0.
#include "billing/frmSearchDoc.h"
#include "platform/ui/Kit.h"
#include "platform/ui/Views.h"
#include "support/Fixture.h"
#include "support/Modal.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// Seeds seven SP rows, and only B1, A10, A2 and A9 carry document 165, company 1 and year 1. Each
// of the other three differs in just one of those keys, so a filter that drops any key lets an
// extra row into the list.
class SearchDoc : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        // Prefix, number, date, id, company, year.
        doc("B", 1, "2024-06-01", 165);
        // A10 is dated before A2, yet as text "28/Dec/2023" sorts after "05/Jan/2024", and "A10"
        // sorts before "A2" though 10 comes after 2; the sort test depends on both.
        doc("A", 10, "2023-12-28", 165);
        doc("A", 2, "2024-01-05", 165);
        doc("A", 9, "2024-03-01", 165);
        doc("A", 3, "2024-02-01", 161);        // another document id
        doc("A", 4, "2024-02-01", 165, 2);     // another company
        doc("A", 5, "2024-02-01", 165, 1, 2);  // another year
    }
    void doc(const char* pref, int no, const char* date, int docId, int newId = 1, int oldId = 1)
    {
        Ctx().cnTrn->Execute(QStringLiteral("INSERT INTO SP (NewId, OldId, DocId, DocPref, DocNo, DocDate) VALUES (?, ?, ?, ?, ?, ?)"),
                             {newId, oldId, docId, pref, no, date});
    }
    // Shows the picker for document 165; drive runs on it while it is open.
    long pick(const std::function<void(frmSearchDoc*)>& drive)
    {
        // Pick blocks until the dialog closes, so drive must run from the handler matched on
        // "frmSearchDoc". h.ran() fails the test if no such dialog came up, in which case drive's
        // captures keep their defaults.
        ModalHandler h([&](QWidget* w) { drive(qobject_cast<frmSearchDoc*>(w)); }, QStringLiteral("frmSearchDoc"));
        const long id = frmSearchDoc::Pick(165, nullptr);
        EXPECT_TRUE(h.ran());
        return id;
    }
    static QStringList column(frmSearchDoc* d, int col)
    {
        QStringList out;
        // Reads the shown text row by row in the list's current order, so after a heading click it
        // gives the sorted order.
        for (int i = 0; i < d->lvwDoc->topLevelItemCount(); ++i) out << d->lvwDoc->topLevelItem(i)->text(col);
        return out;
    }
    static long idOf(const char* pref, int no)
    {
        db::Recordset rs = Ctx().cnTrn->Query(QStringLiteral("SELECT SPId FROM SP WHERE DocPref = ? AND DocNo = ? AND DocId = 165 AND NewId = 1 "
                                                             "AND OldId = 1"),
                                              {pref, no});
        return static_cast<long>(rs.Field(0).toLongLong());
    }
};

} // namespace

TEST_F(SearchDoc, ListsTheDocumentsOfTheIdByPrefixAndNumberAndOkAnswersTheFirstAtOnce)
{
    QStringList numbers, dates, keys;
    bool idHidden = false, keyHidden = false;
    QString title;
    // Ok is clicked without touching the list, so the answer is the first row in the default
    // order, prefix then numeric number: A2, A9, A10, B1.
    const long id = pick([&](frmSearchDoc* d) {
        title = d->windowTitle();
        numbers = column(d, 0);
        dates = column(d, 1);
        keys = column(d, 3);
        idHidden = d->lvwDoc->isColumnHidden(2);
        keyHidden = d->lvwDoc->isColumnHidden(3);
        QTest::mouseClick(d->cmdDoc0, Qt::LeftButton);
    });
    EXPECT_EQ(title, QStringLiteral("Search for Document"));
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("A2"), QStringLiteral("A9"), QStringLiteral("A10"), QStringLiteral("B1")}));
    // The shown date is dd/MMM/yyyy, while the hidden key column holds yyyy/MM/dd, which sorts as
    // text in date order.
    EXPECT_EQ(dates.front(), QStringLiteral("05/Jan/2024"));
    EXPECT_EQ(keys.front(), QStringLiteral("2024/01/05"));
    EXPECT_TRUE(idHidden);
    EXPECT_TRUE(keyHidden);
    EXPECT_EQ(id, idOf("A", 2));
    // Besides returning the chosen SPId, Ok leaves it in lngSrchId and leaves the document id 165
    // in intRptDocId.
    EXPECT_EQ(Ctx().lngSrchId, id);
    EXPECT_EQ(Ctx().intRptDocId, 165);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(SearchDoc, TheHeadingsSortByDateOrAsTextAndTheKeysChoose)
{
    QStringList byDate, byNumber;
    const long id = pick([&](frmSearchDoc* d) {
        QHeaderView* h = d->lvwDoc->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, 5));
        byDate = column(d, 0);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, 5));
        byNumber = column(d, 0);
        // Home, Down twice, Enter.
        d->lvwDoc->setFocus();
        // After the number sort the rows read A10, A2, A9, B1. Home selects A10, two Downs reach
        // A9, and Return answers A9 as Ok would.
        QTest::keyClick(d->lvwDoc, Qt::Key_Home);
        QTest::keyClick(d->lvwDoc, Qt::Key_Down);
        QTest::keyClick(d->lvwDoc, Qt::Key_Down);
        QTest::keyClick(d->lvwDoc, Qt::Key_Return);
    });
    // 28/Dec/2023 before 05/Jan/2024: by the hidden key, not the shown text.
    EXPECT_EQ(byDate, (QStringList{QStringLiteral("A10"), QStringLiteral("A2"), QStringLiteral("A9"), QStringLiteral("B1")}));
    // As text "A10" sorts before "A2", so here the number heading happens to give the same order
    // as the date heading.
    EXPECT_EQ(byNumber, (QStringList{QStringLiteral("A10"), QStringLiteral("A2"), QStringLiteral("A9"), QStringLiteral("B1")}));
    EXPECT_EQ(id, idOf("A", 9));
}

TEST_F(SearchDoc, CancelEscapeTheCloseBoxAnEmptyListAndAnUnreadableOneAnswerNothing)
{
    const std::vector<std::pair<const char*, std::function<void(frmSearchDoc*)>>> ways = {
        {"Cancel", [](frmSearchDoc* d) { QTest::mouseClick(d->cmdDoc1, Qt::LeftButton); }},
        {"Escape", [](frmSearchDoc* d) { QTest::keyClick(d->lvwDoc, Qt::Key_Escape); }},
        {"close box", [](frmSearchDoc* d) { d->close(); }},
    };
    for (const auto& [why, way] : ways) {
        SCOPED_TRACE(why);
        // Presetting 77 shows that each way out writes 0 to lngSrchId rather than leaving the last
        // value there.
        Ctx().lngSrchId = 77;
        EXPECT_EQ(pick(way), 0);
        EXPECT_EQ(Ctx().lngSrchId, 0);
    }

    // With no row of document 165 left, the dialog still opens, but with Ok and the list disabled
    // and one information box shown. Ok's click is ignored, and Cancel closes the dialog.
    Ctx().cnTrn->Execute(QStringLiteral("DELETE FROM SP WHERE DocId = 165"));
    bool okOn = true, listOn = true;
    EXPECT_EQ(pick([&](frmSearchDoc* d) {
                  okOn = d->cmdDoc0->isEnabled();
                  listOn = d->lvwDoc->isEnabled();
                  QTest::mouseClick(d->cmdDoc0, Qt::LeftButton);   // does nothing
                  QTest::mouseClick(d->cmdDoc1, Qt::LeftButton);
              }),
              0);
    EXPECT_FALSE(okOn);
    EXPECT_FALSE(listOn);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Last()->text, QStringLiteral("There is no Document."));
    EXPECT_EQ(boxes.Last()->title, QStringLiteral("Search for Document"));
    EXPECT_EQ(boxes.Last()->icon(), vb::Information);

    // Renaming SP makes the picker's query fail: one error box starting "(Search): " appears and
    // the answer is 0.
    Ctx().cnTrn->Execute(QStringLiteral("ALTER TABLE SP RENAME TO SPGone"));
    boxes.Clear();
    EXPECT_EQ(pick([](frmSearchDoc* d) { d->close(); }), 0);
    // Renamed back before the asserts, because a failing ASSERT_EQ returns at once and would leave
    // SP missing.
    Ctx().cnTrn->Execute(QStringLiteral("ALTER TABLE SPGone RENAME TO SP"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Last()->text.startsWith(QStringLiteral("(Search): "))) << boxes.Last()->text.toStdString();
}
