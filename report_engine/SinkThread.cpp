#include "report_engine/SinkThread.h"

#include "report_engine/PageSink.h"

namespace report {

SinkThread::SinkThread(PageSink& sink, std::size_t maxWaiting)
    : sink_(sink), maxWaiting_(maxWaiting < 1 ? 1 : maxWaiting), thread_([this] { run(); }) {}

SinkThread::~SinkThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

// The sink takes every page waiting at once, so that each side locks and
// wakes the other once for a batch of pages rather than for each.
void SinkThread::run() {
  std::vector<Page> batch;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    sinkWaits_ = true;
    changed_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
    sinkWaits_ = false;
    if (stop_) return;
    batch.swap(waiting_);
    busy_ = true;
    const bool wake = callerWaitsForRoom_;
    lock.unlock();
    if (wake) changed_.notify_all();
    std::exception_ptr error;
    try {
      for (const Page& page : batch) sink_.addPage(page);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    busy_ = false;
    // The pages go back to the caller, whose next copies reuse them: no
    // page is freed on this thread (freeing what another thread allocated
    // takes the allocator's lock from under it).
    for (Page& page : batch) spare_.push_back(std::move(page));
    batch.clear();
    if (error) {
      error_ = error;
      for (Page& page : waiting_) spare_.push_back(std::move(page));
      waiting_.clear();
      stop_ = true;
    }
    if ((error && (callerWaitsForRoom_ || callerWaitsForEnd_)) || (callerWaitsForEnd_ && waiting_.empty()))
      changed_.notify_all();
  }
}

void SinkThread::rethrow() {
  if (error_) std::rethrow_exception(error_);
}

void SinkThread::add(const Page& page) {
  Page copy;
  if (!reusable_.empty()) {
    copy = std::move(reusable_.back());
    reusable_.pop_back();
  }
  // What the reused page held is let go here, on the caller's thread.
  copy = page;
  std::unique_lock<std::mutex> lock(mutex_);
  callerWaitsForRoom_ = true;
  changed_.wait(lock, [this] { return error_ || waiting_.size() < maxWaiting_; });
  callerWaitsForRoom_ = false;
  rethrow();
  waiting_.push_back(std::move(copy));
  if (reusable_.empty()) reusable_.swap(spare_);
  // A waiting sink is woken for a batch of pages, not for each.
  const bool wake = sinkWaits_ && waiting_.size() >= (maxWaiting_ + 1) / 2;
  lock.unlock();
  if (wake) changed_.notify_all();
}

void SinkThread::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.notify_all();  // the pages of a batch not yet full
  callerWaitsForEnd_ = true;
  changed_.wait(lock, [this] { return error_ || (waiting_.empty() && !busy_); });
  callerWaitsForEnd_ = false;
  rethrow();
}

}  // namespace report
