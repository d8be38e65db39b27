-- Products and their rate history (company masters file).
CREATE TABLE IF NOT EXISTS PrdMst (
    PrdId INTEGER PRIMARY KEY,
    NewID INTEGER,
    PrdName TEXT,
    PrdSpec TEXT,
    PrdCode TEXT,
    PrdType TEXT,
    PrdGrpId INTEGER,
    PrdUnit1Id INTEGER,
    PrdMinLevel REAL,
    PrdMaxLevel REAL,
    PrdReord REAL,
    PrdTerifCls TEXT,
    PrdIdMark TEXT,
    PrdChaptHead TEXT,
    PrdNoCtrl TEXT,
    PrdExt1 TEXT,
    PrdExt2 TEXT,
    PrdId1 INTEGER DEFAULT 0, PrdId2 INTEGER DEFAULT 0, PrdId3 INTEGER DEFAULT 0,
    PrdId4 INTEGER DEFAULT 0, PrdId5 INTEGER DEFAULT 0,
    PrdCatId INTEGER DEFAULT 0,
    UserId INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixPrdMstGrp ON PrdMst (PrdGrpId);
CREATE TABLE IF NOT EXISTS PrtyWRate (
    PrtyWRateId INTEGER PRIMARY KEY,
    NewID INTEGER,
    PrdId INTEGER,           -- product, product group or main group by DefType
    RateType TEXT,           -- "1" general, "2" party-wise
    ActId INTEGER DEFAULT 0, -- the party; 0 in general rows
    RateDate TEXT,
    SalRate REAL, PurRate REAL, MRP REAL,
    WSMethod TEXT, WSRate REAL, WSQty REAL,
    MarkRate REAL, DiscRate REAL,
    TaxType TEXT, TaxRate REAL,
    DefType TEXT             -- "1" product, "2" product group, "3" main group
);
CREATE INDEX IF NOT EXISTS ixPrtyWRatePrd ON PrtyWRate (PrdId, RateDate);
CREATE INDEX IF NOT EXISTS ixPrtyWRateAct ON PrtyWRate (ActId);
