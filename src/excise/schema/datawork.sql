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
-- Tax definitions found by the reverse tax calculation of a tax register:
-- one row per product of the register's period (TaxType '' and TaxRate 0
-- where no definition was found or the calculation was declined), so that
-- a template joined on the product reads exactly its run's row. A run
-- (TempId) lives until the window's next calculation or its closing.
CREATE TABLE IF NOT EXISTS TempTax (
    TempId INTEGER,
    PrdId INTEGER,
    TaxType TEXT,
    TaxRate REAL,
    PrdGrpId INTEGER
);
CREATE INDEX IF NOT EXISTS ixTempTax ON TempTax (TempId, PrdId);
-- The lines of a tax register's bills with their part of what each bill
-- charged (excise::BuildTaxLines): the value its tax was charged on, the
-- rate, the tax, the share of the net and the tax type the register
-- chooses it by. A run (TaxRunId) lives until the window's next Ok or its
-- closing; the templates join it on the line.
CREATE TABLE IF NOT EXISTS TaxLine (
    TaxRunId INTEGER,
    SPId INTEGER,
    SPDetId INTEGER,
    Value REAL,
    Rate REAL,
    Tax REAL,
    Total REAL,
    TaxType TEXT
);
CREATE INDEX IF NOT EXISTS ixTaxLine ON TaxLine (TaxRunId, SPDetId);
-- Products gathered for the advanced product-wise sales report, one row
-- per product of a run (Id); a run lives until the window's next
-- "Selected Advance" run or its closing.
CREATE TABLE IF NOT EXISTS PrdAdv (
    Id INTEGER,
    PrdId INTEGER,
    PrdCode TEXT,
    PrdName TEXT             -- the name, two blanks and "(spec)"
);
CREATE INDEX IF NOT EXISTS ixPrdAdv ON PrdAdv (Id, PrdId);
CREATE INDEX IF NOT EXISTS ixPrdAdvPrd ON PrdAdv (PrdId);
-- Delivery challans no bill was made from, one row per challan (SpTmpId,
-- its SPId) of a run (TmpId) of the pending challans report; a run lives
-- until the window's next run or its closing. It holds the runs of the
-- open windows only and is read through the run id: no index, so that a
-- year's challans are written at the speed of reading them.
CREATE TABLE IF NOT EXISTS SPTmp (
    TmpId INTEGER,
    SpTmpId INTEGER,
    SourceId INTEGER DEFAULT 0
);
