// The system message objects every project keeps in window 5: the texts the
// panel shows when the PLC stops answering, answers wrongly, or the panel
// meets a severe error.
#pragma once

class CObList;
class CPartObject;

namespace hmi {

constexpr int kSystemMessageWindow = 5;
constexpr int kSystemMessageCount = 3;

// A new system message object for message i (0..2) with its text in every
// language.
CPartObject* NewSystemMessageObject(int i);

// The number of system message objects in a window's list.
int CountSystemMessages(const CObList& objects);

}  // namespace hmi
