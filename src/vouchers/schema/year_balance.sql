-- Covering indexes of the balance routines: one account's (or group's)
-- headers and lines are read from the index alone, the lines joining their
-- header by its key for the date and company.
CREATE INDEX IF NOT EXISTS ixFile1ActBal ON File1 (ActId, NewId, OldId, DocDate, ActEffect, DocAmt);
CREATE INDEX IF NOT EXISTS ixFile1GrpBal ON File1 (GrpId, NewId, OldId, DocDate, ActEffect, DocAmt);
CREATE INDEX IF NOT EXISTS ixFile2ActBal ON File2 (ActId, File1Id, ActEffect, Amt);
CREATE INDEX IF NOT EXISTS ixFile2GrpBal ON File2 (GrpId, File1Id, ActEffect, Amt);
