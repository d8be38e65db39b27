-- Book rows of the year file (read when an account is deleted).
CREATE TABLE IF NOT EXISTS Book1 (
    Book1Id INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    ActId INTEGER
);
CREATE INDEX IF NOT EXISTS ixBook1Act ON Book1 (ActId);
