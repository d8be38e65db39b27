// What a purchase bill typed into its window stores is what the bill
// charged, and what it shows is what it stored: each excise row's
// assessable value, duty and cesses as its layout charged them (the full
// layout line by line, the second on the whole bill), and a line taxed
// without a tax kind shown, edited and saved again with its tax, its
// voucher and its TDS journal as one.
#include "purchase/PurchaseFixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>

using namespace purchase;

namespace {

template <class W>
class Stored : public PurchaseWindow<W> {
protected:
    using Base = PurchaseWindow<W>;
    using Base::at;
    using Base::box;
    using Base::boxes;
    using Base::cell;
    using Base::frm;
    using Base::label;
    using Base::num;
    using Base::productByName;
    using Base::type;
    using Base::w;

    QString text(const QString& sql, const db::Params& p = {}) { return this->trn().Query(sql, p).Field(0).toString(); }
    // An excise row of the bill: assessable value / duty / cess / higher education cess.
    QString ex1(long sp, long prd)
    {
        return text(QStringLiteral("SELECT printf('%.2f/%.2f/%.2f/%.2f', AssVal, ExAmt, ETAmt, HEAmt) FROM EX1 WHERE ExTrnId = ? AND ExPrdId = ?"),
                    {static_cast<long long>(sp), static_cast<long long>(prd)});
    }
    // The bill's education cess as its header, its lines and its excise rows hold it.
    QString cess(long sp)
    {
        const db::Value id = static_cast<long long>(sp);
        return text(QStringLiteral("SELECT printf('%.2f|%.2f|%.2f', ETVal, (SELECT SUM(EduVal) FROM SPDet WHERE SPId = ?), "
                                   "(SELECT SUM(ETAmt) FROM EX1 WHERE ExTrnId = ? AND ExDocId = 170)) FROM SP WHERE SPId = ?"),
                    {id, id, id});
    }
    // A line's tax kind chosen from the list over its TaxType cell, with Enter.
    void taxKind(int row, const char* kind)
    {
        FlexGrid* g = this->grid();
        g->setFocus();
        g->setCurrentCell(row, fgEX::kTaxType);
        QTest::keyClick(g, ' ');
        QComboBox* list = this->list("cmbPrdTax");
        ASSERT_TRUE(list->isVisible());
        list->hidePopup();
        list->setCurrentIndex(list->findText(QString::fromLatin1(kind)));
        QTest::keyClick(list, Qt::Key_Return);
    }
    void save()
    {
        boxes.Clear();
        this->template w<QPushButton>("CmdSave")->click();
        ASSERT_TRUE(frm->bSaved) << boxes.Texts().join(QLatin1Char('|')).toStdString();
    }
};

using FullStored = Stored<frmPur170EX>;
using SecondStored = Stored<frmPur170DCL>;

} // namespace

// The second layout charges its duty on SubTotal I (the lines' totals with
// their tax, packing added, the bill's discount taken off) and its cess on
// that duty; its excise rows carry them, shared by the lines' own duty.
TEST_F(SecondStored, TheExciseRowsCarryTheBillsDutyAndCessAndEachLinesAmount)
{
    using namespace fgDCL;
    this->begin();
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    // Soap 12.5 x 50 = 625.00, 5 % off 31.25, duty 10 % 59.38, LST 12.5 % of
    // 593.75 = 74.22, total 667.97.
    productByName(1, QStringLiteral("soap "));
    cell(1, kQty, QStringLiteral("12.5"));
    cell(1, kDiscRate, QStringLiteral("5"));
    // Oil 3.25 x 200 = 650.00, duty 10 % 65.00, no tax.
    productByName(2, QStringLiteral("OIL"));
    cell(2, kQty, QStringLiteral("3.25"));
    for (auto [c, v] : {std::pair{kAmount, "625.00"}, {kDutyVal, "59.38"}, {kTotal, "667.97"}})
        ASSERT_EQ(at(1, c), QString::fromLatin1(v)) << c;
    ASSERT_EQ(at(2, kDutyVal), QStringLiteral("65.00"));
    // Packing 2 % of the amount 1,275.00 = 25.50; the bill's discount 1 % of
    // the gross 1,317.97 = 13.18; SubTotal I 1,330.29; duty 10 % 133.03;
    // cess 2 % 2.66; SubTotal II 1,465.98; VAT 10 % 146.60, surcharge 5 %
    // 7.33, TOT 1 % 14.66: net 1,634.57, 1,635.
    type(box("txtPackRate"), QStringLiteral("2"));
    type(box("TxtDiscRate"), QStringLiteral("1"));
    const std::pair<const char*, const char*> shown[] = {{"LblGross", "1317.97"}, {"txtPackVal", "25.50"}, {"TxtDiscVal", "13.18"},
                                                         {"lblExcVal", "133.03"}, {"TxtETVal", "2.66"},   {"lblSubTot2", "1465.98"},
                                                         {"LblNet", "1635.00"}};
    for (auto [b, v] : shown) ASSERT_EQ(this->template w<QWidget>(b)->property("text").toString(), QString::fromLatin1(v)) << b;
    save();
    const long sp = frm->lngTrnId;

    // Duty 133.03 by the lines' 59.38 : 65.00, soap 63.51, the rest 69.52
    // on the last row; cess 2.66 the same way, 1.27 and 1.39. Each row's
    // assessable value is its line's amount, before discount and duty.
    EXPECT_EQ(ex1(sp, PurchaseData::kSoap), QStringLiteral("625.00/63.51/1.27/0.00"));
    EXPECT_EQ(ex1(sp, PurchaseData::kOil), QStringLiteral("650.00/69.52/1.39/0.00"));
    EXPECT_EQ(text(QStringLiteral("SELECT printf('%.2f/%.2f', ExcVal, ETVal) FROM SP WHERE SPId = ?"), {sp}), QStringLiteral("133.03/2.66"));
    // The lines keep their own duty.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(printf('%.2f', EDVal), ' ') FROM (SELECT EDVal FROM SPDet WHERE SPId = ? ORDER BY SrNo)"),
                   {sp}),
              QStringLiteral("59.38 65.00"));
    EXPECT_EQ(num(QStringLiteral("SELECT DocAmt FROM File1 WHERE DocId = '170'")), 1635);
}

