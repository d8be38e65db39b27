-- Document definitions KVDATSet1.mdb (shipped, never written by windows).
CREATE TABLE IF NOT EXISTS DocIdDef (
    DocId INTEGER PRIMARY KEY,
    DocName TEXT,
    DocType TEXT
);
CREATE TABLE IF NOT EXISTS FormList (
    FormListId INTEGER PRIMARY KEY,
    DocId INTEGER,
    FormUsrName TEXT
);
CREATE TABLE IF NOT EXISTS FrmtList (
    FrmtListId INTEGER PRIMARY KEY,
    DocId INTEGER,
    WinText TEXT,
    FrmtName TEXT,
    FrmtUsrName TEXT,
    FrmtDesc TEXT,
    DocName TEXT
);
ALTER TABLE DocIdDef ADD COLUMN ERPDocType TEXT;
ALTER TABLE DocIdDef ADD COLUMN ERPMdlName TEXT;
ALTER TABLE DocIdDef ADD COLUMN MdlId INTEGER;
