-- Trade documents of the year file: every sales and purchase document
-- (SP the header, SPDet its lines), the stock movement it causes (SF1,
-- SF2), its excise register rows (EX1), the rows that offer it as a base
-- for later documents (LnkNew1, LnkNew2) or record what it consumed
-- (LnkTrn1, LnkTrn2, LnkTrn3), what it generated (MdlsDefM), the source to
-- destination record of the companion documents (System) and their
-- production stock movements (PSF1, PSF2); and the orders (SPOrd,
-- SPOrdDet) with their delivery schedules (SPOrdSch), written by the merge.
--
-- Kinds of value as the writers pass them: whole numbers INTEGER, amounts,
-- rates and quantities REAL, texts TEXT, dates ISO text, times "hh:mm".
-- Rows of one document are tied by SP.SPId, never by numbers.
-- (SP.AmtRecd, the amount receipt vouchers received against a bill, is the
-- vouchers' column: src/vouchers/schema/year_links.sql.)
CREATE TABLE IF NOT EXISTS SP (
    SPId INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    DocId INTEGER,           -- 161, 165 sales; 170 purchase; 179, 180 companions
    DocDate TEXT,
    DocPref TEXT,            -- number series per DocId and upper(trim(DocPref))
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
    LinkId INTEGER DEFAULT 0,-- link kind set by a journal voucher made by this bill
    ExcVal REAL,             -- total excise duty
    ETVal REAL,              -- education cess
    OctrVal REAL, AOVal2 REAL, LOVal2 REAL,
    TOTRate REAL,
    TermsDelevary TEXT,      -- chapter heading of the excisable goods
    LocId INTEGER DEFAULT 0,
    GdnId INTEGER DEFAULT 0,
    IdMark1 TEXT,            -- job name
    IdMark2 TEXT,            -- colour
    CustId REAL DEFAULT 0,   -- customer account
    NatRmvId REAL DEFAULT 0, -- 165, 170: ExGood id; 161: NatRmvMst id
    CatId INTEGER DEFAULT 0, -- 161: consignee category
    DueDays TEXT,
    DcNo TEXT, DcDate TEXT,
    PONo TEXT, PODate TEXT,
    DispThrough TEXT, DispDocNo TEXT, DispDocDate TEXT,
    Destination TEXT,
    BillNo TEXT, BillDate TEXT,     -- the supplier's bill on purchases
    STaxType INTEGER DEFAULT 0,     -- item data of the sales-tax type list
    PackChrgRate REAL DEFAULT 0,
    ExcRate REAL DEFAULT 0,         -- the bill's duty rate
    ETRate REAL DEFAULT 0,
    AmtRct REAL DEFAULT 0,          -- 165: "Tax on %"; 0 on every other writer
    IssDate TEXT, IssTime TEXT,     -- invoice preparation, "hh:mm"
    RemvDate TEXT, RemvTime TEXT,   -- removal of the goods, "hh:mm"
    DocRmk TEXT,
    File1Id INTEGER DEFAULT 0,      -- 0: the voucher is found through MdlsDefM
    VehNo TEXT,
    LRNo TEXT, LRDate TEXT,
    FreightType TEXT,               -- 161: "1" to pay, "2" paid
    FreightVal REAL DEFAULT 0,
    TPTName TEXT,
    UpStk TEXT,                     -- "1" stock moved, "2" "Don't Update Stock"
    SttsId TEXT,                    -- "1"; "2" made from links; "" companions
    DCGRN REAL DEFAULT 0,           -- SPId of the challan the bill was made from
    UserId INTEGER DEFAULT 0,
    CostId INTEGER DEFAULT 0,
    Ext1 TEXT,                      -- purchase: first character the bill type
    Ext2 INTEGER DEFAULT 0,
    Ext3 TEXT,                      -- 165: additional remarks
    OctrRate REAL DEFAULT 0, AORate2 REAL DEFAULT 0, LORate2 REAL DEFAULT 0,
    SpExt TEXT                      -- written only by the merge
);
CREATE INDEX IF NOT EXISTS ixSPDoc ON SP (NewId, OldId, DocId, DocNo);
CREATE INDEX IF NOT EXISTS ixSPAct1 ON SP (Act1Id);
CREATE INDEX IF NOT EXISTS ixSPAct2 ON SP (Act2Id);
CREATE INDEX IF NOT EXISTS ixSPDate ON SP (NewId, OldId, DocId, DocDate);
CREATE INDEX IF NOT EXISTS ixSPSeries ON SP (NewId, OldId, DocId, upper(trim(DocPref)), DocNo);
CREATE INDEX IF NOT EXISTS ixSPDCGRN ON SP (DCGRN, DocId);   -- the bills made from a challan
CREATE TABLE IF NOT EXISTS SPDet (
    SPDetId INTEGER PRIMARY KEY,
    SPId INTEGER,
    PrdId INTEGER,           -- -1 on an "As per DC detail" line
    Qty REAL, Qty3 REAL, Rate REAL, UnitId INTEGER,
    Disc1Rate REAL, Disc1Val REAL, Disc2Rate REAL, Disc2Val REAL,
    MRPRate REAL, ExumRate REAL, ExRate REAL, ExPUnit REAL,
    PrdExt5 TEXT,            -- 161: line description (its first two characters the tax type)
    SalesRate REAL, SalRate REAL, SubRate REAL,
    ExVal REAL, EduRate REAL, EduVal REAL, Add1Val REAL, EDVal REAL,
    ECessVal REAL, HECessVal REAL, STax1Val REAL, PackChrgVal REAL,
    LessVal1 REAL, STVal REAL, AddVal1 REAL,
    SrNo INTEGER,            -- the grid's serial column
    EDRate REAL,
    Disc3Val REAL, InsVal REAL,
    RgEntNo TEXT, RgPgNo TEXT,
    PrdExt3 TEXT,            -- line remark
    PrdExt4 TEXT,            -- serial of the line in the base document
    PackId REAL DEFAULT 0,
    ArtNo REAL DEFAULT 0,    -- number of packages
    Add1Rate REAL DEFAULT 0, -- 165: the extra column's figure (Add1Val its value)
    Qty1 INTEGER DEFAULT 0, Qty2 INTEGER DEFAULT 0, Qty4 INTEGER DEFAULT 0,
    SpDetExt TEXT,
    STax1Rate REAL DEFAULT 0,             -- purchase lines from here on
    ECessRate REAL DEFAULT 0, HECessRate REAL DEFAULT 0,
    PackChrgRate REAL DEFAULT 0,
    DRemark TEXT,
    Qty5 REAL DEFAULT 0, Unit2Id INTEGER DEFAULT 0,
    RetlCode TEXT, PGdnId INTEGER DEFAULT 0   -- written only by the merge
);
CREATE INDEX IF NOT EXISTS ixSPDetSP ON SPDet (SPId);
CREATE INDEX IF NOT EXISTS ixSPDetPrd ON SPDet (PrdId);
CREATE TABLE IF NOT EXISTS SF1 (
    SF1Id INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    PartyId INTEGER,
    DocId INTEGER,           -- inward or outward by StockInDocIds / StockOutDocIds
    DocPrefix TEXT,          -- the document's prefix (SP names it DocPref)
    DocNo INTEGER,
    DocDate TEXT,
    LocId INTEGER DEFAULT 0, SManId INTEGER DEFAULT 0, GdnId INTEGER DEFAULT 0,
    SttsId TEXT,
    UserId INTEGER DEFAULT 0,
    LinkId INTEGER DEFAULT 0, CostId INTEGER DEFAULT 0,
    SF1Ext TEXT
);
CREATE INDEX IF NOT EXISTS ixSF1Doc ON SF1 (NewId, OldId, DocId, DocDate);
CREATE INDEX IF NOT EXISTS ixSF1Party ON SF1 (PartyId);
CREATE TABLE IF NOT EXISTS SF2 (
    SF2Id INTEGER PRIMARY KEY,
    SF1Id INTEGER,
    PrdId INTEGER,
    Qty REAL,
    SrNo REAL,               -- serial of the document line it comes from
    UnitId REAL, Rate REAL,
    SF2Ext TEXT,
    BasQty REAL, BasRate REAL, PGdnId INTEGER DEFAULT 0   -- written only by the merge
);
CREATE INDEX IF NOT EXISTS ixSF2SF1 ON SF2 (SF1Id);
CREATE INDEX IF NOT EXISTS ixSF2Prd ON SF2 (PrdId);
-- Excise register: one row per document and product.
CREATE TABLE IF NOT EXISTS EX1 (
    EX1Id INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    ExTrnId INTEGER,         -- the document's SPId
    ExDocId INTEGER,         -- 165 sales clearances (161 too), 170 purchases
    ExDocDate TEXT,
    ExAmt REAL DEFAULT 0,    -- duty
    ETAmt REAL DEFAULT 0,    -- education cess
    HEAmt REAL DEFAULT 0,    -- higher education cess
    IsPay TEXT,              -- "2" through PLA (a sale), "1" from the duty credit, "" purchases
    LocId INTEGER DEFAULT 0, CostId INTEGER DEFAULT 0,
    DocType TEXT,            -- "SALE" or "PURC"
    ExSrNo REAL,             -- serial per ExDocId over the year file
    ExDocPref TEXT, ExDocNo REAL,
    ExPrdId REAL,
    EXActId REAL,
    ExQty REAL, ExUnitId REAL, Rate REAL,
    AssVal REAL,             -- assessable value of the line
    ExRate REAL,
    ETRate REAL, HERate REAL,
    ExExt TEXT
);
CREATE INDEX IF NOT EXISTS ixEX1Doc ON EX1 (ExDocId, ExDocDate);
CREATE INDEX IF NOT EXISTS ixEX1TrnPrd ON EX1 (ExTrnId, ExPrdId);
CREATE INDEX IF NOT EXISTS ixEX1Serial ON EX1 (ExDocId, ExSrNo);
-- The excise registers read one product's clearances of some months, and
-- one month of the register.
CREATE INDEX IF NOT EXISTS ixEX1PrdDoc ON EX1 (ExPrdId, ExDocId, ExDocDate);
CREATE INDEX IF NOT EXISTS ixEX1Date ON EX1 (ExDocDate);
-- A saved document offered as a base, one row per applicable link
-- definition, and its lines (rewritten at every save of the base).
CREATE TABLE IF NOT EXISTS LnkNew1 (
    LnkNew1Id INTEGER PRIMARY KEY,
    NewId INTEGER, OldId INTEGER, LocId INTEGER DEFAULT 0,
    AgQDefId INTEGER,
    DocType TEXT,            -- DocFamily of the base: "1" trade, "2" order, "3" order schedule
    TrnId INTEGER,           -- the base (SP.SPId for family "1")
    SF1Id INTEGER DEFAULT 0,
    DocId INTEGER, DocPref TEXT, DocNo REAL, DocDate TEXT,
    GrpId REAL, ActId REAL,
    DocAmt REAL,
    LnkNew1Ext TEXT,
    Carried INTEGER DEFAULT 0,
    UserId INTEGER DEFAULT 0,
    LnkNew1FrDt TEXT, LnkNew1ToDt TEXT
);
CREATE INDEX IF NOT EXISTS ixLnkNew1Trn ON LnkNew1 (TrnId, DocType, AgQDefId, NewId, OldId);
CREATE INDEX IF NOT EXISTS ixLnkNew1Act ON LnkNew1 (AgQDefId, NewId, ActId, DocDate);
CREATE TABLE IF NOT EXISTS LnkNew2 (
    LnkNew2Id INTEGER PRIMARY KEY,
    LnkNew1Id INTEGER,
    SrNo INTEGER,            -- position of the line in the document
    PrdId REAL, Qty REAL, Rate REAL,
    Amt REAL,                -- Rate x Qty
    LnkNew2Ext TEXT          -- line remark
);
CREATE INDEX IF NOT EXISTS ixLnkNew2Head ON LnkNew2 (LnkNew1Id, PrdId);
-- A document made from links (SttsId "2"), the bases it consumed and the
-- lines it took from them.
CREATE TABLE IF NOT EXISTS LnkTrn1 (
    LnkTrn1Id INTEGER PRIMARY KEY,
    NewId INTEGER, OldId INTEGER, LocId INTEGER DEFAULT 0,
    AgQDefId INTEGER,
    DocType TEXT,            -- "1"
    TrnId INTEGER,           -- the document's SPId
    DocId INTEGER, DocPref TEXT, DocNo REAL, DocDate TEXT,
    GrpId REAL, ActId REAL,
    DocAmt REAL,
    LnkTrn1Ext TEXT,
    Carried INTEGER DEFAULT 0,
    UserId INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixLnkTrn1Trn ON LnkTrn1 (TrnId, DocType);
CREATE TABLE IF NOT EXISTS LnkTrn2 (
    LnkTrn2Id INTEGER PRIMARY KEY,
    LnkTrn1Id INTEGER,
    NewId INTEGER, OldId INTEGER,
    AgQDefId INTEGER, LocId INTEGER DEFAULT 0,      -- copied from the base's LnkNew1 row
    DocType TEXT, TrnId INTEGER, SF1Id INTEGER DEFAULT 0,
    DocId INTEGER, DocPref TEXT, DocNo REAL, DocDate TEXT,
    GrpId REAL, ActId REAL, DocAmt REAL, UserId INTEGER DEFAULT 0,
    LnkTrn2Ext TEXT
);
CREATE INDEX IF NOT EXISTS ixLnkTrn2Head ON LnkTrn2 (LnkTrn1Id);
CREATE INDEX IF NOT EXISTS ixLnkTrn2Base ON LnkTrn2 (TrnId, DocType, AgQDefId);
CREATE TABLE IF NOT EXISTS LnkTrn3 (
    LnkTrn3Id INTEGER PRIMARY KEY,
    LnkTrn2Id INTEGER,
    LnkTrn1Id INTEGER,
    SrNo INTEGER,            -- position of the line in the consuming document
    PrdId REAL, Qty REAL, Rate REAL,
    Amt REAL,
    LnkTrn3Ext TEXT
);
CREATE INDEX IF NOT EXISTS ixLnkTrn3Base ON LnkTrn3 (LnkTrn2Id, PrdId);
CREATE INDEX IF NOT EXISTS ixLnkTrn3Doc ON LnkTrn3 (LnkTrn1Id);
-- What a document generated: MdlId 19 a bill of this system (17 a
-- commission entry); EngnId 1 its voucher (File1), 2 its stock movement
-- (SF1), 3 its production stock movement (PSF1).
CREATE TABLE IF NOT EXISTS MdlsDefM (
    MdlDefMId INTEGER PRIMARY KEY,
    MdlId INTEGER,
    EngnFrTrnId INTEGER,     -- the generated row; 0 when none
    EngnId INTEGER,
    MdlFrTrnId INTEGER,      -- the source document
    EngnDat TEXT,            -- the constant "FY042003.MDB"; never opened
    MdlEntType TEXT,         -- "1"
    MdlFrDate TEXT, MdlToDate TEXT,
    MdlToTrnId INTEGER,
    EngnEntType TEXT,        -- "1"
    EngnToTrnId INTEGER
);
CREATE INDEX IF NOT EXISTS ixMdlsDefMEngn ON MdlsDefM (EngnId, EngnFrTrnId);
CREATE INDEX IF NOT EXISTS ixMdlsDefMSrc ON MdlsDefM (MdlId, EngnId, MdlFrTrnId);
-- Source document to destination document: a sale's companions (DstType
-- 1, DstDocId 179 or 180) and a purchase's TDS journal (DstType "3", 69).
CREATE TABLE IF NOT EXISTS System (
    SystemId INTEGER PRIMARY KEY,
    ScrType TEXT,            -- DocFamily of the source: "1"
    ScrId INTEGER,
    ScrDocId INTEGER,
    DstType TEXT,            -- 1 a trade document (written as a number, compared as '1'); "3" a voucher
    DstId INTEGER,
    DstDocId INTEGER,
    SysExt TEXT
);
CREATE INDEX IF NOT EXISTS ixSystemScr ON System (ScrId, ScrType, ScrDocId, DstDocId);
-- Production stock movements of the companion documents (179, 180).
CREATE TABLE IF NOT EXISTS PSF1 (
    PSF1Id INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    DocId INTEGER,           -- 179 issue to production, 180 receipt from it, 181
    DocDate TEXT,
    DocPrefix TEXT,          -- "Auto"
    DocNo INTEGER,
    LocId INTEGER DEFAULT 0, SManId INTEGER DEFAULT 0, GdnId INTEGER DEFAULT 0,
    PartyId REAL,
    SttsId TEXT,
    LinkId INTEGER DEFAULT 0, CostId INTEGER DEFAULT 0,
    UserId INTEGER DEFAULT 0,
    PSF1Ext TEXT
);
CREATE INDEX IF NOT EXISTS ixPSF1Doc ON PSF1 (NewId, OldId, DocId, DocDate);
CREATE TABLE IF NOT EXISTS PSF2 (
    PSF2Id INTEGER PRIMARY KEY,
    PSF1Id INTEGER,
    PrdId INTEGER,
    Qty REAL,
    SrNo REAL, UnitId REAL, Rate REAL,
    PSF2Ext TEXT
);
CREATE INDEX IF NOT EXISTS ixPSF2PSF1 ON PSF2 (PSF1Id);
CREATE INDEX IF NOT EXISTS ixPSF2Prd ON PSF2 (PrdId);
-- Orders (a link base of DocFamily "2"), their lines and their delivery
-- schedules (DocFamily "3"); the merge is their only writer.
CREATE TABLE IF NOT EXISTS SPOrd (
    SPOrdId INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    DocId INTEGER,           -- 1 a sales order, 2 a purchase order
    DocDate TEXT,
    DocPref TEXT,
    DocNo INTEGER,
    ActId INTEGER,           -- the party
    GrpId INTEGER,           -- group of ActId
    Act2Id INTEGER,
    Grp2Id INTEGER,
    CNTId INTEGER DEFAULT 0, -- consignee
    STaxVal REAL, AddOthVal REAL, PackChrgVal REAL, ExcVal REAL, ETVal REAL,
    OctrVal REAL, AOVal2 REAL, DiscVal REAL, LessOthVal REAL, LOVal2 REAL,
    ETRate REAL, PackChrgRate REAL, LessOthRate REAL, STaxRate REAL,
    SttsId TEXT,
    LocId INTEGER DEFAULT 0,
    SManId INTEGER DEFAULT 0,
    OrdType TEXT,
    OrdIsOpen TEXT,          -- "2": the order itself is a link base
    IdMark1 TEXT, IdMark2 TEXT,
    EffDate TEXT,
    DiscRate REAL DEFAULT 0,
    STaxType TEXT,
    AddOthRate REAL DEFAULT 0,
    RoundUp REAL DEFAULT 0,
    DocAmt REAL DEFAULT 0,
    DocRmk TEXT,
    LinkId INTEGER DEFAULT 0,
    TransIns REAL DEFAULT 0,
    ExcRate REAL DEFAULT 0,
    OctrRate REAL DEFAULT 0, AORate2 REAL DEFAULT 0, LORate2 REAL DEFAULT 0,
    Ext1 TEXT,               -- chapter head
    Ext2 TEXT, Ext3 TEXT,
    ExGoodsId REAL DEFAULT 0,-- the excisable goods
    UserId INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixSPOrdDoc ON SPOrd (NewId, OldId, DocId, DocDate);
CREATE INDEX IF NOT EXISTS ixSPOrdAct1 ON SPOrd (ActId);
CREATE TABLE IF NOT EXISTS SPOrdDet (
    SPOrdDetId INTEGER PRIMARY KEY,
    SPOrdId INTEGER,
    PrdId INTEGER,
    Rate REAL, Qty REAL, Qty3 REAL,
    Disc1Val REAL, Disc2Val REAL, LessVal1 REAL, STVal REAL, AddVal1 REAL,
    UnitId INTEGER,
    EDRate REAL, EDVal REAL, STax1Val REAL,
    SrNo INTEGER,
    Disc1Rate REAL DEFAULT 0, Disc2Rate REAL DEFAULT 0,
    ExRate REAL DEFAULT 0, ExPUnit REAL DEFAULT 0,
    RgEntNo TEXT, RgPgNo TEXT,
    PrdExt3 TEXT,            -- "2" marks VAT
    PrdExt TEXT,             -- "3" marks C.S.T.
    Qty1 REAL DEFAULT 0,
    STax1Rate REAL DEFAULT 0,
    ETRate REAL DEFAULT 0,
    PrdAmt REAL DEFAULT 0,
    DRemark TEXT,
    -- The line's packing charge, rate and value, which a purchase bill
    -- made from the order takes.
    PackChrgRate REAL DEFAULT 0,
    PackChrgVal REAL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixSPOrdDetOrdPrd ON SPOrdDet (SPOrdId, PrdId);
CREATE INDEX IF NOT EXISTS ixSPOrdDetPrd ON SPOrdDet (PrdId);
CREATE TABLE IF NOT EXISTS SPOrdSch (
    SpOrdSchId INTEGER PRIMARY KEY,
    SPOrdId INTEGER,
    DocId INTEGER,
    SchDate TEXT,
    SchPref TEXT,
    SchNo REAL,
    SchRmk TEXT, SchExt TEXT,
    SchFrDt TEXT, SchToDt TEXT
);
CREATE INDEX IF NOT EXISTS ixSPOrdSchOrd ON SPOrdSch (SPOrdId);
