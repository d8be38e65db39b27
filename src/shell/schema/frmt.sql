-- Company print-margin file F<company>.sdb.
CREATE TABLE IF NOT EXISTS Frmt1 (
    FrmtId INTEGER PRIMARY KEY,
    DocId INTEGER,
    FrmtName TEXT,
    TopMargin INTEGER,
    BotMargin INTEGER
);
