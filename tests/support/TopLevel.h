#pragma once
// Closes every top-level window, then deletes those still there (a window
// may delete others as it closes).
void CloseTopLevelWindows();
