#pragma once
// What the main window's load and menus need of the data files: the
// template files copied at start-up and the entry window a menu opens.
#include "platform/db/Connection.h"

#include <QString>
#include <optional>

// Copies each missing template file that Settings.mdb lists for the shell
// (module 16, kind '1', Ext1 "0") from the shipped template folder (else
// from the program folder) to its target in the program folder. Templates
// of a newer build reach an existing installation: a shipped template not
// yet listed is listed; an existing target that nobody changed since it was
// copied is replaced by the newer template; a changed one (or one of unknown
// origin) is kept, the newer template is put beside it as "<name>.new" and
// a message says so (once per newer template). An empty list shows the
// critical settings message and returns false: the program must end.
bool SeedTemplateFiles(const QString& sourceFolder);
bool SeedTemplateFiles();

// The entry window FormDef names for a menu of the current company and
// year; nullopt (with the information message shown) when there is none,
// or after a database error (library error box shown).
std::optional<QString> EntryFormName(db::Connection& cn, const QString& menuName);
