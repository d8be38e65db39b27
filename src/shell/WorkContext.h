#pragma once
// Start-up of the working context: the shell fills it from the system
// database and the company record. The context itself lives below the
// common library, so engines and the platform layers reach it without the
// shell.
#include "platform/context/WorkContext.h"

// Start-up defaults: the shared file paths, status value, database password,
// the standard record filter and the no-lock period.
void SetDefaultGlobals();

// Copies the company fields of the working context from NewMst.
void LoadCompany(int newId, db::Connection& cn);
