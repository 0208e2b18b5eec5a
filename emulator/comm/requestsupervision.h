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
// The lateness a slave has shown is counted up to this many 100 ms ticks.
inline constexpr DWORD kOwedAnswerWaitMaxTicks = 100;
// A slave that let more reply time-outs than this in a row pass without a
// byte has answered nothing: its earlier tries' answers are waited for no
// more, and its next answer is the newest try's.
inline constexpr INT kSilentTimeoutsOwing = 3;
// Waits of a kind in a row (for the answers still owed after one was taken,
// or after a time-out) that heard nothing while answers were owed, after
// which the link counts none of them any more (an answer was lost, or the
// slave fell silent) and forgets the lateness the slave showed.
inline constexpr INT kSilentOwedWaits = 2;

// Stamps the send tick and hands the current request to the send dispatcher;
// while sends are held (SendsHeld) the request waits and goes out when they
// are no longer.
void SendCurrentRequest();
// True while nothing may go out: during the communication pause, and after a
// reply time-out until the line has been quiet for a reply time-out (bytes
// restart that wait, see QuietWaitTakes), and once an answer has been taken
// while other tries of its request are still owed their answers (AnswerTaken):
// each of those is waited for and dropped, for as long as the slave has shown
// itself late, and a whole frame that comes later while they are still owed
// is dropped too (EarlierAnswerDropped). After a time-out of a slave that has
// shown itself late, the wait lasts that lateness plus a reply time-out. So a
// late reply is not taken for another request's, unless it comes after its
// request was given up (re-attached, its station switched off), after the
// slave was quiet in two waits of a kind in a row (kSilentOwedWaits), more than
// kOwedAnswerWaitMaxTicks after its try, or, with a receiver that does not
// read whole frames, later than the wait.
bool SendsHeld();
// The receive dispatcher took a good answer, before the next request goes.
// Answers come in the order of the tries, so it answered the oldest try still
// owed one, and the time from that try is how late the slave is; the most it
// has shown since it last answered a request in time counts. Each answer
// still owed (the other tries of a request sent again) is waited for up to
// that time plus a reply time-out after the last byte, and dropped when it
// comes; then the line must be quiet for a reply time-out. Taken in the wait
// after its request's time-out, it ends that wait, and the resend it held is
// not sent.
void AnswerTaken();
// The scheduler made another request current: it has not timed out. The
// answers the last one still owes stay owed (counted as theirs when they
// come) only when the slave has shown itself late.
void NewRequestCurrent();
// The receive dispatcher's bytes for the current request: in multi-station
// mode they clear its station's failure count, unless the request has timed
// out (a station late on every request counts as failing).
void StationBytesCame();
// Sends the current request if it waits for the held sends and they are over.
void SendHeldRequest();
// The receive dispatcher's first step: true while the link waits for the line
// to fall quiet, when the bytes are dropped and the wait starts again. In the
// wait after a time-out whose request is held to go out again, a receiver that
// reads whole frames (`framesParsed`: a built-in module with no conversation
// step under way) reads them on: the request's own answer is taken, then.
bool QuietWaitTakes(INT length, bool framesParsed);
// A whole frame was read while an earlier request still owes answers: it is
// the oldest one's, and dropped (true).
bool EarlierAnswerDropped();
// A try of the current request has ended (its reply, its failure, its drop,
// its time-out): a pending retry is no longer pending, and the retry timer
// started for that try does nothing when it expires.
void EndRequestTry();
// The data a retry timer started now carries, and whether a timer that
// expires with `data` is the pending retry of the try in flight.
LPARAM RetryTimerData();
bool RetryTimerCurrent(LPARAM data);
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
