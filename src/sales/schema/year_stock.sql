-- Opening stock, production store, physical counts and the excise opening
-- balance (year file), with the stock movements' indexes of the stock
-- look-ups.
CREATE TABLE IF NOT EXISTS OpStk (
    OpStkId INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    DocId INTEGER,           -- 84, 85, 98, 99 opening stock documents
    PrdId INTEGER,
    Qty REAL DEFAULT 0,
    Rate REAL DEFAULT 0,
    TaxType TEXT,
    TaxRate REAL DEFAULT 0,
    PrdGrpId INTEGER DEFAULT 0,
    PrdGrpMnId INTEGER DEFAULT 0,
    LocId INTEGER DEFAULT 0, GdnId INTEGER DEFAULT 0, CostId INTEGER DEFAULT 0,
    SrNo INTEGER, UnitId INTEGER, BasQty REAL, BasRate REAL, RefId INTEGER,
    Rmk TEXT, PrdExt1 TEXT, PrdExt2 TEXT, PrdExt3 TEXT, PrdExt4 TEXT, PrdExt5 TEXT,
    UserId INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixOpStkPrd ON OpStk (PrdId, NewId, OldId);
CREATE INDEX IF NOT EXISTS ixOpStkYear ON OpStk (NewId, OldId);
ALTER TABLE SF2 ADD COLUMN PrdGrpId INTEGER DEFAULT 0;
ALTER TABLE SF2 ADD COLUMN PrdGrpMnId INTEGER DEFAULT 0;
CREATE INDEX IF NOT EXISTS ixSF2PrdSF1 ON SF2 (PrdId, SF1Id, Qty);
CREATE INDEX IF NOT EXISTS ixSF2SF1Cov ON SF2 (SF1Id, PrdId, Qty);
CREATE INDEX IF NOT EXISTS ixSF1Date ON SF1 (NewId, OldId, DocDate, DocId);
CREATE TABLE IF NOT EXISTS OpStkPdn (
    OpStkPdnId INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    PrdId INTEGER,
    Qty REAL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixOpStkPdnPrd ON OpStkPdn (PrdId, NewId, OldId);
-- Physical stock counts (document 198).
CREATE TABLE IF NOT EXISTS PhysStk (
    PhysStkId INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    DocId INTEGER,
    DocDate TEXT,
    PrdId INTEGER,
    Qty REAL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixPhysStkPrd ON PhysStk (PrdId, NewId, OldId, DocDate);
-- Excise opening balance, one row per company and year.
CREATE TABLE IF NOT EXISTS ExOpBal (
    ExOpBalId INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    OpDate TEXT,
    ExAmt REAL DEFAULT 0,
    ETAmt REAL DEFAULT 0,
    LocId INTEGER DEFAULT 0,
    CostId INTEGER DEFAULT 0
);
