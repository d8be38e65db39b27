#pragma once
// The company settings that no single document owns: the option string
// NewMst.NewRes1 (one character per option, by position), the captions of
// the two product-number fields (PrdNoCap), the text-mode printer and local
// folder (PrintSet), the heading lines of a document type (RptHead) and the
// product-code range fields 6 and 7 of PrdFld.
#include "platform/db/Connection.h"
#include "shell/ShownRows.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace settings {

// Character pos (from 1) of the option string; "" when the string is shorter.
QString OptionAt(const QString& res1, int pos);
// Replaces character pos in place; a gap before it is filled with "0" so
// that later positions never shift.
QString SetOption(const QString& res1, int pos, QChar value);

// What the option controls hold. A group without a chosen option
// (std::nullopt) leaves its position as stored.
struct OptionValues {
    bool prdCodeEditable = true;         // 1
    bool enableNoCtrl = false;           // 2
    bool autoPurRate = false;            // 3
    bool round = false;                  // 4, 5
    int roundCode = 0;                   // 1..6
    int roundStyle = 0;                  // 1 full, 2 half
    bool dupPrdAllowed = true;           // 7
    std::optional<QChar> negStock;       // 8
    std::optional<QChar> negCash;        // 9
    std::optional<QChar> prdCodeSystem;  // 12
    bool prdRange = false;               // 13
    std::optional<QChar> ordExcess;      // 15
    std::optional<QChar> prdNoSystem;    // 16
    bool storeQty = false;               // 17
    std::optional<QChar> rateSystem;     // 18
};
// The option string with every position the window keeps rewritten in place.
QString ApplyOptions(const QString& res1, const OptionValues& v);

struct Captions {
    QString cap1, cap2;
};
struct PrintSetting {
    bool found = false;
    QString printName, locFldr;
};

QString ReadOptionString(db::Connection& sys, int newId);
// The captions as typed: the one blank the save adds is dropped again.
Captions ReadCaptions(db::Connection& compSet, int newId);
PrintSetting ReadPrintSetting(db::Connection& compSet, int newId);
// The five heading lines of a document type ("" each when none).
QStringList ReadHeadLines(db::Connection& compSet, int newId, int docId);

// Each step writes one file in one transaction and throws db::Error.
void SaveOptionString(db::Connection& sys, int newId, const OptionValues& v);
// Captions, printer and folder, and (docId > 0) the document's heading lines.
void SaveCompanySettings(db::Connection& compSet, int newId, const Captions& caps, const QString& printer, const QString& folder,
                         int docId, const QStringList& lines);
// The product-code range rows 6 and 7 of PrdFld.
void SaveProductCodeFields(db::Connection& mst, int newId);

// The rows the settings window shows and writes, as it stamps them.
shown::Rows CaptionRows(int newId);                 // PrdNoCap
shown::Rows PrintSetRows(int newId);                // PrintSet
shown::Rows HeadRows(int newId, int docId);         // RptHead of a document type
shown::Rows ProductCodeFieldRows();                 // PrdFld 6 and 7
// What the window showed: each stamp taken when it read those rows (see
// db::Shown; a stamp not handed is refused as a change).
struct ShownSettings {
    db::Shown options, captions, printSet, prdFld;
    int headDocId = 0;   // the document type whose heading lines were shown (0: none)
    db::Shown heading;
};
ShownSettings StampShown(db::Connection& sys, db::Connection& compSet, db::Connection& mst, int newId);

struct AllSettings {
    OptionValues options;
    Captions caps;
    QString printer, folder;
    int docId = 0;
    QStringList lines;
};
// Every setting of the window in one go: the three files' write
// transactions are opened in the one lock order (the masters, the system
// database, then the settings file), what the window showed is compared and
// the company looked up
// (shown::Refused when changed or gone), every step is written, and only
// then are the three committed; a failure before the commits leaves every
// file as it was. *step tells which step was running (0 options, 1
// captions to headings, 2 product code range, 3 the commits).
void SaveAll(db::Connection& sys, db::Connection& compSet, db::Connection& mst, int newId, const AllSettings& a,
             const ShownSettings& shown, int* step);

} // namespace settings
