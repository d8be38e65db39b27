-- Work tables of the books (work database DataWork.mdb).
-- Held run ids: a report window reserves the id of its run here until it
-- closes, also when the run wrote no row, so that no other window takes it.
CREATE TABLE IF NOT EXISTS RunHold (
    TableName TEXT NOT NULL,
    RunId INTEGER NOT NULL,
    PRIMARY KEY (TableName, RunId)
);
-- One row per printed line of a ledger, bank book or cash book run.
CREATE TABLE IF NOT EXISTS ActLedg (
    ActLedgId INTEGER,
    SrNo INTEGER,
    PageNo INTEGER,
    DocGroup INTEGER,
    DocDate TEXT,
    DocNo TEXT,
    DocType TEXT,
    DocIND TEXT,
    Particulars TEXT,
    Narration TEXT,
    ChNo TEXT,
    ChBank TEXT,
    InnerCol REAL,
    DrAmt REAL,
    CrAmt REAL,
    Interest REAL,
    BalAmt REAL,
    TrnId INTEGER,
    DocId INTEGER,
    MdlId INTEGER
);
CREATE INDEX IF NOT EXISTS ixActLedgRun ON ActLedg (ActLedgId, SrNo);
-- The debtors ticked for one run of reminder letters.
CREATE TABLE IF NOT EXISTS RemLet (
    RemLetId INTEGER,
    ActId INTEGER,
    DrBal REAL
);
CREATE INDEX IF NOT EXISTS ixRemLetRun ON RemLet (RemLetId);
-- One row per listed item of a run of the traditional day book: the sales
-- and purchase accounts condensed, every other header and line of the day.
CREATE TABLE IF NOT EXISTS DayBook (
    DBId INTEGER,
    RowNo INTEGER,
    DocNo TEXT,
    DocType TEXT,
    ActId INTEGER,
    DbtAmt REAL,
    CdtAmt REAL,
    OpBal REAL,
    ClBal REAL
);
CREATE INDEX IF NOT EXISTS ixDayBookRun ON DayBook (DBId, RowNo);
-- Register work table of the journal, debit-note and credit-note registers,
-- the day book and the expense and income summaries. RowNo keeps the order
-- in which a run wrote its rows (a voucher's header before its lines).
CREATE TABLE IF NOT EXISTS JVTempReg (
    TempId INTEGER,
    RowNo INTEGER,
    SrNo INTEGER,
    File1Id INTEGER,
    DocDate TEXT,
    DocNo TEXT,
    DocId TEXT,
    Particuler TEXT,
    DocRmk TEXT,
    DrAmt REAL,
    CrAmt REAL,
    OpAmt REAL
);
CREATE INDEX IF NOT EXISTS ixJVTempRegRun ON JVTempReg (TempId, RowNo);
