// The template projects File > New starts from: for every panel model family,
// landscape and portrait, a new project of that model (window 10 with its
// attribute object, the system messages of window 5, the default
// parameters) whose PLC type is the first of the PLC type library, with the
// link settings that type's communication defaults propose, and which has no
// auxiliary device.
#pragma once

#include <string>

class CPLCDefault;
class CPLCTypeLIB;

namespace hmi {

// Writes the eight template files into `folder`. False (with a line on
// stderr) when one cannot be written.
bool WriteTemplateProjects(const std::string& folder, const CPLCTypeLIB& plcTypes, const CPLCDefault& commDefaults);

}  // namespace hmi
