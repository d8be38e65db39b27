-- Personal ledger account (year file): credited by TR-6 challans (one row
-- per challan, File1Id its voucher) and debited once a month by the PLA
-- register for the clearances whose duty is paid through the PLA (File1Id
-- 0, PLADate the month's first day).
CREATE TABLE IF NOT EXISTS PLA (
    PLAId INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    LocId INTEGER DEFAULT 0,
    CostId INTEGER DEFAULT 0,
    PLASrNo INTEGER,         -- serial over the whole table, given once
    PLADate TEXT,
    DocType TEXT,            -- "TR-6" a challan's credit, "SALE" a monthly debit
    DrAmtEX REAL, CrAmtEX REAL,
    DrAmtET REAL, CrAmtET REAL,
    DrAmtHE REAL, CrAmtHE REAL,   -- higher education cess: written 0
    File1Id INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ixPLADate ON PLA (NewId, OldId, PLADate);
CREATE INDEX IF NOT EXISTS ixPLAFile1 ON PLA (File1Id, PLADate);
-- Work rows of the ER-1 return, one per chapter heading and rates of a run (ER1Id);
-- a run lives until the window's next run or its closing.
CREATE TABLE IF NOT EXISTS ER1 (
    ER1Id INTEGER,
    FrDate TEXT,
    ToDate TEXT,
    ChptHdNo TEXT,           -- the heading, trimmed and in capitals, 20 characters
    Unit TEXT,               -- short unit name, 10 characters
    TotQty REAL,
    TotAssVal REAL,
    ExRate REAL,
    ExVal REAL,
    ETRate REAL,
    ETVal REAL
);
CREATE INDEX IF NOT EXISTS ixER1Run ON ER1 (ER1Id);
-- Run ids held by the report windows that keep their work rows in the
-- year file (ER1), as the work database's RunHold holds its own.
CREATE TABLE IF NOT EXISTS RunHold (
    TableName TEXT NOT NULL,
    RunId INTEGER NOT NULL,
    PRIMARY KEY (TableName, RunId)
);
