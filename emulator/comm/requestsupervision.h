// The outcome of the request in flight: the reply time-out with its retries,
// the retry after a bad reply, failure (logged, sent again) and success
// (logged, counted, delivered to the objects).
#pragma once

#include "platform/base/types.h"
#include "emulator/kernel/plcrequest.h"

inline constexpr INT kRetryTimerOwner = 20000;
inline constexpr INT kRetryDelayMs = 100;
inline constexpr INT kStationFailuresBeforeOff = 3;
inline constexpr INT kZeroTimeSuccessLimit = 30;
inline constexpr DWORD kZeroTimePauseMs = 5;

// A line that never falls quiet after a time-out holds the link this many
// reply time-outs at the most.
inline constexpr INT kQuietWaitTimeouts = 4;

// Owed answers. Premise: a slave answers the frames it got in the order it
// got them, at most once each. Rule: proof decides whose answer it is, timing
// decides only when to send.
// Every frame sent to a station that expects an answer (a request's try, its
// resend, a check) goes through SendTry or SendCheck, which give it the
// station's next number and count it owed (LinkState::StationAccount). Only a
// sound answer pays anything off. A check's answer of shape s is the oldest
// owed check of shape s's, and every frame numbered before it was answered or
// lost; a read or write answer pays off the oldest owed try of its station
// that its own bytes fit (AnswerMarks), and the frames numbered before it are
// retired. It is the request in flight's
// answer only when that try is one of the request's (its tries are one
// question): nothing older of its station is owed.
// When to send: while a station owes tries nothing new goes to it; once it is
// quiet for its reply time-out and its pace (the longest gap between two
// answers in a row to frames both owed when the first came, at most
// kPaceMostMs, forgotten at a read or write answer that comes within a reply
// time-out of its frame's send or of a later try's, but on a line of one
// station not when told apart from the answer before) it gets one check of a shape it owes none
// of; with both owed the request's try goes. A station whose last answer came
// late gets each frame it does not answer twice as long after the one before,
// the whole wait within kPaceMostMs. Where no check tells answers apart (a
// family without checks, a station that answers none) owed frames are taken as
// lost once sent longer ago than kPaceMostMs and a reply time-out (after its
// last answer, for a station working off a queue); where checks do, never by
// time. A station whose answers keep coming at its pace is
// not re-attached at its time-outs. A check is overtaken when a read or write
// answer pays a try sent after it (the station answers in order: the check
// went unanswered); sent while the station answered, it counts, once an
// answer and not beside a try retired, for a station that never answered a
// check; kOvertakenInARow in a
// row and the station answers no check: the status bar tells it once, and it
// is never switched off for that.
inline constexpr DWORD kPaceMostMs = 5000;
inline constexpr INT kOvertakenInARow = 3;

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
// What a try's answer tells of the try it answers by its own bytes (its
// function, the bytes it carries): a module's mark of a try and of an answer
// (0: none; `kMarkKindOnly`: a refusal naming its function alone). An answer
// pays the oldest owed try its mark fits; the station answers in order, so
// the tries before were lost, as when a check's answer overtakes them. One
// that fits none pays the oldest owed try, whose module judges it.
inline constexpr DWORD kMarkKindOnly = 0x80000000u;
bool AnswerMarks(DWORD tryMark, DWORD answerMark);
// The try just sent has the mark `mark`.
void MarkTrySent(DWORD mark);
// A whole frame sound by its own check came naming `station` (-1: none, the
// current request's), a check's answer of `shape` (-1: a read or write
// answer, marked `mark`): it pays off what its station owes, and the result
// is true when it is the answer of the request in flight.
bool OwedAnswerCame(INT station, INT shape, DWORD mark = 0);
// A family that does not delimit its frames (or an outside driver) completed a
// reply: it pays off the oldest try its station owes; true when that try is the
// request in flight's.
bool ReplyCompleted();
// The current request was answered and its station still owes frames: the
// link waits for them (its bytes go to the module as the request's, each reply
// it completes paying one off) until none is owed or, quiet, they are checked
// or taken as lost.
bool Draining();
// After the request in flight's answer: true when its station still owes
// frames and the link now waits for them (see Draining).
bool DrainOwed();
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
// On a multi-drop line whose frames name their station, a write (own or a
// peer's) to a station that owes answers past its reply time-out does not hold
// the line: it waits aside (parked, in the order of its station's writes) while
// the other stations are polled. The scheduler calls this before it takes a request: the
// oldest parked write whose station may be sent to again (it owes nothing, or
// has been quiet for its reply time-out and its pace) becomes current and
// goes; one whose station is switched off is given up (`givenUp` tells it).
// True when one went.
bool ResumeParkedRequest(bool (*givenUp)(const PlcRequest& request));
// The parked writes are dropped (a re-attach's follow-up): how many were the
// panel's own, each giving its window's outstanding count back (a peer's is
// refused at once).
INT DropParkedRequests();
// A request to go again from the start (a write the PLC refused in its mode,
// after the mode change) whose station has writes waiting aside: it waits
// aside ahead of them (true), so that they do not overtake it.
bool ParkAheadOfItsStation(const PlcRequest& r);
