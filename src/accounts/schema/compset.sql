-- Stock values of a company and year for the final accounts (company
-- settings file); the opening-balance window keeps OpStkValBS.
CREATE TABLE IF NOT EXISTS StkSet (
    StkSetId INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    OpStkVal REAL DEFAULT 0,
    ClStkVal REAL DEFAULT 0,
    Prof REAL DEFAULT 0,
    OpStkValBS REAL DEFAULT 0
);
