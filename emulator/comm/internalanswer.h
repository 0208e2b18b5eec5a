// Requests for the panel's own memories never reach the PLC: they are answered
// here, from local, recipe and served memory, and the answer goes to the
// objects like a PLC reply. The internal readers of the open windows are
// refreshed this way too.
#pragma once

#include "platform/base/types.h"
#include "emulator/kernel/plcrequest.h"

inline constexpr INT kInternalOutOfRange = 10035;        // "Not Support Operation"
inline constexpr INT kInternalOutOfRangeParam = 302;

// Answers one request at once; an address or count outside the memory it
// names is refused with system message 10035/302 and changes nothing.
void ServeInternalRequest(const PlcRequest& request);
void PlcReplyDistribute(INT force);
// Reads or writes the memory of one request (device types 0, 8, 120 to 123,
// 140, 141) into the reply data, with the side effects of a write, and
// delivers nothing; false, changing nothing and raising nothing, when the
// address or count lies outside the memory.
bool AnswerMemoryRequest(const PlcRequest& request);
