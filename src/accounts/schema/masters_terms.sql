-- Terms (of delivery, payment and the like) that trade documents carry
-- (company masters file).
CREATE TABLE IF NOT EXISTS TermMst (
    TermId INTEGER PRIMARY KEY,
    TermName TEXT            -- as typed, at most 50 characters; unique upper-cased and trimmed
);
