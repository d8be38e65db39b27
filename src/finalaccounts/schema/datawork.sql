-- Work tables of the final accounts (work database DataWork.mdb).
-- One row per account of a trial balance or schedule run.
CREATE TABLE IF NOT EXISTS TBStd (
    TBStdId INTEGER,
    SrNo INTEGER,
    Amt REAL,
    ActId INTEGER,
    ActGrpId INTEGER
);
CREATE INDEX IF NOT EXISTS ixTBStdRun ON TBStd (TBStdId, SrNo);
-- One line of a two-sided statement (profit and loss account, balance sheet).
CREATE TABLE IF NOT EXISTS PLStd (
    PLStdId INTEGER,
    SrNo INTEGER,
    Sec INTEGER,
    Part1 TEXT,
    val1 REAL DEFAULT 0,
    Part2 TEXT,
    val2 REAL DEFAULT 0,
    GrpId1 INTEGER DEFAULT 0,
    ActId1 INTEGER DEFAULT 0,
    GrpId2 INTEGER DEFAULT 0,
    ActId2 INTEGER DEFAULT 0,
    ext TEXT
);
CREATE INDEX IF NOT EXISTS ixPLStdRun ON PLStd (PLStdId, SrNo);
-- The difference each section of a statement run carries into the next.
CREATE TABLE IF NOT EXISTS PLStdDiff (
    PLStdId INTEGER,
    Sec INTEGER,
    PreDiff REAL
);
CREATE INDEX IF NOT EXISTS ixPLStdDiffRun ON PLStdDiff (PLStdId);
