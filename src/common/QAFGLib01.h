#pragma once
// Grid helpers of module QAFGLib01 for the lists of a document's
// user-defined fields: column 0 the field's name, column 1 the value the user
// types, the hidden column 2 the field's id (3 and 4 hidden too). The grid
// has no heading row: row 0 is the first field. Database errors reach the
// caller as db::Error.
#include "platform/db/Connection.h"

class FlexGrid;

// The user-defined fields of a voucher document (File1FldMst).
void LoadFile1FldGrid(FlexGrid* grid, int docId, int newId, db::Connection& cn);
// The user-defined fields of a trade document (SpFldMst).
void LoadSPFldGrid(FlexGrid* grid, int docId, int newId, db::Connection& cn);
// Empties column 1 of every row.
void ClearGridValues(FlexGrid* grid);
// True when no column right of the given one is visible.
bool IsLastVisibleCol(const FlexGrid* grid, int col);