// The full layout charges duty, cesses and tax line by line: each excise
// row carries its lines' own, and as its assessable value the lines'
// Amount, their total with duty, cesses and tax.
TEST_F(FullStored, TheExciseRowsCarryEachLinesAmountDutyAndCesses)
{
    using namespace fgEX;
    this->begin();
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    // Soap 12.5 x 50 = 625.00, 5 % off 31.25, packing 2 % 11.88: 605.63;
    // duty 10 % 60.56, cess 2 % 1.21, higher cess 1 % 0.61; VAT 4 % of 668.01
    // = 26.72: 694.73.
    productByName(1, QStringLiteral("soap "));
    for (auto [c, v] : {std::pair{kQty, "12.5"}, {kDiscRate, "5"}, {kPackRate, "2"}, {kECessRate, "2"}, {kHECessRate, "1"}})
        cell(1, c, QString::fromLatin1(v));
    taxKind(1, "VAT");
    cell(1, kTaxRate, QStringLiteral("4"));
    // Oil 3.25 x 200 = 650.00 at 8 % duty 52.00: 702.00.
    productByName(2, QStringLiteral("OIL"));
    cell(2, kQty, QStringLiteral("3.25"));
    cell(2, kExRate, QStringLiteral("8"));
    for (auto [c, v] : {std::pair{kAssVal, "605.63"}, {kDuty, "60.56"}, {kTaxVal, "26.72"}, {kAmount, "694.73"}})
        ASSERT_EQ(at(1, c), QString::fromLatin1(v)) << c;
    ASSERT_EQ(at(2, kAmount), QStringLiteral("702.00"));
    ASSERT_EQ(label("LblNet"), QStringLiteral("1397.00"));
    save();
    const long sp = frm->lngTrnId;
    EXPECT_EQ(ex1(sp, PurchaseData::kSoap), QStringLiteral("694.73/60.56/1.21/0.61"));
    EXPECT_EQ(ex1(sp, PurchaseData::kOil), QStringLiteral("702.00/52.00/0.00/0.00"));
}

// A line taxed with no tax kind chosen (Tax % typed alone) keeps its tax
// when saved, shown again and edited: the bill, its voucher and its TDS
// journal stay on the same figures.
TEST_F(FullStored, ALineTaxedWithoutAKindShowsItsTaxAndAnEditKeepsBillVoucherAndJournalAsOne)
{
    using namespace fgEX;
    this->begin();
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    QComboBox* billType = this->list("cmbBillType");
    billType->setCurrentIndex(billType->findText(QStringLiteral("Service")));
    // Soap 150 x 50 = 7,500.00 less 2 % 150.00 plus packing 1 % 73.50:
    // 7,423.50, duty 10 % 742.35, 8,165.85; tax 4 % 326.63: 8,492.48, net
    // 8,492 (round -0.48); TDS 1 % 84.92.
    productByName(1, QStringLiteral("soap "));
    for (auto [c, v] : {std::pair{kQty, "150"}, {kDiscRate, "2"}, {kPackRate, "1"}, {kTaxRate, "4"}}) cell(1, c, QString::fromLatin1(v));
    ASSERT_TRUE(at(1, kTaxType).isEmpty());
    ASSERT_EQ(at(1, kTaxVal), QStringLiteral("326.63"));
    ASSERT_EQ(label("LblNet"), QStringLiteral("8492.00"));
    type(box("txtTDSRate"), QStringLiteral("1"));
    ASSERT_EQ(box("txtTDSVal")->text(), QStringLiteral("84.92"));
    this->save();
    const long sp = frm->lngTrnId;

    auto books = [&] {
        return text(QStringLiteral("SELECT printf('%.2f %.2f|%.2f|%.2f|%.2f', d.STax1Rate, d.STax1Val, "
                                   "(SELECT DocAmt FROM File1 WHERE DocId = '170'), (SELECT Amt FROM File2 WHERE File1Id = "
                                   "(SELECT File1Id FROM File1 WHERE DocId = '170')), (SELECT DocAmt FROM File1 WHERE DocId = '69')) "
                                   "FROM SPDet d WHERE d.SPId = ?"),
                    {static_cast<long long>(sp)});
    };
    const QString asSaved = QStringLiteral("4.00 326.63|8492.00|8492.00|84.92");
    ASSERT_EQ(books(), asSaved);
    // Shown as stored after the save and when opened again.
    auto showsTheTax = [&] {
        EXPECT_EQ(at(1, kTaxRate), QStringLiteral("4"));
        EXPECT_EQ(at(1, kTaxVal), QStringLiteral("326.63"));
        EXPECT_EQ(at(1, kAmount), QStringLiteral("8492.48"));
        EXPECT_EQ(label("lblTax"), QStringLiteral("326.63"));
        EXPECT_EQ(label("LblNet"), QStringLiteral("8492.00"));
    };
    showsTheTax();
    frmPur170EX::Frm_lngTrnId = sp;
    this->open();
    showsTheTax();

    // Edited with no change and saved: the same figures everywhere.
    this->pastGuard("CmdEdit");
    ASSERT_TRUE(frm->IsEditing());
    this->save();
    EXPECT_EQ(books(), asSaved);
    showsTheTax();
    EXPECT_EQ(ex1(sp, PurchaseData::kSoap), QStringLiteral("8492.48/742.35/0.00/0.00"));
}

