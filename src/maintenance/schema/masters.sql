-- User-defined fields of trade documents (company masters file).
CREATE TABLE IF NOT EXISTS SpFldMst (
    spFldId INTEGER PRIMARY KEY,
    SPFldDocId INTEGER,
    SPFldNewId INTEGER,
    SPFldName TEXT
);
CREATE INDEX IF NOT EXISTS ixSpFldMstDoc ON SpFldMst (SPFldDocId, SPFldNewId);
ALTER TABLE SpFldMst ADD COLUMN SpFldDocType TEXT;   -- kind of document
ALTER TABLE SpFldMst ADD COLUMN SpFldValid TEXT;     -- kept as it comes; nothing reads it
-- Countries, states and cities (no company column) and the cost centres,
-- locations, stores and godowns of a company. Their rows come with the
-- company's masters file; only the merge adds to them (matched by name).
CREATE TABLE IF NOT EXISTS CountryMst (
    CountryId INTEGER PRIMARY KEY,
    CountryCode TEXT,
    CountryName TEXT
);
CREATE TABLE IF NOT EXISTS StateMst (
    StateId INTEGER PRIMARY KEY,
    StateCode TEXT,
    StateName TEXT,
    CountryId INTEGER DEFAULT 0
);
CREATE TABLE IF NOT EXISTS CityMst (
    CityId INTEGER PRIMARY KEY,
    CityCode TEXT,
    CityName TEXT,
    StateId INTEGER DEFAULT 0
);
CREATE TABLE IF NOT EXISTS CostMst (
    CostId INTEGER PRIMARY KEY,
    NewId INTEGER,
    LocId INTEGER DEFAULT 0,
    CostCode TEXT,
    CostName TEXT,
    CostRmk TEXT,
    CostExt TEXT,
    UserId INTEGER DEFAULT 0
);
CREATE TABLE IF NOT EXISTS LocMst (
    LocId INTEGER PRIMARY KEY,
    NewId INTEGER,
    LocCode TEXT,
    LocName TEXT,
    LocAdd1 TEXT, LocAdd2 TEXT, LocAdd3 TEXT,
    LocPin TEXT,
    LocPhone1 TEXT, LocPhone2 TEXT,
    LocFax TEXT,
    LocEmail TEXT,
    LocHead1 TEXT, LocHead2 TEXT,    -- heading lines
    LocCityId INTEGER DEFAULT 0,
    LocStateId INTEGER DEFAULT 0,
    LocCountryId INTEGER DEFAULT 0,
    LocRmk TEXT
);
CREATE TABLE IF NOT EXISTS StoreMst (
    StoreId INTEGER PRIMARY KEY,
    NewId INTEGER,
    StoreCode TEXT,
    StoreName TEXT,
    StoreRmk TEXT,
    LocId INTEGER DEFAULT 0
);
CREATE TABLE IF NOT EXISTS GdnMst (
    GdnId INTEGER PRIMARY KEY,
    NewId INTEGER,
    GdnCode TEXT,
    GdnName TEXT,
    GdnRmk TEXT,
    LocId INTEGER DEFAULT 0
);
