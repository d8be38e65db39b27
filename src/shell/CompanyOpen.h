#pragma once
// Opening a company and one of its years in the working context: ids, year
// dates, paths, company fields, the standard record filter and the shared
// connections (everything the company choice's OK sets, less the window).
#include <QString>

// Returns false (with the message shown) and changes nothing of the open
// company when the company row cannot be read.
bool OpenCompanyYear(int newId, int oldId);

// Opens the system and document-definition databases (main-window load).
void OpenSharedStartupConnections();
