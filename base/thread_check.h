#pragma once

// A debug check that a method runs on the framework thread it belongs to. Only a thread that the
// registry knows under another id is caught: a thread it does not know (start-up before the UI
// thread registers, a test's own thread) passes, since it cannot be told apart from the owner.
// Compiled in for debug builds and wherever LAUNCHER_THREAD_CHECKS is defined (the test and
// sanitizer builds); elsewhere the check is nothing. Any thread.

#if defined(LAUNCHER_THREAD_CHECKS) || !defined(NDEBUG)
#define DCHECK_CURRENTLY_ON(id) ::tbase::CheckCurrentlyOn((id), __PRETTY_FUNCTION__)
#else
#define DCHECK_CURRENTLY_ON(id) ((void)0)
#endif

namespace tbase {

#if defined(LAUNCHER_THREAD_CHECKS) || !defined(NDEBUG)
inline constexpr bool kThreadChecksEnabled = true;
#else
inline constexpr bool kThreadChecksEnabled = false;
#endif

// Prints the function and the calling thread and aborts when the calling thread is registered
// under an id other than `id`.
void CheckCurrentlyOn(int id, const char* function);

}  // namespace tbase
