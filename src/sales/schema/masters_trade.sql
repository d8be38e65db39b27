-- Masters of the trade documents (company masters file). The invoice
-- windows add ExGood rows; AgQDef and the bills of materials come with the
-- company's files (and the merge) and are only read here.
--
-- Excisable goods; SP.NatRmvId of documents 165 and 170 holds the id. The
-- table has no company column; a name is stored as typed.
CREATE TABLE IF NOT EXISTS ExGood (
    ExGoodId INTEGER PRIMARY KEY,
    ExGoodName TEXT
);
CREATE INDEX IF NOT EXISTS ixExGoodName ON ExGood (upper(trim(ExGoodName)));
-- Link definitions: a document of DocType1/DocId1 (DocFamily and id) is a
-- base for documents of DocType2/DocId2.
CREATE TABLE IF NOT EXISTS AgQDef (
    AgQDefId INTEGER PRIMARY KEY,
    NewId INTEGER,
    LinkName TEXT,
    DocType1 TEXT, DocId1 INTEGER,   -- the base
    DocType2 TEXT, DocId2 INTEGER,   -- the target
    LinkBase TEXT,
    BaseEdit TEXT,           -- "1" or "4": a consumed base may not be deleted; "2" or "4": not edited
    NextValid TEXT,
    AgQDefExt1 TEXT          -- first character 2: purchases only from links
);
CREATE INDEX IF NOT EXISTS ixAgQDefBase ON AgQDef (NewId, DocType1, DocId1);
CREATE INDEX IF NOT EXISTS ixAgQDefTarget ON AgQDef (NewId, DocType2, DocId2);
-- Bills of materials: OpQty of the output product OPPrdId is made from
-- IPQty of each input IPPrdId, from DocDate on.
CREATE TABLE IF NOT EXISTS BOM1 (
    BOM1Id INTEGER PRIMARY KEY,
    NewId INTEGER,
    OPPrdId INTEGER,
    OpQty REAL,
    LocId INTEGER DEFAULT 0,
    DocDate TEXT
);
CREATE INDEX IF NOT EXISTS ixBOM1Out ON BOM1 (NewId, OPPrdId, DocDate);
CREATE TABLE IF NOT EXISTS BOM2 (
    BOM2Id INTEGER PRIMARY KEY,
    BOM1Id INTEGER,
    IPPrdId INTEGER,
    IPQty REAL,
    IPUnitId INTEGER DEFAULT 0,
    Rate REAL DEFAULT 0      -- rate of the input
);
CREATE INDEX IF NOT EXISTS ixBOM2BOM1 ON BOM2 (BOM1Id, IPPrdId);
