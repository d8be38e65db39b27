-- Company settings file X<company>.sdb.
CREATE TABLE IF NOT EXISTS FormDef (
    FormDefId INTEGER PRIMARY KEY,
    NewId INTEGER, OldId INTEGER,
    MenuListId INTEGER, MenuName TEXT,
    FormListId INTEGER, FormName TEXT,
    Ext1 TEXT, Ext2 INTEGER,
    CapQty1 TEXT, CapQty2 TEXT, CapQty3 TEXT, CapQty4 TEXT, CapQty5 TEXT,
    CapUnit TEXT, CapRate TEXT, CapAmt TEXT,
    CapDisc1Rate TEXT, CapDisc1Val TEXT, CapDisc2Rate TEXT, CapDisc2Val TEXT,
    CapEXRate TEXT, CapEXVal TEXT, CapECRate TEXT, CapECVal TEXT,
    CapTaxType TEXT, CapTaxRate TEXT, CapTaxVal TEXT,
    CapCol1 TEXT, CapCol2 TEXT, CapCol3 TEXT, CapRmk1 TEXT, CapRmk2 TEXT
);
-- Print formats chosen for a company: at most one row per document and kind.
CREATE TABLE IF NOT EXISTS PrnFrmt (
    PrnFrmtId INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,           -- kind of format: 1 graphics, 2 text
    DocId INTEGER,
    ERPDocType TEXT,
    FrmtName TEXT,           -- template file, from FrmtList.FrmtName
    FrmtListId INTEGER,
    FormListId INTEGER,
    RptHdng TEXT             -- report heading, at most 30 characters
);
CREATE INDEX IF NOT EXISTS ixPrnFrmtDoc ON PrnFrmt (NewId, OldId, DocId);
-- Text-mode printer and local output folder of a company (one row).
CREATE TABLE IF NOT EXISTS PrintSet (
    PrintSetId INTEGER PRIMARY KEY,
    NewId INTEGER,
    PrintName TEXT,          -- "LPT1" or an installed printer's name
    LocFldr TEXT,            -- empty: the program folder
    PrintExt1 TEXT,
    Pprsize INTEGER          -- paper size code of text-mode pages
);
-- Up to five heading lines per company and document type.
CREATE TABLE IF NOT EXISTS RptHead (
    RptHeadId INTEGER PRIMARY KEY,
    NewId INTEGER,
    DocId INTEGER,
    Line1 TEXT, Line2 TEXT, Line3 TEXT, Line4 TEXT, Line5 TEXT
);
-- Captions of the two product-number fields (one row per company).
CREATE TABLE IF NOT EXISTS PrdNoCap (
    PrdNoCapId INTEGER PRIMARY KEY,
    NewId INTEGER,
    Cap1 TEXT,
    Cap2 TEXT
);
