/*
 * Builds the system message objects and counts them in a window's list, where the type code set by
 * the builder is the only thing the count goes by.
 */
#include "editor/document/systemmessages.h"

#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/base/clist.h"

namespace hmi {

// Nothing checks i before it indexes the texts, so callers keep it below kSystemMessageCount.
CPartObject* NewSystemMessageObject(int i) {
    static constexpr const char* kTexts[kSystemMessageCount] = {"PLC no response", "PLC response error",
                                                                "System severe error"};
    auto* object = new CPartObject;
    object->m_type = kSystemMessage;
    object->m_stateCount = 1;
    object->m_hasText = 1;
    for (int l = 0; l < CBaseObject::kLanguages; ++l)
        object->SetStateText(kTexts[i], 1, 0, l, RECT{0, 0, 640, 480}, 0);
    return object;
}

int CountSystemMessages(const CObList& objects) {
    int count = 0;
    for (POSITION pos = objects.GetHeadPosition(); pos;)
        if (static_cast<const CBaseObject*>(objects.GetNext(pos))->m_type == kSystemMessage) ++count;
    return count;
}

}  // namespace hmi
