-- Options of a document type for a company, one character per option by
-- position (the receipt's print mode is character 42 of document 67).
CREATE TABLE IF NOT EXISTS DocSet (
    DocSetId INTEGER PRIMARY KEY,
    NewId INTEGER,
    DocId INTEGER,
    Set1 TEXT
);
CREATE INDEX IF NOT EXISTS ixDocSetDoc ON DocSet (NewId, DocId);