// The bill keeps as its education cess what its lines charged. The full
// layout charges the cess line by line, each line's rounded; its hidden
// footer box works the rate on the whole duty and can differ by a paisa,
// which the header must not take. New and edited alike, the header, the
// lines and the excise rows hold one figure.
TEST_F(FullStored, TheHeaderKeepsTheCessTheLinesChargedNewAndEdited)
{
    using namespace fgEX;
    this->begin();
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    // Soap on two lines, 12.14 x 50 = 607.00 each: duty 10 % 60.70, cess
    // 2 % 1.214 -> 1.21 on each line, 2.42 on the bill; the footer's box
    // works 2 % of 121.40 = 2.428 -> 2.43.
    for (int r : {1, 2}) {
        productByName(r, QStringLiteral("soap "));
        cell(r, kQty, QStringLiteral("12.14"));
        cell(r, kECessRate, QStringLiteral("2"));
        ASSERT_EQ(at(r, kDuty), QStringLiteral("60.70"));
        ASSERT_EQ(at(r, kECessVal), QStringLiteral("1.21"));
    }
    ASSERT_EQ(label("lblECess"), QStringLiteral("2.42"));
    ASSERT_EQ(box("TxtETVal")->text(), QStringLiteral("2.43"));
    save();
    const long sp = frm->lngTrnId;
    EXPECT_EQ(cess(sp), QStringLiteral("2.42|2.42|2.42"));

    // Edited: line 2's quantity 12.14 -> 10.04, 502.00, duty 50.20, cess
    // 1.004 -> 1.00; the lines 2.21, the footer's box 2 % of 110.90 = 2.218
    // -> 2.22.
    this->pastGuard("CmdEdit");
    ASSERT_TRUE(frm->IsEditing());
    cell(2, kQty, QStringLiteral("10.04"));
    ASSERT_EQ(at(2, kECessVal), QStringLiteral("1.00"));
    ASSERT_EQ(box("TxtETVal")->text(), QStringLiteral("2.22"));
    save();
    EXPECT_EQ(cess(sp), QStringLiteral("2.21|2.21|2.21"));
}

// The second layout charges the cess on the whole bill (its box, shown and
// typed): the header keeps the box and the lines and excise rows share it,
// new and edited.
TEST_F(SecondStored, TheHeaderKeepsTheBillsCessAndTheLinesShareItNewAndEdited)
{
    using namespace fgDCL;
    this->begin();
    type(box("TxtParty"), QStringLiteral("MOHAN"));
    // Soap 12.14 x 50 = 607.00, Oil 3.25 x 200 = 650.00, no line tax; duty
    // 10 % on the bill, cess 2 % of it.
    productByName(1, QStringLiteral("soap "));
    cell(1, kQty, QStringLiteral("12.14"));
    productByName(2, QStringLiteral("OIL"));
    cell(2, kQty, QStringLiteral("3.25"));
    for (int r : {1, 2}) cell(r, kTaxRate, QStringLiteral("0"));
    const QString shown = box("TxtETVal")->text();
    ASSERT_GT(Val(shown), 0);
    save();
    const long sp = frm->lngTrnId;
    EXPECT_EQ(cess(sp), shown + QLatin1Char('|') + shown + QLatin1Char('|') + shown);

    this->pastGuard("CmdEdit");
    ASSERT_TRUE(frm->IsEditing());
    cell(1, kQty, QStringLiteral("10.04"));
    const QString edited = box("TxtETVal")->text();
    ASSERT_NE(edited, shown);
    save();
    EXPECT_EQ(cess(sp), edited + QLatin1Char('|') + edited + QLatin1Char('|') + edited);
}
