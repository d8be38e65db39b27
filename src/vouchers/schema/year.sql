-- Voucher tables (year file): File1 the header with the party line, File2
-- its contra lines, File3 personal sub-lines, File4 cash-deposit notes.
CREATE TABLE IF NOT EXISTS File1 (
    File1Id INTEGER PRIMARY KEY,
    DocId TEXT,              -- document id as text ("62".."71", "165", ...)
    DocPref TEXT,
    DocNo REAL,
    NewId INTEGER,
    OldId INTEGER,
    SttsId TEXT,
    SManId INTEGER DEFAULT 0,
    DocDate TEXT,
    DocTime TEXT,
    GrpId REAL,
    ActId REAL,
    ActEffect TEXT,          -- "1" debit, "2" credit
    DocAmt REAL,
    DocRmk TEXT,
    ChqNo TEXT,
    ChqDate TEXT,
    DrawnBank INTEGER DEFAULT 0,
    LnId INTEGER DEFAULT 0,
    LinkId INTEGER DEFAULT 0,
    LocId INTEGER DEFAULT 0,
    UserId INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixFile1Act ON File1 (ActId, NewId, OldId, DocDate);
CREATE INDEX IF NOT EXISTS ixFile1Doc ON File1 (NewId, OldId, DocId, DocNo);
CREATE TABLE IF NOT EXISTS File2 (
    File2Id INTEGER PRIMARY KEY,
    File1Id INTEGER,
    GrpId REAL,
    ActId REAL,
    ActEffect TEXT,
    Amt REAL,
    ChqNo TEXT,
    ChqDate TEXT,
    DrawnBank INTEGER DEFAULT 0,
    DocRmk TEXT
);
CREATE INDEX IF NOT EXISTS ixFile2File1 ON File2 (File1Id);
CREATE INDEX IF NOT EXISTS ixFile2Act ON File2 (ActId);
CREATE TABLE IF NOT EXISTS File3 (
    File3Id INTEGER PRIMARY KEY,
    File2Id INTEGER,
    File1Id INTEGER,
    PersId REAL,
    ActEffect TEXT,
    Amt REAL,
    ChqNo TEXT,
    ChqDate TEXT,
    DrawnBank INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixFile3File1 ON File3 (File1Id);
CREATE TABLE IF NOT EXISTS File4 (
    File4Id INTEGER PRIMARY KEY,
    File1Id INTEGER,
    Note TEXT,
    Nos REAL
);
CREATE INDEX IF NOT EXISTS ixFile4File1 ON File4 (File1Id);
-- Registers and day books select by company, year, document and date.
CREATE INDEX IF NOT EXISTS ixFile1Date ON File1 (NewId, OldId, DocId, DocDate);
-- Free text of a voucher header; its first character marks a receipt for a
-- cheque deposit list ("1", "2" or "3").
ALTER TABLE File1 ADD COLUMN File1Ext TEXT;
-- The day books read every voucher of a company and year in a period.
CREATE INDEX IF NOT EXISTS ixFile1Day ON File1 (NewId, OldId, DocDate);
-- A prefix's series over every kind of voucher: the next "Auto" number of
-- the automatic journals.
CREATE INDEX IF NOT EXISTS ixFile1Pref ON File1 (NewId, OldId, DocPref, DocNo);
