-- Product masters read by the rate, tax and stock look-ups (company masters
-- file). Rows come with the masters file and the merge; this program only
-- reads them.
CREATE TABLE IF NOT EXISTS PrdMst1 (PrdId1 INTEGER PRIMARY KEY, NewId INTEGER, PrdName1 TEXT);
CREATE TABLE IF NOT EXISTS PrdMst2 (PrdId2 INTEGER PRIMARY KEY, NewId INTEGER, PrdName2 TEXT);
CREATE TABLE IF NOT EXISTS PrdMst3 (PrdId3 INTEGER PRIMARY KEY, NewId INTEGER, PrdName3 TEXT);
CREATE TABLE IF NOT EXISTS PrdMst4 (PrdId4 INTEGER PRIMARY KEY, NewId INTEGER, PrdName4 TEXT);
CREATE TABLE IF NOT EXISTS PrdMst5 (PrdId5 INTEGER PRIMARY KEY, NewId INTEGER, PrdName5 TEXT);
CREATE TABLE IF NOT EXISTS PrdCaption (
    NewId INTEGER,
    Cap1 TEXT, Cap2 TEXT, Cap3 TEXT, Cap4 TEXT, Cap5 TEXT
);
CREATE TABLE IF NOT EXISTS PrdGrpMst (
    PrdGrpId INTEGER PRIMARY KEY,
    NewId INTEGER,
    PrdGrpName TEXT,
    PrdGrpCode TEXT,
    PrdGrpMnId INTEGER DEFAULT 0,   -- the main group
    PrdGrpRmk TEXT
);
CREATE INDEX IF NOT EXISTS ixPrdGrpMstMn ON PrdGrpMst (PrdGrpMnId);
CREATE TABLE IF NOT EXISTS PrdGrpMn (
    PrdGrpMnId INTEGER PRIMARY KEY,
    NewId INTEGER,
    PrdGrpMnName TEXT,
    PrdGrpMnCode TEXT,
    PrdGrpMnRmk TEXT
);
-- Units and packings carry no company column.
CREATE TABLE IF NOT EXISTS UnitMst (
    UnitId INTEGER PRIMARY KEY,
    UnitName TEXT,
    UnitSName TEXT,          -- short name, shown in grids and lists
    Unit2Id INTEGER DEFAULT 0,
    UnitConv REAL DEFAULT 0,
    MOut TEXT, WID TEXT, EDT TEXT, MDT TEXT,
    LocIdD INTEGER DEFAULT 0, LocIdS INTEGER DEFAULT 0, LocId INTEGER DEFAULT 0,
    UnitIdOL INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixUnitMstSName ON UnitMst (upper(trim(UnitSName)));
CREATE TABLE IF NOT EXISTS PackMst (
    TypeId INTEGER PRIMARY KEY,     -- stored in SPDet.PackId
    PackType TEXT
);
CREATE INDEX IF NOT EXISTS ixPackMstType ON PackMst (upper(trim(PackType)));
-- Tax of a product by date: a rate in percent or a fixed amount.
CREATE TABLE IF NOT EXISTS PrdTax (
    PrdTaxId INTEGER PRIMARY KEY,
    NewId INTEGER,
    PrdId INTEGER,
    TaxId INTEGER,           -- 1 excise, 2 VAT/ST, 3 CST, 4 purchase ST, 5 surcharge, 6 TOT, 7 education cess
    PrdTaxDate TEXT,         -- valid from
    PrdTaxRate REAL DEFAULT 0,
    PrdTaxVal REAL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixPrdTaxPrd ON PrdTax (PrdId, TaxId, NewId, PrdTaxDate);
CREATE TABLE IF NOT EXISTS PrdFld (
    PrdFldId INTEGER PRIMARY KEY,   -- 6 "Start product code", 7 "End product code"
    NewId INTEGER,
    PrdFldName TEXT,
    PrdFldValId TEXT
);
CREATE TABLE IF NOT EXISTS PrdDetFld (
    PrdDetFldId INTEGER PRIMARY KEY,
    PrdId INTEGER,
    PrdFldId INTEGER,
    PrdFldVal TEXT
);
CREATE INDEX IF NOT EXISTS ixPrdDetFldPrd ON PrdDetFld (PrdId, PrdFldId);
CREATE INDEX IF NOT EXISTS ixPrdDetFldFld ON PrdDetFld (PrdFldId);
CREATE TABLE IF NOT EXISTS PrdSource (
    PrdSourceId INTEGER PRIMARY KEY,
    PrdId INTEGER,
    ActId INTEGER,
    PrdSourceDt TEXT,
    SupplCode TEXT
);
CREATE INDEX IF NOT EXISTS ixPrdSourcePrd ON PrdSource (PrdId);
-- Whether a document series asks for the strict checks before save.
CREATE TABLE IF NOT EXISTS DocValid (
    DocValidId INTEGER PRIMARY KEY,
    NewId INTEGER,
    DocType TEXT,            -- document family, '1' trade documents
    DocId INTEGER,
    DocValid TEXT,           -- first character "1" strict, "0" not
    DocNote TEXT
);
CREATE INDEX IF NOT EXISTS ixDocValidDoc ON DocValid (NewId, DocId, DocType);
-- Product look-ups by typed code or chosen name (trimmed, any case).
CREATE INDEX IF NOT EXISTS ixPrdMstCode ON PrdMst (NewID, upper(trim(PrdCode)));
CREATE INDEX IF NOT EXISTS ixPrdMstName ON PrdMst (NewID, upper(trim(PrdName)));
CREATE INDEX IF NOT EXISTS ixPrtyWRateRate ON PrtyWRate (PrdId, RateType, NewID, RateDate, PrtyWRateId);
