#include "platform/RemovedOnSignal.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr int kSlots = 8;

// What the handler reads: plain arrays, written only while no handler of
// ours is installed or with the slot not yet marked as used.
struct Slot {
  volatile std::sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
Slot registered[kSlots];
struct sigaction previous[std::size(kSignals)];
bool installed[std::size(kSignals)] = {};
int live = 0;

void removeAndPassOn(int signal) {
  for (Slot& s : registered)
    if (s.used) ::unlink(s.path);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (kSignals[i] != signal) continue;
    // The signal is blocked while this runs: raised again, it reaches the
    // previous disposition as soon as the handler returns.
    ::sigaction(signal, &previous[i], nullptr);
    ::raise(signal);
  }
}

void install() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction current {};
    ::sigaction(kSignals[i], nullptr, &current);
    // An ignored signal ends nothing.
    if (current.sa_handler == SIG_IGN && !(current.sa_flags & SA_SIGINFO)) continue;
    struct sigaction ours {};
    ours.sa_handler = removeAndPassOn;
    sigemptyset(&ours.sa_mask);
    installed[i] = ::sigaction(kSignals[i], &ours, &previous[i]) == 0;
  }
}

void uninstall() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (installed[i]) ::sigaction(kSignals[i], &previous[i], nullptr);
    installed[i] = false;
  }
}

}  // namespace

RemovedOnSignal::RemovedOnSignal(const QByteArray& path) {
  if (path.size() >= PATH_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    if (registered[i].used) continue;
    std::memcpy(registered[i].path, path.constData(), static_cast<std::size_t>(path.size()) + 1);
    // The name is complete before a handler can see the slot in use.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    registered[i].used = 1;
    slot_ = i;
    if (live++ == 0) install();
    return;
  }
}

RemovedOnSignal::~RemovedOnSignal() {
  if (slot_ < 0) return;
  registered[slot_].used = 0;
  if (--live == 0) uninstall();
}

}  // namespace platform
