-- The terms of a trade document (year file).
CREATE TABLE IF NOT EXISTS SPTerm (
    SPTermId INTEGER PRIMARY KEY,
    SPId INTEGER,
    TermId REAL,
    TermVal TEXT
);
CREATE INDEX IF NOT EXISTS ixSPTermTerm ON SPTerm (TermId);
