-- R.G.1 daily stock account of one product (work database): one row per
-- document line of the product in date order; a run (TmpId) lives until
-- the window's next run or its closing.
CREATE TABLE IF NOT EXISTS TmpDStock (
    TmpId INTEGER,
    PrdId INTEGER,
    DocDate TEXT,
    Balance REAL,            -- stock before the line
    Qty1 REAL,               -- received
    Qty2 REAL,               -- cleared
    TQty1 REAL,              -- Balance + Qty1
    Amt1 REAL,               -- value of a clearance
    ExRate REAL,
    ExAmt REAL,              -- duty
    TQty2 REAL,              -- stock after the line
    Amt2 REAL,               -- education cess
    Remark TEXT,             -- the document's prefix and number
    SrNo INTEGER             -- the line's place in the run, 1 upward
);
CREATE INDEX IF NOT EXISTS ixTmpDStock ON TmpDStock (TmpId, DocDate);
