#pragma once
// The edit/delete guard lives with the menu rights.
#include "shell/KVChkRgt.h"
