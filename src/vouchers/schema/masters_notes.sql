-- Denominations counted in a cash deposit: the face value in rupees as text,
-- "-1" for coins.
CREATE TABLE IF NOT EXISTS NoteMst (
    NoteMstId INTEGER PRIMARY KEY,
    Note TEXT
);
