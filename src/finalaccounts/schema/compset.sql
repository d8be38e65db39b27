-- Partners' capital after their share of the profit or loss, one row per
-- StkSet row (company and year) and capital account, as the last balance
-- sheet showed it (credit positive).
CREATE TABLE IF NOT EXISTS StkSet1 (
    StkSet1Id INTEGER PRIMARY KEY,
    StkSetId INTEGER,
    ActId INTEGER,
    Amt REAL
);
CREATE INDEX IF NOT EXISTS ixStkSet1Set ON StkSet1 (StkSetId, ActId);
