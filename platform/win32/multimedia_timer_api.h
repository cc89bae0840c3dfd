#pragma once

// Multimedia timers. Their callbacks run on one timer thread of the platform, started by the first
// timer; a callback is meant to do no more than post a message to the thread that does the work.
// timeSetEvent and timeKillEvent may be called from any thread, the timer thread included. Due
// times follow the platform clock (clock.h): under the test clock a timer falls due only when a
// test advances that clock past it.

#include "platform/win32/windows_types.h"

using MMRESULT = UINT;
// The message and the two last words are always 0.
using LPTIMECALLBACK =
    void (*)(UINT timer_id, UINT message, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2);

constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;

// Calls `callback` `delay` ms from now, once or, with TIME_PERIODIC, every `delay` ms; a periodic
// timer that falls behind by a whole period skips the calls it missed. `resolution` is unused: the
// thread wakes at the due time itself. Returns the timer's id, or 0 for a delay outside 1 to
// 1000000 ms, no callback, or any kind of callback other than a function.
MMRESULT timeSetEvent(UINT delay,
                      UINT resolution,
                      LPTIMECALLBACK callback,
                      DWORD_PTR user,
                      UINT flags);
// Once this returns, the timer's callback never starts again. Called from another thread while that
// callback runs, it waits for the call to return; from inside the callback it does not wait.
// MMSYSERR_INVALPARAM for an id that names no timer (a one-shot ends after its call).
MMRESULT timeKillEvent(UINT timer_id);
