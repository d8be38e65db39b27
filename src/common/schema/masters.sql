-- Common library tables of the company masters file.
-- Bill-number series: the series of a transaction code in force from StDate.
CREATE TABLE IF NOT EXISTS TblNo (
    BillNoId INTEGER PRIMARY KEY,
    NewId INTEGER,
    TrnCode INTEGER,
    StDate TEXT
);
CREATE INDEX IF NOT EXISTS ixTblNoCode ON TblNo (TrnCode, StDate);
-- Sales targets of an account or account group, optionally per product,
-- product group or main product group.
CREATE TABLE IF NOT EXISTS Target (
    TargetId INTEGER PRIMARY KEY,
    NewId INTEGER,
    FrDt TEXT,
    ToDt TEXT,
    ActId INTEGER DEFAULT 0,
    ActGrpId INTEGER DEFAULT 0,
    PrdId INTEGER DEFAULT 0,
    PrdGrpId INTEGER DEFAULT 0,
    PrdGrpMnId INTEGER DEFAULT 0,
    TrgtVal REAL
);
-- Product categories and groups of the product-id lists.
CREATE TABLE IF NOT EXISTS PrdCat (
    PrdCatId INTEGER PRIMARY KEY,
    NewId INTEGER,
    PrdCatName TEXT
);
CREATE TABLE IF NOT EXISTS PrdGrp (
    PrdGrpId INTEGER PRIMARY KEY,
    NewId INTEGER,
    PrdGrpName TEXT
);
-- User-defined fields of voucher documents.
CREATE TABLE IF NOT EXISTS File1FldMst (
    File1FldId INTEGER PRIMARY KEY,
    File1FldDocId INTEGER,
    File1FldNewId INTEGER,
    File1FldName TEXT
);
CREATE INDEX IF NOT EXISTS ixFile1FldMstDoc ON File1FldMst (File1FldDocId, File1FldNewId);
