-- Company masters file M<company>.sdb (the accounts subsystem adds its tables).
CREATE TABLE IF NOT EXISTS MstInfo (
    InfoName TEXT PRIMARY KEY,
    InfoValue TEXT
);
