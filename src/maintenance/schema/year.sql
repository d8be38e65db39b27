-- Year-file tables and columns that only the merge writes: the values of
-- documents' user-defined fields, the terms of orders, the product lines of
-- order schedules with their monthly rows. (The voucher rows' cost centres
-- and extension texts: src/vouchers/schema/year_merge.sql.)
CREATE TABLE IF NOT EXISTS SpFldDet (
    SpFldDetId INTEGER PRIMARY KEY,
    SPId INTEGER,            -- SP.SPId (family "1") or SPOrd.SPOrdId (family "2")
    SpFldDocType TEXT,       -- DocFamily of SPId
    spFldId REAL,            -- SpFldMst
    SpFldVal TEXT
);
CREATE INDEX IF NOT EXISTS ixSpFldDetDoc ON SpFldDet (SPId, SpFldDocType);
CREATE TABLE IF NOT EXISTS SPOrdTerm (
    SPOrdTermId INTEGER PRIMARY KEY,
    SPOrdId INTEGER,
    TermId REAL,
    TermVal TEXT
);
CREATE INDEX IF NOT EXISTS ixSPOrdTermOrd ON SPOrdTerm (SPOrdId);
CREATE TABLE IF NOT EXISTS SPOrdSchD (
    SpOrdSchDId INTEGER PRIMARY KEY,
    SpOrdSchId INTEGER,
    SrNo INTEGER,
    DetPrdId INTEGER,
    SchType TEXT,
    PrdQty REAL, PrdRate REAL,
    PrdDRmk TEXT, PrdDExt TEXT
);
CREATE INDEX IF NOT EXISTS ixSPOrdSchDSch ON SPOrdSchD (SpOrdSchId);
CREATE TABLE IF NOT EXISTS PrdSch (
    PrdSchId INTEGER PRIMARY KEY,
    SpOrdSchDId INTEGER,
    SpOrdSchId INTEGER,
    SchPrdId INTEGER,
    SchMonth TEXT,
    SchFrDt TEXT, SchToDt TEXT,
    SchQty REAL,
    PrdSchRmk TEXT
);
CREATE INDEX IF NOT EXISTS ixPrdSchLine ON PrdSch (SpOrdSchDId);
