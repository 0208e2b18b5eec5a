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

// Which try an answer belongs to. A slave answers its tries in the order it
// got them, at most once each, and a Modbus RTU or host link answer does not
// name its request. The tries of one request are one question (a resend
// repeats the first try's bytes), so any answer of its station while it is in
// flight is its own, provided nothing older of that station is still owed.
// After a try of a station went unanswered at its time-out, the station is
// unproven: the request in flight is tried on, but the station gets no other
// request until the answer of a check (an exchange whose answer no request of
// it can produce) has come; that answer proves every try sent before the
// check answered or lost. So does an answer that leaves none of its tries
// unanswered (a late answer taken after the time-out, with no resend out),
// and then no check is needed. A check is the current request (device type
// kCheckDeviceType, its kind in the count) in front of the request it holds
// back; its time-outs count toward no retry, message or total (on a
// multi-drop line they count toward switching its station off, or a dead
// station switched on again would hold the others for ever). Its tries go by
// the kinds in turn, the next after each one unanswered; a kind another kind's
// answer overtook kCheckMissesBeforeMarked times, never answered between, is
// the station's no more; a station with no kind left goes unchecked.
inline constexpr BYTE kCheckDeviceType = 208;
inline constexpr INT kCheckMissesBeforeMarked = 3;
// Each try more of an unanswered check waits a reply time-out longer for the
// line, this many ticks at the most.
inline constexpr INT kCheckWaitMostTicks = 15;
// Before a check, while its station still owes answers of tries it counts,
// the link waits that many ticks beyond a reply time-out of quiet for them:
// a slave that works off its tries one by one is counted back in step by
// them, with no check (and no try more for it to work off).
inline constexpr INT kOwedQuietTicks = 6;

// Stamps the send tick and hands the current request to the send dispatcher;
// while sends are held (SendsHeld) the request waits and goes out when they
// are no longer.
void SendCurrentRequest();
// True while nothing may go out: during the communication pause and during a
// quiet wait. A reply time-out starts one: nothing goes until the line has
// been quiet for a reply time-out (longer after a check's time-outs), and the
// timed-out request's answer that comes in it is taken.
bool SendsHeld();
// The receive dispatcher took a good answer, before the next request goes: a
// wait after the time-out ends, its resend not needed.
void AnswerTaken();
// The scheduler made another request current: it has not timed out, and its
// first try is due.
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
// A whole frame answered a check of `kind` and names `station`: when it is
// the answer of that station's check out now, the station is proven, and
// when that check is in flight the request it held back goes (true).
bool CheckAnswerCame(INT station, INT kind);
// A whole frame sound by its own check, answering no check, names `station`
// (-1: none): it answers that station's oldest request try still open or a
// later one (its last once none is left open), and the checks sent before
// that try are owed no more. When it leaves none unanswered, the station is
// proven; when its check was in flight, the request the check held back goes
// (true).
bool AnswerFrameCame(INT station);
// A whole frame that answers no check names `station` (-1: none): true when
// it is no answer of the request in flight, and is dropped: on a multi-drop
// line another station's, or one its station owes from before while its
// check is out.
bool FrameOwedElsewhere(INT station);
// After a time-out whose request is held to go out again (its module with no
// conversation step under way), what comes in the wait is that request's
// answer, taken.
bool TimedOutAnswerTaken();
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
// before the request in flight went out (its try sent, its frame on the line),
// and do not count towards its time-out.
void CountTimeoutFromFrameOut(DWORD steps);
// Milliseconds from the current try's send to `now` (on the kernel thread's
// clock), 0 for a send after `now`; with nothing in flight, kLongAgoMs.
inline constexpr DWORD kLongAgoMs = 0xFFFFFFFF;
DWORD MsSinceTrySent(DWORD now);
void ScheduleRequestRetry();
void PlcRequestFailed();
void PlcRequestSucceeded();
// The current request ends without a reply and is not sent again (refused by
// the protocol module or the driver, or its station switched off): logged as
// failed, an own write gives its window's outstanding count back, the link
// goes idle. Whoever refuses raises its own message first.
void PlcRequestDropped();
// The request in flight was dropped from outside (the follow-up of a
// re-attach): a check gives way to the request it held back first.
void RequestInFlightDropped();
// The read in flight, dropped after the PLC kept refusing it, is set aside:
// its next refusals end it at once (RefusalOfSetAsideRead) until it is
// answered. Nothing for a write.
void SetRequestInFlightAside();
// The PLC refused the current request: true when it is a read set aside, or
// a read of a station that has one set aside (set aside now, at its first
// refusal), which then ends without a retry and without a response error,
// the link going on with the next request. A station's reads are set aside
// until each has been answered again.
bool RefusalOfSetAsideRead();
