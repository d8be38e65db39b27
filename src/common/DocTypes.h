#pragma once
// The document-type vocabulary: what a document id (DocId) stands for,
// answered from the fixed id lists alone, without reading any table.
#include <QString>

// Short type name ("OPBL", "PURC", "SALE", ...); empty for other ids.
QString GetDocType(int docId);
// The side on which the document posts the party: 1 debit, 2 credit, 0 none.
int GetDocActEff(int docId);
// The document moves goods without being a bill (challans, receipt notes).
bool IsStkOnlyDoc(int docId);
// Goods come in / go out with the document.
bool IsStkInDoc(int docId);
bool IsStkOutDoc(int docId);
