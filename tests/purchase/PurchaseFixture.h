#pragma once
// What a purchase bill reads, over the sales invoice's data (Soap S1 and
// Oil O1, the parties of the voucher fixture): purchase rates, Soap's below
// its sales rate, an RST rate, a product whose name holds an apostrophe,
// and builders for saved purchase bills (header, lines and what they
// produced) and the company's settings of the purchase windows.
#include "purchase/frmPur170.h"
#include "sales/InvoiceFixture.h"
#include "vouchers/WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

struct PurchaseData : InvoiceData {
    // Ram's Oil: code R1, rate 30, no tax rows.
    static constexpr long kRamsOil = 3;

    static void Add()
    {
        InvoiceData::Add();
        // What the firm pays is what a purchase line proposes; Soap sells
        // dearer than it is bought.
        mst().Execute(QStringLiteral("UPDATE PrtyWRate SET PurRate = SalRate"));
        mst().Execute(QStringLiteral("UPDATE PrtyWRate SET SalRate = 55 WHERE PrdId = 1"));
        mst().Execute(QStringLiteral("INSERT INTO PrdTax (NewId, PrdId, TaxId, PrdTaxDate, PrdTaxRate) VALUES (1, 1, 4, ?, 3)"), {Ctx().OldFrDt});
        mst().Execute(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id) VALUES (3, 1, 'Ram''s Oil', 'R1', 2)"));
        mst().Execute(QStringLiteral("INSERT INTO PrtyWRate (NewID, PrdId, RateType, ActId, RateDate, SalRate, PurRate) VALUES (1, 3, '1', 0, ?, 34, 30)"),
                      {Ctx().OldFrDt});
    }

    // A saved purchase bill: its SP row (the columns given, over a plain
    // header of party Mohan) and lines of (product, quantity, rate, other
    // SPDet columns).
    using Cols = std::vector<std::pair<const char*, db::Value>>;
    static long bill(const Cols& header, const std::vector<std::tuple<long, double, double, Cols>>& lines)
    {
        Cols h{{"NewId", 1}, {"OldId", 1}, {"DocId", 170}, {"DocDate", Ctx().OldFrDt.addDays(5)}, {"DocPref", QStringLiteral("P")},
               {"DocNo", 1}, {"Act1Id", 42}, {"SttsId", QStringLiteral("1")}};
        for (const auto& c : header) {
            auto it = std::find_if(h.begin(), h.end(), [&c](const auto& x) { return qstrcmp(x.first, c.first) == 0; });
            if (it != h.end()) it->second = c.second;
            else h.push_back(c);
        }
        const long sp = insert(QStringLiteral("SP"), h);
        int sr = 0;
        for (const auto& [prd, qty, rate, more] : lines) {
            Cols l{{"SPId", static_cast<long long>(sp)}, {"SrNo", ++sr}, {"PrdId", static_cast<long long>(prd)}, {"Qty", qty}, {"Rate", rate},
                   {"UnitId", 1}};
            l.insert(l.end(), more.begin(), more.end());
            insert(QStringLiteral("SPDet"), l);
        }
        return sp;
    }
    static long insert(const QString& table, const Cols& cols)
    {
        QStringList names, marks;
        db::Params values;
        for (const auto& [n, v] : cols) {
            names << QString::fromLatin1(n);
            marks << QStringLiteral("?");
            values.push_back(v);
        }
        trn().Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                      values);
        return static_cast<long>(trn().LastInsertRowId());
    }
    // Position 4 of frmPur170EX's FormDef.Ext1 (the tax mode) and the window the menu opens.
    static void formDef(char taxMode, const char* form = "frmPur170EX")
    {
        QString ext = QStringLiteral("1122");
        ext[3] = QLatin1Char(taxMode);
        Ctx().cnCompSet->Execute(QStringLiteral("UPDATE FormDef SET Ext1 = ?, FormName = ? WHERE MenuName = 'mnuPur1'"),
                                 {ext, QString::fromLatin1(form)});
        Ctx().cnCompSet->Execute(QStringLiteral("UPDATE FormDef SET Ext1 = ? WHERE FormName = 'frmPur170EX'"), {ext});
    }
    static void docSet(const QString& set1)
    {
        Ctx().cnCompSet->Execute(QStringLiteral("DELETE FROM DocSet WHERE DocId = 170"));
        Ctx().cnCompSet->Execute(QStringLiteral("INSERT INTO DocSet (NewId, DocId, Set1) VALUES (1, 170, ?)"), {set1});
    }
};

// A purchase window driven as a person drives it.
template <class W>
class PurchaseWindow : public VoucherWindowTest<W>, public PurchaseData {
protected:
    using Base = VoucherWindowTest<W>;
    using Base::box;
    using Base::boxes;
    using Base::frm;
    using Base::grid;
    using Base::open;
    using Base::type;
    using Base::w;

    void SetUp() override
    {
        Base::SetUp();
        PurchaseData::Add();
    }
    QComboBox* list(const char* name) { return this->template w<QComboBox>(name); }
    QString at(int row, int col) { return grid()->TextMatrix(row, col); }
    QString label(const char* name) { return this->template w<QLabel>(name)->text(); }
    void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    // The window opened and a new bill begun: New, answered Yes.
    void begin()
    {
        open();
        boxes.Answer(vb::Yes);
        frm->CmdNew_Click();
        boxes.Clear();
    }
    // A button of the shown bill pressed past the edit/delete guard (no password set).
    void pastGuard(const char* button)
    {
        ClearEditDeletePassword();
        {
            auto g = this->guard();
            QTest::mouseClick(this->template w<QPushButton>(button), Qt::LeftButton);
        }
        this->reactivate();
    }
    // Types a name into a list box and leaves it with Tab.
    void name(const char* combo, const QString& text)
    {
        QComboBox* c = list(combo);
        c->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        c->lineEdit()->selectAll();
        QTest::keyClicks(c->lineEdit(), text);
        QTest::keyClick(c->lineEdit(), Qt::Key_Tab);
    }
    using Base::cell;
    // A product name typed into the list over column 2, then Enter.
    void productByName(int row, const QString& text)
    {
        FlexGrid* g = grid();
        g->setFocus();
        g->setCurrentCell(row, 2);
        QTest::keyClick(g, text.at(0).toLatin1());
        QWidget* ed = QApplication::focusWidget();
        ASSERT_TRUE(list("CboPrd")->isAncestorOf(ed) || ed == list("CboPrd")) << "no product list opened";
        QTest::keyClicks(ed, text.mid(1));
        list("CboPrd")->hidePopup();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
};
