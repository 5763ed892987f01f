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
    changed_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
    if (stop_) return;
    Page page = std::move(waiting_.front());
    waiting_.pop_front();
    busy_ = true;
    lock.unlock();
    changed_.notify_all();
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
    changed_.notify_all();
  }
}

void SinkThread::rethrow() {
  if (error_) std::rethrow_exception(error_);
}

void SinkThread::add(const Page& page) {
  Page copy = page;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return error_ || waiting_.size() < maxWaiting_; });
  rethrow();
  waiting_.push_back(std::move(copy));
  lock.unlock();
  changed_.notify_all();
}

void SinkThread::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return error_ || (waiting_.empty() && !busy_); });
  rethrow();
}

}  // namespace report
