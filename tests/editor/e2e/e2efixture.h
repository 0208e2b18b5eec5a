// What the fixture programs of the editor's Xvfb scripts share: the PLC type
// their projects use, writing a project and reading back what the editor
// compiled (the object file decompiled), with failures counted and printed
// under the program's name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/compiler/projectdecompiler.h"
#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/baseobject.h"

namespace e2e {

constexpr WORD kPlcId = 4;

// Names the program in the failure messages.
void SetProgramName(const char* name);
// Counts and prints a failure when `condition` is false.
void Expect(bool condition, const std::string& what);
// 1 when some expectation failed, else 0.
int Result();

// The PLC type with id kPlcId of the program directory's PLCType.plb; it is
// the context's type library while it lives.
struct Plc {
    CPLCTypeLIB lib;
    WORD slot = 0;
    explicit Plc(const std::string& programDir);
    // The device code of the n-th device of a kind (0 bits, 1 words).
    BYTE Device(int kind, int n) const;
    CString DeviceName(BYTE code) const;
};

// A project on the fixture's PLC type (window 10 as a new document makes it).
void Prepare(CKDDoc& doc, const Plc& plc);
bool Write(CKDDoc& doc, const std::string& path);

// WORK_DIR/main.qob decompiled; null (with a failure counted) when it is
// missing or does not decompile.
std::unique_ptr<CProjectDecompiler> DecompileCompiled(const Plc& plc, const std::string& work);

// The objects of a window in order, the window attribute object left out.
std::vector<CBaseObject*> ObjectsOf(CKDDoc& doc, int window);

}  // namespace e2e
