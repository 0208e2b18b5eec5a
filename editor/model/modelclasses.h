// Makes the model's archived classes known by name; the program and the
// tests call it once before they read project or library files.
#pragma once

void RegisterModelClasses();
