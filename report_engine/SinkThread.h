#pragma once
// Hands pages to a sink on a thread of its own, in the order given, so that
// the sink's work on one page (a PDF writer's encoding) goes on while the
// caller lays out the next: the sink sees the same pages in the same order
// as when called directly, so its output is the same. The pages waiting are
// bounded: add() waits while the queue is full; the sink takes every page
// waiting at once. An error of the sink stops it and is thrown to the
// caller by the next add() or by finish().
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "report_engine/PageModel.h"

namespace report {

class PageSink;

class SinkThread {
 public:
  explicit SinkThread(PageSink& sink, std::size_t maxWaiting = 64);
  // Stops the thread; pages not yet handed over are dropped.
  ~SinkThread();
  SinkThread(const SinkThread&) = delete;
  SinkThread& operator=(const SinkThread&) = delete;

  // Queues a copy of the page for the sink.
  void add(const Page& page);
  // Waits until the sink has every page; rethrows its error.
  void finish();

 private:
  void run();
  void rethrow();

  PageSink& sink_;
  std::size_t maxWaiting_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Page> waiting_;
  std::vector<Page> spare_;     // pages the sink is done with
  std::vector<Page> reusable_;  // the caller's, taken from spare_ (its thread only)
  bool busy_ = false;  // the sink is on a page
  bool stop_ = false;
  // Who waits for the other, and for what (so that a side that is busy is
  // not woken for nothing: a wake-up costs more than a page's hand-over).
  bool sinkWaits_ = false;
  bool callerWaitsForRoom_ = false;
  bool callerWaitsForEnd_ = false;
  std::exception_ptr error_;
  std::thread thread_;
};

}  // namespace report
