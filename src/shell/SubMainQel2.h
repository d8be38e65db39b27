#pragma once
#include <QString>

// Entry routine: sets the start-up defaults of the working context, makes
// the embedded default installation on a first start, and shows the main
// window. Returns false when the program should end at once.
bool Main();
// The program folder: the user's data folder (never the build folder).
QString DefaultProgramFolder();
