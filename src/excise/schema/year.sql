-- Personal ledger account: duty paid in (debit) and taken out (credit) per
-- duty, year file.
CREATE TABLE IF NOT EXISTS PLA (
    PLAId INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    PLADate TEXT,
    DrAmtEX REAL, CrAmtEX REAL,
    DrAmtET REAL, CrAmtET REAL,
    DrAmtHE REAL, CrAmtHE REAL
);
CREATE INDEX IF NOT EXISTS ixPLADate ON PLA (NewId, OldId, PLADate);
