// Connection steps that several protocol modules share: the pair of
// connection pseudo-requests (device types 201 and 202) put at the head of
// the command queue, and the request in flight put back in front of the
// queue (a write with a copy of its values) so that it is repeated once the
// connection has been made again.
#pragma once

#include "platform/base/types.h"

// Unless the emulator is a network client: queues the 202 and then the 201
// pseudo-request at the head of the command queue, so that 201 is served
// first and 202 second.
void QueueConnectPair();
// Puts the current request back at the head of the command queue: a write
// below device type 200 with a copy of its values (one word for bit access,
// n words for word access), anything else as it stands.
void RequeueCurrentRequest();
// Unless the emulator is a network client: queues the connect pseudo-request
// (device type 201) at the head of the command queue (types 3 and 56).
void QueueConnectRequest();
