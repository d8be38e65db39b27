/*
 * Loads field-definition lists into a five-column FlexGrid: the name goes in column 0, column 1 is
 * left for a value, and the row's id goes in hidden column 2. Helpers clear the value column and
 * tell whether a column is the last visible one.
 */
#include "common/QAFGLib01.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/Kit.h"

#include <QHeaderView>

namespace {

void loadFieldGrid(FlexGrid* grid, int nameWidth, int valueWidth, db::Connection& cn, const QString& sql, const db::Params& p,
                   const char* nameCol, const char* idCol)
{
    grid->SetCols(5);
    grid->SetFixedRows(0);
    grid->SetColWidth(0, nameWidth);
    grid->SetColWidth(1, valueWidth);
    grid->verticalHeader()->setMinimumSectionSize(kit::Tw(285));
    // Columns 2 to 4 get width 0, so they hold data without showing. There are no fixed rows, so
    // the row count equals the record count.
    for (int c = 2; c <= 4; ++c) grid->SetColWidth(c, 0);
    // The NOENTER tag stops the Enter-to-Tab handlers from moving focus off the grid.
    kit::SetTag(grid, QStringLiteral("NOENTER"));

    // Rows are gathered first so that the grid is sized once, before its cells are set.
    std::vector<std::pair<QString, QString>> rows;
    db::Recordset rs = cn.Query(sql, p);
    while (!rs.eof()) {
        rows.emplace_back(rs[nameCol].toString(), rs[idCol].toString());
        rs.MoveNext();
    }
    grid->SetRows(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        grid->SetTextMatrix(i, 0, rows[static_cast<size_t>(i)].first);
        grid->SetTextMatrix(i, 2, rows[static_cast<size_t>(i)].second);
    }
}

} // namespace

void LoadFile1FldGrid(FlexGrid* grid, int docId, int newId, db::Connection& cn)
{
    if (!grid) return;
    loadFieldGrid(grid, 2000, 3000, cn, QStringLiteral("Select * from File1FldMst where File1FldDocId = ? and File1FldNewId = ?"),
                  {docId, newId}, "File1FldName", "File1FldId");
}

void LoadSPFldGrid(FlexGrid* grid, int docId, int newId, db::Connection& cn)
{
    if (!grid) return;
    loadFieldGrid(grid, 1800, 2100, cn, QStringLiteral("Select * from SPFldMst where SPFldDocId = ? and SPFldNewId = ?"),
                  {docId, newId}, "SPFldName", "spFldId");
}

void ClearGridValues(FlexGrid* grid)
{
    if (!grid || grid->Cols() < 2) return;
    for (int r = 0; r < grid->Rows(); ++r) grid->SetTextMatrix(r, 1, QString());
}

bool IsLastVisibleCol(const FlexGrid* grid, int col)
{
    // A column counts as last when every column to its right has width 0. For example, column 1 of
    // a grid loaded above gives true. A column at or past the end also gives true.
    if (!grid || col + 1 >= grid->Cols()) return true;
    for (int c = col + 1; c < grid->Cols(); ++c)
        if (grid->ColWidth(c) > 0) return false;
    return true;
}
