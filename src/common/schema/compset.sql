-- Entry-form field switches: one row per company and document, 1 shows a
-- header field's controls, 0 hides them.
CREATE TABLE IF NOT EXISTS EntFrmDef (
    EntFrmDefId INTEGER PRIMARY KEY,
    NewId INTEGER,
    DocId INTEGER,
    DueDate INTEGER, DocAct INTEGER, DcNo INTEGER, GRNNo INTEGER, PONo INTEGER, BillNo INTEGER,
    DispDocNo INTEGER, DispThrough INTEGER, Destination INTEGER, TermsDelevary INTEGER,
    DiscVal INTEGER, STaxVal INTEGER, SurVal INTEGER, TOTVal INTEGER, AddOthVal INTEGER, LessOthVal INTEGER,
    IssDate INTEGER, RemvDate INTEGER, DocRmk INTEGER, VehNo INTEGER, LRNo INTEGER, FreightVal INTEGER,
    TPTName INTEGER, SMan INTEGER
);
CREATE INDEX IF NOT EXISTS ixEntFrmDefDoc ON EntFrmDef (NewId, DocId);
-- Form customisation: a header per company and document and its lines
-- (CtrlType "FG" a grid column whose number is in Ctrlname2).
CREATE TABLE IF NOT EXISTS FormDef1 (
    FormDef1Id INTEGER PRIMARY KEY,
    NewId INTEGER,
    DocId INTEGER
);
CREATE TABLE IF NOT EXISTS FormDef2 (
    FormDef2Id INTEGER PRIMARY KEY,
    FormDef1Id INTEGER,
    CtrlType TEXT,
    Required INTEGER,
    CtrlName TEXT,
    CtrlLblName TEXT,
    Ctrlname2 TEXT
);
CREATE INDEX IF NOT EXISTS ixFormDef2Head ON FormDef2 (FormDef1Id);
-- Numbering and discount settings of a document.
CREATE TABLE IF NOT EXISTS FormSet (
    FormSetId INTEGER PRIMARY KEY,
    NewId INTEGER,
    ERPDocType TEXT,
    DocId INTEGER,
    AutoDocNo TEXT,
    DiscType TEXT
);
