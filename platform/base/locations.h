// Where the settings live outside the program directory.
#pragma once

#include <string>

namespace hmi {

// The "Windows directory", home of private profile files named without a
// folder: $HMI_WINDIR, else $XDG_CONFIG_HOME/arvelon, else ~/.config/arvelon.
std::string WindowsDirectory();

// The registry-style profile store: $HMI_REGISTRY, else
// $XDG_CONFIG_HOME/arvelon/registry, else ~/.config/arvelon/registry.
std::string RegistryDirectory();

// Creates a folder and its missing parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path);

}  // namespace hmi
