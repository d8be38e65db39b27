-- Numbered transactions of the bill-number series (year file).
CREATE TABLE IF NOT EXISTS Trn1 (
    Trn1Id INTEGER PRIMARY KEY,
    NewId INTEGER,
    OldId INTEGER,
    TrnCode INTEGER,
    BillNoId INTEGER,
    DocNo INTEGER
);
CREATE INDEX IF NOT EXISTS ixTrn1Code ON Trn1 (TrnCode, BillNoId, DocNo);
