-- User-defined fields of trade documents (company masters file).
CREATE TABLE IF NOT EXISTS SpFldMst (
    spFldId INTEGER PRIMARY KEY,
    SPFldDocId INTEGER,
    SPFldNewId INTEGER,
    SPFldName TEXT
);
CREATE INDEX IF NOT EXISTS ixSpFldMstDoc ON SpFldMst (SPFldDocId, SPFldNewId);
