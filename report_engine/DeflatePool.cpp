#include "report_engine/DeflatePool.h"

#include <algorithm>

namespace report {

int DeflatePool::defaultThreads(int maxThreads) {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, std::max(0, maxThreads));
}

DeflatePool::DeflatePool(int level, int threads) {
  const int workers = std::max(0, threads);
  // The compression states are made here, where a failure to make one
  // reaches the caller.
  for (int i = 0; i < std::max(1, workers); ++i) deflaters_.push_back(std::make_unique<Deflater>(level));
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this, i] { work(*deflaters_[i]); });
}

DeflatePool::~DeflatePool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void DeflatePool::work(Deflater& deflater) {
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++idle_;
      wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
      --idle_;
      if (stop_) return;
      job = std::move(waiting_.front());
      waiting_.pop_front();
    }
    try {
      deflater.deflate(job->in, job->out);
    } catch (...) {
      job->error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job->done = true;
      job->in = std::string();
    }
    done_.notify_one();
  }
}

void DeflatePool::add(std::string in) {
  auto job = std::make_shared<Job>();
  job->size = in.size();
  pendingBytes_ += job->size;
  job->in = std::move(in);
  jobs_.push_back(job);
  if (threads_.empty()) {
    deflaters_.front()->deflate(job->in, job->out);
    job->in = std::string();
    job->done = true;
    return;
  }
  bool wake;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(job));
    // A worker still on a job takes the next one when it is done: another
    // is woken only when the jobs waiting outnumber the workers awake, so
    // that a stream of small jobs that one or two workers keep up with does
    // not wake a thread for each.
    const std::size_t awake = threads_.size() - idle_;
    wake = idle_ > 0 && waiting_.size() > awake;
  }
  if (wake) wake_.notify_one();
}

bool DeflatePool::frontReady() {
  if (jobs_.empty()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.front()->done;
}

std::string DeflatePool::takeFront() {
  std::shared_ptr<Job> job = std::move(jobs_.front());
  jobs_.pop_front();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return job->done; });
  }
  pendingBytes_ -= job->size;
  if (job->error) std::rethrow_exception(job->error);
  return std::move(job->out);
}

}  // namespace report
