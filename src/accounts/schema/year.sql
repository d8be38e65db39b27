-- Opening balances and the bill-wise tables (year file).
CREATE TABLE IF NOT EXISTS OpBal (
    OpBalId INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    SttsId TEXT,
    LocId INTEGER DEFAULT 0,
    DocPref TEXT,
    DocNo INTEGER,
    DocDate TEXT,
    ActId INTEGER,
    ActGrpId INTEGER,
    OpAmt REAL,              -- signed, debit positive
    OpRmk TEXT,
    UserId INTEGER DEFAULT 0,
    CostId INTEGER DEFAULT 0,
    OpExt TEXT
);
CREATE INDEX IF NOT EXISTS ixOpBalAct ON OpBal (ActId, NewId, OldId);
CREATE TABLE IF NOT EXISTS AgA1 (
    AgA1Id INTEGER PRIMARY KEY,
    NewID INTEGER, OldId INTEGER, LocId INTEGER DEFAULT 0,
    DocId INTEGER,           -- -1 opening bill
    DocPref TEXT, DocNo INTEGER, DocDate TEXT, DueDate TEXT,
    File1Id INTEGER,
    GrpId INTEGER,
    ActId INTEGER,
    ActEffect TEXT,          -- "1" debit, "2" credit
    DocAmt REAL,             -- the open part of the document
    DocRmk TEXT,
    AgA1Ext TEXT
);
CREATE INDEX IF NOT EXISTS ixAgA1Act ON AgA1 (ActId, NewID, OldId);
CREATE INDEX IF NOT EXISTS ixAgA1Doc ON AgA1 (File1Id, DocId);
CREATE TABLE IF NOT EXISTS AgA2 (
    AgA2Id INTEGER PRIMARY KEY,
    AgA1Id INTEGER,
    NewID INTEGER, OldId INTEGER, LocId INTEGER DEFAULT 0,
    DocId INTEGER, DocPref TEXT, DocNo INTEGER, DocDate TEXT, DueDate TEXT,
    File1Id INTEGER,
    GrpId INTEGER,
    ActId INTEGER,
    ActEffect TEXT,
    DocAmt REAL,
    AdjAmt REAL,
    AgA2Ext TEXT
);
CREATE INDEX IF NOT EXISTS ixAgA2AgA1 ON AgA2 (AgA1Id);
CREATE INDEX IF NOT EXISTS ixAgA2Doc ON AgA2 (File1Id, DocId);
-- Group balances read the opening rows by group; the bill-wise engine finds
-- a document's own rows by its key.
CREATE INDEX IF NOT EXISTS ixOpBalGrp ON OpBal (ActGrpId, NewId, OldId);
CREATE INDEX IF NOT EXISTS ixAgA1Key ON AgA1 (DocNo, DocId, ActId);
CREATE INDEX IF NOT EXISTS ixAgA2Key ON AgA2 (DocNo, DocId, ActId);
