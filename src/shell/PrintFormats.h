#pragma once
// Print formats of a company's documents: the graphics (template) and text
// format chosen per document with its report heading (PrnFrmt, company
// settings file), picked from the shipped lists FormList and FrmtList; and
// the text-mode margins per document type (Frmt1, print-margin file).
#include "platform/db/Connection.h"
#include "shell/ShownRows.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace prnfrmt {

struct Form {
    long long DocId = 0, FormListId = 0;
};
struct Format {
    long long FrmtListId = 0;
    QString FrmtName, FrmtUsrName, FrmtDesc;
};

QStringList FormNames(db::Connection& datSet);
// The form listed under that name (compared trimmed, upper-cased).
std::optional<Form> FindForm(db::Connection& datSet, const QString& name);
// The formats of a document: winText "W" templates, "T" text layouts.
std::vector<Format> Formats(db::Connection& datSet, long long docId, const QString& winText);
std::optional<Format> FindFormat(db::Connection& datSet, long long frmtListId);
// The chosen format's FrmtListId of a kind (1 graphics, 2 text); 0 when none.
long long StoredFormatId(db::Connection& compSet, int newId, long long docId, int kind);
QString StoredHeading(db::Connection& compSet, long long docId, long long frmtListId);

// A document's stored formats (PrnFrmt), as the window stamps them.
shown::Rows FormatRows(long long docId);

// Saves a document's formats in one transaction: graphicsId 0 keeps the
// stored graphics row; textId 0 deletes the text row. The heading is cut to 30.
// Inside it, under the write locks of the system database (sys, when
// given), the shipped lists (datSet) and the settings file, in that order: the
// form and the formats are looked up again and the company too (deleted:
// shown::Refused), and the document's stored formats are compared with
// what the window showed, shownStamp (changed: shown::Refused).
// Returns the stamp of the document's formats as saved.
QString SavePrintFormat(db::Connection& compSet, db::Connection& datSet, int newId, const Form& form, long long graphicsId,
                     long long textId, const QString& heading, const db::Shown& shownStamp, db::Connection* sys = nullptr);

struct Margin {
    QString FrmtName;
    long long TopMargin = 0, BotMargin = 0;
};
std::optional<Margin> ReadMargin(db::Connection& frmt, long long docId);
// A document type's margin rows (Frmt1), as the window stamps them.
shown::Rows MarginRows(long long docId);
// Refuses (shown::Refused) when the rows changed since shown (shownStamp).
// Returns the stamp of the rows as saved.
QString SaveMargin(db::Connection& frmt, long long docId, const Margin& m, const db::Shown& shownStamp);

} // namespace prnfrmt
