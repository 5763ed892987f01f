#include "report_engine/PageStore.h"

#include "report_engine/PageCodec.h"

namespace report {
namespace {
constexpr std::size_t kDecodedPages = 4;
// Pages being compressed at most; the viewer's thread waits beyond.
constexpr std::size_t kPendingPages = 32;
}  // namespace

// Level 1, on at most two workers: the viewer shares the machine with the
// user's other work.
PageStore::PageStore() : pool_(1, DeflatePool::defaultThreads(2)) {}

void PageStore::add(const Page& page) {
  for (const PageImage& i : page.images) images_.emplace(i.key, i.image);
  raw_.clear();
  codec::encodePage(page, raw_);
  pendingSizes_.push_back(raw_.size());
  pool_.add(raw_);
  packed_.emplace_back();
  decoded_.emplace_front(count() - 1, page);
  if (decoded_.size() > kDecodedPages) decoded_.pop_back();
  collect(-1);
}

void PageStore::collect(int index) {
  while (firstPending_ < count() &&
         (firstPending_ <= index || pool_.pending() > kPendingPages || pool_.frontReady())) {
    std::string packed;
    codec::putVarint(packed, pendingSizes_.front());
    pendingSizes_.pop_front();
    packed += pool_.takeFront();
    packed.shrink_to_fit();
    packed_[static_cast<std::size_t>(firstPending_)] = std::move(packed);
    ++firstPending_;
  }
}

const Page* PageStore::decoded(int index) {
  for (auto it = decoded_.begin(); it != decoded_.end(); ++it) {
    if (it->first == index) {
      decoded_.splice(decoded_.begin(), decoded_, it);
      return &decoded_.front().second;
    }
  }
  return nullptr;
}

const Page& PageStore::page(int index) {
  if (const Page* p = decoded(index)) return *p;
  collect(index);
  std::string raw = codec::decompress(packed_.at(static_cast<std::size_t>(index)));
  decoded_.emplace_front(index, codec::decodePage(raw, [this](std::uint64_t key) { return images_[key]; }));
  if (decoded_.size() > kDecodedPages) decoded_.pop_back();
  return decoded_.front().second;
}

std::vector<TextOccurrence> PageStore::find(int index, const TextMatcher& matcher) {
  if (const Page* p = decoded(index)) return matcher.find(*p);
  collect(index);
  const std::string raw = codec::decompress(packed_.at(static_cast<std::size_t>(index)));
  std::vector<TextOccurrence> found;
  codec::forEachText(raw, [&](int item, QStringView text) { matcher.findIn(item, text, found); });
  return found;
}

}  // namespace report
