-- Settings of the trade documents (company settings file); rows come with
-- the company's files, no window writes them.
--
-- One option string per company, read by position: character 1 is the
-- companion-document mode of a sale when character 2 is "1".
CREATE TABLE IF NOT EXISTS SysSet (
    SysSetId INTEGER PRIMARY KEY,
    NewId INTEGER,
    Set1 TEXT
);
CREATE INDEX IF NOT EXISTS ixSysSetCo ON SysSet (NewId);
-- The number of link steps between documents of an id and the base whose
-- line serial they carry.
CREATE TABLE IF NOT EXISTS LinkStepSN (
    LinkStepSNId INTEGER PRIMARY KEY,
    NewId INTEGER,
    DocId INTEGER,
    DocType TEXT,            -- '1'
    Steps INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixLinkStepSNDoc ON LinkStepSN (NewId, DocId, DocType);
