-- The high-water mark of each table's keys: the largest key ever handed out
-- in this file (db::NextKey), so a deleted row's key is never given again.
CREATE TABLE KeyMark (
    TblName TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
    LastKey INTEGER NOT NULL DEFAULT 0
);
