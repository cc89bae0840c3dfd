#pragma once

// The display's events for this process's windows become window messages: the thread that makes
// the first display window reads the connection (through its queue's input descriptor) and turns
// each event into the input routes of window_input.h, or, for a window message another process
// sent, into a posted message.

// Starts reading the display on the calling thread, once per thread. The caller does not hold
// the display lock.
void PumpDisplayEventsOnThisThread(int descriptor);
