-- Stock, production stock, excise register and the further columns of the
-- trade documents that the valuation and last-value look-ups read (year file).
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
-- Production (work-in-progress) store.
CREATE TABLE IF NOT EXISTS PSF1 (
    PSF1Id INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    DocId INTEGER,           -- 179 issue to production, 180 receipt from it, 181
    DocDate TEXT
);
CREATE INDEX IF NOT EXISTS ixPSF1Doc ON PSF1 (NewId, OldId, DocId, DocDate);
CREATE TABLE IF NOT EXISTS PSF2 (
    PSF2Id INTEGER PRIMARY KEY,
    PSF1Id INTEGER,
    PrdId INTEGER,
    Qty REAL
);
CREATE INDEX IF NOT EXISTS ixPSF2PSF1 ON PSF2 (PSF1Id);
CREATE INDEX IF NOT EXISTS ixPSF2Prd ON PSF2 (PrdId);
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
-- Excise register rows of the bills.
CREATE TABLE IF NOT EXISTS EX1 (
    EX1Id INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    ExTrnId INTEGER,         -- the bill's SPId
    ExDocId INTEGER,         -- 165 sales clearances, 170 purchases
    ExDocDate TEXT,
    ExAmt REAL DEFAULT 0,    -- duty
    ETAmt REAL DEFAULT 0,    -- education cess
    HEAmt REAL DEFAULT 0,    -- higher education cess
    IsPay TEXT               -- "1" paid out of the duty credit
);
CREATE INDEX IF NOT EXISTS ixEX1Doc ON EX1 (ExDocId, ExDocDate);
CREATE INDEX IF NOT EXISTS ixEX1Trn ON EX1 (ExTrnId);
-- Excise opening balance, one row per company and year.
CREATE TABLE IF NOT EXISTS ExOpBal (
    ExOpBalId INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    OpDate TEXT,
    ExAmt REAL DEFAULT 0,
    ETAmt REAL DEFAULT 0
);
-- Bill and order columns read by the valuation and landed-rate look-ups.
ALTER TABLE SP ADD COLUMN ExcVal REAL;
ALTER TABLE SP ADD COLUMN ETVal REAL;
ALTER TABLE SP ADD COLUMN OctrVal REAL;
ALTER TABLE SP ADD COLUMN AOVal2 REAL;
ALTER TABLE SP ADD COLUMN LOVal2 REAL;
ALTER TABLE SP ADD COLUMN TOTRate REAL;
ALTER TABLE SP ADD COLUMN TermsDelevary TEXT;
ALTER TABLE SPDet ADD COLUMN SrNo INTEGER;
ALTER TABLE SPDet ADD COLUMN EDRate REAL;
ALTER TABLE SPDet ADD COLUMN Disc3Val REAL;
ALTER TABLE SPDet ADD COLUMN InsVal REAL;
ALTER TABLE SPOrd ADD COLUMN ETRate REAL;
ALTER TABLE SPOrd ADD COLUMN PackChrgRate REAL;
ALTER TABLE SPOrd ADD COLUMN LessOthRate REAL;
ALTER TABLE SPOrd ADD COLUMN STaxRate REAL;
ALTER TABLE SPOrdDet ADD COLUMN UnitId INTEGER;
ALTER TABLE SPOrdDet ADD COLUMN EDRate REAL;
ALTER TABLE SPOrdDet ADD COLUMN EDVal REAL;
ALTER TABLE SPOrdDet ADD COLUMN STax1Val REAL;
CREATE INDEX IF NOT EXISTS ixSPOrdDetPrd ON SPOrdDet (PrdId);
CREATE INDEX IF NOT EXISTS ixSPDate ON SP (NewId, OldId, DocId, DocDate);
