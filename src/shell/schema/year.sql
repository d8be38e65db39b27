-- Year transaction file (and the empty year template KVDATF.MDB); the
-- subsystems that write transactions add their tables.
CREATE TABLE IF NOT EXISTS TrnInfo (
    InfoName TEXT PRIMARY KEY,
    InfoValue TEXT
);
