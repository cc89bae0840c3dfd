#pragma once

// A fault the content server injects into its answers to one path or to every path. The fields
// combine: a throttled answer can also be cut, a wrong body can also ignore the range.

#include <cstdint>

struct ServerFault {
  bool ignore_range = false;     // a Range header is ignored: status 200 and the whole answer
  int status = 0;                // not 0: answer this status with a short text instead
  bool wrong_body = false;       // the announced length, but every byte inverted
  int64_t cut_after = -1;        // not negative: the connection closes after this many body bytes
  int64_t stall_after = -1;      // not negative: after this many body bytes nothing more is sent
                                 // until ReleaseStalls or Stop
  int64_t bytes_per_second = 0;  // above 0: the body is sent no faster than this
  int times = -1;                // requests it still applies to; -1 for every one, 1 for the
                                 // first try only
};
