// The outcome of the request in flight: the reply time-out with its retries,
// the retry after a bad reply, failure (logged, sent again) and success
// (logged, counted, delivered to the objects).
#pragma once

#include "platform/base/types.h"

inline constexpr INT kRetryTimerOwner = 20000;
inline constexpr INT kRetryDelayMs = 100;
inline constexpr INT kStationFailuresBeforeOff = 3;
inline constexpr INT kZeroTimeSuccessLimit = 30;
inline constexpr DWORD kZeroTimePauseMs = 5;

// A line that never falls quiet after a time-out holds the link this many
// reply time-outs at the most.
inline constexpr INT kQuietWaitTimeouts = 4;
// The lateness a slave has shown is counted up to this many 100 ms ticks; a
// try older than that is owed nothing.
inline constexpr DWORD kOwedAnswerWaitMaxTicks = 100;

// A slave that let more reply time-outs than this in a row pass without an
// answer, and then answers, is taken to be back from a silence (see
// SendsHeld).
inline constexpr INT kSilentTimeoutsOwing = 3;
// A slave most likely back from a silence: the next answer, should the guess
// be wrong, is waited for as long as its try came after the one taken and at
// most this much more (ticks), not a whole reply time-out more.
inline constexpr INT kBackAnswerMarginTicks = 2;

// Stamps the send tick and hands the current request to the send dispatcher;
// while sends are held (SendsHeld) the request waits and goes out when they
// are no longer.
void SendCurrentRequest();
// True while nothing may go out: during the communication pause and during a
// quiet wait. A reply time-out starts one: nothing goes until the line has
// been quiet for a reply time-out (a slave that has shown itself late: that
// lateness longer), and the timed-out request's answer that comes in it is
// taken. An answer taken while other tries of its request are still owed
// theirs starts one too (the answer wait): the answer is counted as the
// oldest try's, and each further one is waited for (WaitForNextOwedAnswer in
// the source) and counted off; when one does not come in time the guess was
// wrong, and the tries still owed are forgotten.
bool SendsHeld();
// The receive dispatcher took a good answer, before the next request goes: it
// ends the oldest try owed, and starts the answer wait when later tries are
// owed theirs. A slave that answered in time with no other try owed has shown
// no lateness; one that answered after the time-out, or while other tries
// are owed, has shown itself that late.
void AnswerTaken();
// The scheduler made another request current: it has not timed out, and the
// tries still owed are the request before's (waited for only in a wait that
// runs now).
void NewRequestCurrent();
// The receive dispatcher's bytes for the current request: in multi-station
// mode they clear its station's failure count, unless the request has timed
// out (a station late on every request counts as failing).
void StationBytesCame();
// Sends the current request if it waits for the held sends and they are over.
void SendHeldRequest();
// Bytes came: during a quiet wait they start its quiet again, and the result
// is true (a receiver that does not cut whole frames drops them).
bool QuietWaitDrops(INT length);
// A whole frame came for the request in flight while a request before it,
// given up at a time-out (re-attached, its station switched off), still owes
// answers of the same station: the oldest (sent no longer ago than the
// longest lateness counted) is counted off, and the frame is its answer
// (true: dropped); older ones are owed nothing.
bool EarlierAnswerDropped();
// The answer dropped as an earlier request's may as well have been the
// current read's own, the earlier try lost: the read is asked again at once
// (its tries answer alike), not after its time-out. Nothing is asked again
// during a wait, a pending retry or a conversation, nor a write.
void AskAgainAfterDrop();
// A whole frame came with another whole frame of its station (or of one not
// told) after it in the same read. A
// slave answers in turn, so it is not the answer of the current request's
// newest try: unless an older try of the current request is still owed (whose
// answer it may be), it is an earlier request's, counted off one its station
// still owes (however long ago that went out) and dropped (true).
bool FrameBeforeAnotherDropped();
// A whole frame named `station`: on a multi-drop line, when that is not the
// station whose answer the link waits for (the current request's, or in an
// answer wait the one it waits on), it is a late answer of that station,
// counted off its oldest try, and dropped (true); a wait goes on.
bool AnotherStationsAnswerDropped(WORD station);
// After a time-out whose request is held to go out again (its module with no
// conversation step under way), with no earlier request's answer owed, what
// comes in the wait is that request's answer, taken.
bool TimedOutAnswerTaken();
// A whole frame came during a quiet wait: an owed answer of the request
// before is counted off (false: dropped); after a time-out whose request is
// held to go out again, true: the frame is that request's answer.
bool FrameTakenInWait();
// A try of the current request has ended (its reply, its failure, its drop,
// its time-out): a pending retry is no longer pending, and the retry timer
// started for that try does nothing when it expires.
void EndRequestTry();
// The data a retry timer started now carries, and whether a timer that
// expires with `data` is the pending retry of the try in flight.
LPARAM RetryTimerData();
bool RetryTimerCurrent(LPARAM data);
// The retry timer (owner kRetryTimerOwner) went off with `data`: the request
// in flight fails only when the timer is its try's pending retry. Every road
// a timer's message takes to the link ends here.
void RetryTimerFired(LPARAM data);
// Every 100 ms; true when a time-out was handled. While a late pass catches
// up, its ticks stand for time before a request sent during that pass: they
// neither count towards its time-out nor time it out.
bool PlcReplyTimeoutTick();
// The kernel thread brackets the ticks of a pass that catches up more than
// one millisecond with these (under the kernel lock); a request sent in
// between, from those ticks or from another thread's scan, is marked.
void BeginCatchUp();
void EndCatchUp();
// At the start of such a pass: its first `steps` 100 ms ticks stand for time
// before the frame of the request in flight went out, and do not count
// towards its time-out.
void CountTimeoutFromFrameOut(DWORD steps);
void ScheduleRequestRetry();
void PlcRequestFailed();
void PlcRequestSucceeded();
// The current request ends without a reply and is not sent again (refused by
// the protocol module or the driver, or its station switched off): logged as
// failed, an own write gives its window's outstanding count back, the link
// goes idle. Whoever refuses raises its own message first.
void PlcRequestDropped();
