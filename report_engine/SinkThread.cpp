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

void SinkThread::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    sinkWaits_ = true;
    changed_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
    sinkWaits_ = false;
    if (stop_) return;
    Page page = std::move(waiting_.front());
    waiting_.pop_front();
    busy_ = true;
    const bool wake = callerWaits_;
    lock.unlock();
    if (wake) changed_.notify_all();
    std::exception_ptr error;
    try {
      sink_.addPage(page);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    busy_ = false;
    if (error) {
      error_ = error;
      waiting_.clear();
      stop_ = true;
    }
    if (callerWaits_) changed_.notify_all();
  }
}

void SinkThread::rethrow() {
  if (error_) std::rethrow_exception(error_);
}

void SinkThread::add(const Page& page) {
  Page copy = page;
  std::unique_lock<std::mutex> lock(mutex_);
  callerWaits_ = true;
  changed_.wait(lock, [this] { return error_ || waiting_.size() < maxWaiting_; });
  callerWaits_ = false;
  rethrow();
  waiting_.push_back(std::move(copy));
  // A waiting sink is woken for a batch of pages, not for each.
  const bool wake = sinkWaits_ && waiting_.size() >= (maxWaiting_ + 1) / 2;
  lock.unlock();
  if (wake) changed_.notify_all();
}

void SinkThread::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.notify_all();  // the pages of a batch not yet full
  callerWaits_ = true;
  changed_.wait(lock, [this] { return error_ || (waiting_.empty() && !busy_); });
  callerWaits_ = false;
  rethrow();
}

}  // namespace report
