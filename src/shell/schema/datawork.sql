-- Work database DataWork.mdb: report work tables (each subsystem adds its own).
CREATE TABLE IF NOT EXISTS WorkInfo (
    InfoName TEXT PRIMARY KEY,
    InfoValue TEXT
);
