#pragma once

// What a framework thread keeps about itself while its run lasts, in a thread-local slot.

namespace tbase {

class FrameworkThread;

struct ThreadTlsRecord {
  FrameworkThread* owner = nullptr;
  bool quit_requested = false;
  int registration_count = 0;
  int registered_id = -1;
};

// The calling thread's record, or null on a thread that is not running a framework thread.
ThreadTlsRecord* GetThreadTlsRecord();
void SetThreadTlsRecord(ThreadTlsRecord* record);

}  // namespace tbase
