// The start windows of KernelStart.
#pragma once

// Opens windows 0 and 1, the task-bar windows and, unless the kernel has
// halted meanwhile, the message board, the common, print and base windows.
void OpenStartWindows();
