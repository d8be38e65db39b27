-- The TDS block of a purchase bill of the full layout: at most one row a
-- bill (SPId), rewritten at every save. Each rate and amount is kept as
-- the text its box showed ("#########0.00") and shown back as it is.
CREATE TABLE IF NOT EXISTS SP1 (
    SP1Id INTEGER PRIMARY KEY,
    SPId INTEGER,
    F1Rate TEXT, F1Val TEXT,     -- TDS
    F2Rate TEXT, F2Val TEXT,     -- education cess on the TDS
    F3Rate TEXT, F3Val TEXT,     -- higher education cess on the TDS
    F4Rate TEXT, F4Val TEXT      -- surcharge on the TDS
);
CREATE UNIQUE INDEX IF NOT EXISTS ixSP1SP ON SP1 (SPId);
