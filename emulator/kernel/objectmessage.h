// Object messages: the two fixed rings that carry every event to the panel's
// objects, their posting and popping, and the dispatch of one message to an
// object handler, the communication layer or a kernel system command.
#pragma once

#include "platform/base/types.h"

// Window field ranges.
inline constexpr INT kCommCodeFirst = 10000;     // 10000 to 99999: communication codes
inline constexpr INT kSystemCommandFirst = 100000;
inline constexpr INT kCancelledWindow = -1;

inline constexpr INT kNormalRingSize = 2000;
inline constexpr INT kPriorityRingSize = 1000;

// Local words the normal ring reports to.
inline constexpr INT kLocalWordNormalCount = 9020;
inline constexpr INT kLocalWordNormalHighWater = 9028;

// One ring entry. The data is a value or the address of a record that
// outlives the message, so it is pointer-sized.
struct ObjectMessage {
  INT nWindow = 0;   // window, communication code, system command, or -1
  INT nIndex = 0;    // object index, or a command's argument
  INT nEvent = 0;
  LPARAM lData = 0;
  bool operator==(const ObjectMessage&) const = default;
};

void ObjectMessageInit();

void PostObjectMessage(const ObjectMessage& message);
void PostObjectEvent(INT window, INT index, INT event, LPARAM data);
void PostPriorityMessage(const ObjectMessage& message);
void PostPriorityEvent(INT window, INT index, INT event, LPARAM data);
void PostCommMessage(INT code, LPARAM data);

INT GetObjectQueueCount();      // normal ring
INT GetPriorityQueueCount();
INT GetPendingMessageCount();   // both rings
SHORT GetNormalHighWater();
SHORT GetPriorityHighWater();

ObjectMessage PopObjectMessage();
void CancelObjectMessages(INT window);
ObjectMessage* FindPendingCommMessage();
void ProcessPendingCommMessage();

// Leaves `message` as the priority ring's only entry (stopping system messages).
void ReplacePriorityRing(const ObjectMessage& message);

// The scan's test whether a popped message is still wanted.
bool IsMessageWanted(const ObjectMessage& message);

LPARAM DispatchObjectEvent(const ObjectMessage& message);
void SendObjectEvent(INT window, INT index, INT event, LPARAM data);
void RunSystemCommand(INT code, INT index, INT event, LPARAM data);
void BroadcastBacklightEvent(INT event);
