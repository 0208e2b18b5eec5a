/*
 * Holds the project and the address codec registered by higher layers. Both pointers start null
 * and are not owned here, so callers must test them before use.
 */
#include "editor/model/objectservices.h"

#include "editor/model/editorcontext.h"

namespace hmi {
namespace {

CObjectProject* g_objectProject = nullptr;
const CAddressCodec* g_addressCodec = nullptr;

}  // namespace

void SetObjectProject(CObjectProject* project) { g_objectProject = project; }

CObjectProject* ActiveObjectProject() { return g_context.GetActiveDoc() ? g_objectProject : nullptr; }

void SetAddressCodec(const CAddressCodec* codec) { g_addressCodec = codec; }

const CAddressCodec* GetAddressCodec() { return g_addressCodec; }

}  // namespace hmi
