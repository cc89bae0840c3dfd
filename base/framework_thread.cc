/*
 * Runs a message loop on a thread and hands its address to other threads under a lock.
 * StartWithLoop blocks until Run has created the loop and finished Init. Stop queues a quit
 * closure and joins, while Run withdraws the loop's address before destroying it, so nobody can
 * post to a dying loop.
 */
#include "base/framework_thread.h"

#include "base/io_message_loop.h"
#include "base/message_loop.h"
#include "base/message_loop_proxy.h"
#include "base/thread_tls_record.h"
#include "base/ui_message_loop.h"
#include "platform/win32/sync_api.h"

namespace tbase {

FrameworkThread::FrameworkThread(const char* name)
    : started_event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)), name_(name) {}

FrameworkThread::~FrameworkThread() {
  // A derived class that overrides Cleanup has to call Stop itself earlier, since its part of the
  // object is already destroyed here.
  Stop();
  CloseHandle(started_event_);
  factory_.reset();
}

bool FrameworkThread::StartWithLoop(int loop_type, WinMessagePump::Dispatcher* dispatcher) {
  if (message_loop())
    return false;
  loop_type_ = loop_type;
  dispatcher_ = dispatcher;
  if (!Create())
    return false;
  WaitForSingleObject(started_event_, INFINITE);
  running_ = true;
  return true;
}

void FrameworkThread::RunOnCurrentThreadWithLoop(int loop_type,
                                                 WinMessagePump::Dispatcher* dispatcher) {
  loop_type_ = loop_type;
  dispatcher_ = dispatcher;
  running_ = true;
  Run();
}

void FrameworkThread::Stop() {
  if (!running_)
    return;
  {
    // Under the loop lock the loop cannot be destroyed before the quit closure is queued.
    std::lock_guard<std::mutex> hold(loop_lock_);
    // Without a loop there is nothing to quit, and the join below is enough. The closure is
    // non-nestable, so it ends the outermost run and not a nested one.
    if (!stopping_ && loop_) {
      stopping_ = true;
      loop_->AddToIncomingQueue(PendingTask(ToWeakCallback([this] { QuitOnThread(); }), 0, false));
    }
  }
  Join();
  running_ = false;
  stopping_ = false;
}

void FrameworkThread::QuitOnThread() {
  MessageLoop::Current()->Quit();
  if (ThreadTlsRecord* record = GetThreadTlsRecord())
    record->quit_requested = true;
}

MessageLoop* FrameworkThread::message_loop() {
  std::lock_guard<std::mutex> hold(loop_lock_);
  return loop_;
}

std::shared_ptr<MessageLoopProxy> FrameworkThread::message_loop_proxy() {
  std::lock_guard<std::mutex> hold(loop_lock_);
  if (!loop_)
    return nullptr;
  return loop_->message_loop_proxy();
}

std::unique_ptr<MessageLoop> FrameworkThread::CreateLoop() {
  switch (loop_type_) {
    case kCustomLoop:
      // Null without a factory; Run then goes through Init and Cleanup with no loop between them.
      return factory_ ? factory_->CreateMessageLoop() : nullptr;
    case kIOLoop:
      return std::make_unique<IOMessageLoop>();
    case kUILoop:
      return std::make_unique<UIMessageLoop>();
    default:
      return std::make_unique<MessageLoop>();
  }
}

void FrameworkThread::Run() {
  ThreadTlsRecord* record = GetThreadTlsRecord();
  if (!record) {
    record = new ThreadTlsRecord;
    record->owner = this;
    SetThreadTlsRecord(record);
  }
  record->quit_requested = false;
  thread_id_ = GetCurrentThreadId();

  // Must be created on this thread, because the loop's constructor registers it as the current
  // thread's loop.
  std::unique_ptr<MessageLoop> loop = CreateLoop();
  {
    std::lock_guard<std::mutex> hold(loop_lock_);
    // Published before Init, so that Init can already reach the loop through message_loop().
    loop_ = loop.get();
  }
  Init();
  SetEvent(started_event_);
  if (loop)
    loop->Run(dispatcher_);
  Cleanup();
  {
    std::lock_guard<std::mutex> hold(loop_lock_);
    loop_ = nullptr;
  }
  // Pending closures are destroyed here, while the thread's record still exists for their
  // destructors.
  loop.reset();
  if (loop_type_ == kCustomLoop)
    factory_.reset();
  thread_id_ = 0;

  // Run frees the record whether it made it or found it already set.
  delete record;
  SetThreadTlsRecord(nullptr);
}

}  // namespace tbase
