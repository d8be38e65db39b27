-- Trade documents of the year file: sales and purchase bills (SP, SPDet),
-- stock movements (SF1, SF2), orders (SPOrd, SPOrdDet) and the record of
-- what a document produced (MdlsDefM).
CREATE TABLE IF NOT EXISTS SP (
    SPId INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    DocId INTEGER,
    DocDate TEXT,
    DocPref TEXT,
    DocNo INTEGER,
    Act1Id INTEGER,          -- the party
    Grp1Id INTEGER,          -- group of Act1Id
    Act2Id INTEGER,          -- the contra account
    Grp2Id INTEGER,          -- group of Act2Id
    CNTId INTEGER DEFAULT 0, -- consignee
    SManId INTEGER DEFAULT 0,
    DiscRate REAL, STaxRate REAL, AddOthRate REAL, LessOthRate REAL,
    DiscVal REAL, STaxVal REAL, AddOthVal REAL, LessOthVal REAL,
    SurVal REAL, TOTVal REAL, PackChrgVal REAL, TransIns REAL, RoundUp REAL,
    SurRate REAL,            -- surcharge rate (also set by a linked journal voucher)
    LinkId INTEGER DEFAULT 0 -- link kind set by a journal voucher made by this bill
);
CREATE INDEX IF NOT EXISTS ixSPDoc ON SP (NewId, OldId, DocId, DocNo);
CREATE INDEX IF NOT EXISTS ixSPAct1 ON SP (Act1Id);
CREATE INDEX IF NOT EXISTS ixSPAct2 ON SP (Act2Id);
CREATE TABLE IF NOT EXISTS SPDet (
    SPDetId INTEGER PRIMARY KEY,
    SPId INTEGER,
    PrdId INTEGER,
    Qty REAL, Qty3 REAL, Rate REAL, UnitId INTEGER,
    Disc1Rate REAL, Disc1Val REAL, Disc2Rate REAL, Disc2Val REAL,
    MRPRate REAL, ExumRate REAL, ExRate REAL, ExPUnit REAL,
    PrdExt5 TEXT,
    SalesRate REAL, SalRate REAL, SubRate REAL,
    ExVal REAL, EduRate REAL, EduVal REAL, Add1Val REAL, EDVal REAL,
    ECessVal REAL, HECessVal REAL, STax1Val REAL, PackChrgVal REAL,
    LessVal1 REAL, STVal REAL, AddVal1 REAL
);
CREATE INDEX IF NOT EXISTS ixSPDetSP ON SPDet (SPId);
CREATE INDEX IF NOT EXISTS ixSPDetPrd ON SPDet (PrdId);
CREATE TABLE IF NOT EXISTS SF1 (
    SF1Id INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    PartyId INTEGER,
    DocId INTEGER,
    DocPrefix TEXT,          -- the document's prefix (SP names it DocPref)
    DocNo INTEGER,
    DocDate TEXT
);
CREATE INDEX IF NOT EXISTS ixSF1Doc ON SF1 (NewId, OldId, DocId, DocDate);
CREATE INDEX IF NOT EXISTS ixSF1Party ON SF1 (PartyId);
CREATE TABLE IF NOT EXISTS SF2 (
    SF2Id INTEGER PRIMARY KEY,
    SF1Id INTEGER,
    PrdId INTEGER,
    Qty REAL
);
CREATE INDEX IF NOT EXISTS ixSF2SF1 ON SF2 (SF1Id);
CREATE INDEX IF NOT EXISTS ixSF2Prd ON SF2 (PrdId);
CREATE TABLE IF NOT EXISTS SPOrd (
    SPOrdId INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    DocId INTEGER,           -- 1 a sales order
    DocDate TEXT,
    DocPref TEXT,
    DocNo INTEGER,
    ActId INTEGER,           -- the party
    GrpId INTEGER,           -- group of ActId
    Act2Id INTEGER,
    Grp2Id INTEGER,
    CNTId INTEGER DEFAULT 0, -- consignee
    STaxVal REAL, AddOthVal REAL, PackChrgVal REAL, ExcVal REAL, ETVal REAL,
    OctrVal REAL, AOVal2 REAL, DiscVal REAL, LessOthVal REAL, LOVal2 REAL
);
CREATE INDEX IF NOT EXISTS ixSPOrdDoc ON SPOrd (NewId, OldId, DocId, DocDate);
CREATE INDEX IF NOT EXISTS ixSPOrdAct1 ON SPOrd (ActId);
CREATE TABLE IF NOT EXISTS SPOrdDet (
    SPOrdDetId INTEGER PRIMARY KEY,
    SPOrdId INTEGER,
    PrdId INTEGER,
    Rate REAL, Qty REAL, Qty3 REAL,
    Disc1Val REAL, Disc2Val REAL, LessVal1 REAL, STVal REAL, AddVal1 REAL
);
CREATE INDEX IF NOT EXISTS ixSPOrdDetOrd ON SPOrdDet (SPOrdId);
CREATE TABLE IF NOT EXISTS MdlsDefM (
    MdlDefMId INTEGER PRIMARY KEY,
    MdlId INTEGER,           -- 19 a bill of this system, 17 a commission entry
    EngnFrTrnId INTEGER,     -- the produced row
    EngnId INTEGER,          -- 1 a voucher header in File1
    MdlFrTrnId INTEGER,      -- the producing document
    EngnDat TEXT
);
CREATE INDEX IF NOT EXISTS ixMdlsDefMEngn ON MdlsDefM (EngnId, EngnFrTrnId);
