#pragma once
#include <QString>

// True (refused) when any loaded window other than the one named is open,
// after listing their captions to the user; false and silent otherwise.
bool CheckOpenWindows(const QString& name);
