#pragma once
// Compresses buffers on worker threads while the caller goes on: each worker
// has a compression state of its own, and every result is byte for byte
// what a Deflater of the same level makes of the buffer, so output written
// in the order the buffers were given is the same whatever the number of
// threads. Results are taken in that order. The jobs not yet taken are
// bounded by the caller: it takes the oldest (waiting for it) when it has
// given enough. A sleeping worker is woken only when the jobs waiting
// outnumber the workers awake, which take the next job as they finish one.
//
// With no worker threads (one core, or asked for none) add() compresses at
// once in the caller's thread.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "report_engine/Deflater.h"

namespace report {

class DeflatePool {
 public:
  // Workers for the machine's cores less the caller's, at most `maxThreads`.
  static int defaultThreads(int maxThreads = 8);

  DeflatePool(int level, int threads);
  ~DeflatePool();
  DeflatePool(const DeflatePool&) = delete;
  DeflatePool& operator=(const DeflatePool&) = delete;

  // Starts compressing the buffer.
  void add(std::string in);
  // Jobs given and not yet taken, and their input bytes.
  std::size_t pending() const { return jobs_.size(); }
  std::size_t pendingBytes() const { return pendingBytes_; }
  // Whether the oldest job not yet taken is done.
  bool frontReady();
  // The oldest job's output, waiting for it; an error of its compression
  // is thrown here.
  std::string takeFront();

 private:
  struct Job {
    std::string in, out;
    std::size_t size = 0;  // of the input
    bool done = false;
    std::exception_ptr error;
  };
  void work(Deflater& deflater);

  std::vector<std::unique_ptr<Deflater>> deflaters_;  // one per worker, or one for the caller
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;  // workers: a job is waiting, or stop
  std::condition_variable done_;  // the caller: a job is done
  std::deque<std::shared_ptr<Job>> jobs_;    // not yet taken, oldest first (caller's thread only)
  std::deque<std::shared_ptr<Job>> waiting_;  // not yet started (under mutex_)
  std::size_t pendingBytes_ = 0;
  std::size_t idle_ = 0;  // workers waiting for a job (under mutex_)
  bool stop_ = false;
};

}  // namespace report
