#pragma once
// The line procedures of a bill on plain cells over the invoice fixture's
// files: the bill of the given kind attached to the company's files, line 1
// numbered, and what the grid stores after a column's check passed.
#include "sales/InvoiceFixture.h"
#include "sales/Sales165Bill.h"

template <sales::BillKind Kind>
class BillLinesTest : public InvoiceTest {
protected:
    sales::TextCells cells{(Kind == sales::BillKind::Excise161 ? sales::Grid161() : sales::Grid165()).cols};
    sales::TextBoxes foot;
    sales::Sales165Bill bill{cells, foot, Kind};

    void SetUp() override
    {
        InvoiceTest::SetUp();
        bill.Attach(Ctx().cnMst2.get(), Ctx().cnTrn.get(), 1, 1);
        bill.hdr.date = day(20);
        bill.ClearCalcState();
        cells.SetTextMatrix(1, 0, QStringLiteral("1"));
        boxes.Clear();
    }
    QString at(int row, int col) const { return cells.TextMatrix(row, col); }
    QString box(const char* name) const { return foot.Text(QString::fromLatin1(name)); }
    // The column's check, then the text stored as the grid stores it.
    bool commit(int row, int col, const char* text)
    {
        if (!bill.CheckGridCell(row, col, QString::fromLatin1(text))) return false;
        const double v = Val(QString::fromLatin1(text));
        const bool plain = col == bill.Cols().qty || col == bill.Cols().nos;
        cells.SetTextMatrix(row, col, plain ? QString::number(v) : FormatAmt(v));
        return true;
    }
};
