-- Rows of the bill-wise reports (outstanding, adjusted, group, ageing); the
-- rows of one run share its run id TmpBWId.
CREATE TABLE IF NOT EXISTS TmpBW (
    TmpBWId INTEGER,
    AgId INTEGER,
    DocPref TEXT,
    DocNo INTEGER,
    DocDate TEXT,
    DocType TEXT,
    DueDate TEXT,
    DocAmt REAL,
    BalAmt REAL,
    ext TEXT,
    CurDate TEXT,
    Interest REAL,
    Account TEXT,
    DocPrefA TEXT,
    DocNoA INTEGER,
    DocDateA TEXT,
    DocTypeA TEXT,
    AdjAmt REAL,
    -- Ageing: the bill's age in days on CurDate (from its due date) and its
    -- balance placed in one of the four ageing columns.
    AgeDays INTEGER,
    AgeAmt1 REAL,
    AgeAmt2 REAL,
    AgeAmt3 REAL,
    AgeAmt4 REAL
);
CREATE INDEX IF NOT EXISTS ixTmpBWRun ON TmpBW (TmpBWId);
