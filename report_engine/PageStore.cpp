/*
 * Turns pages into byte ranges of numbered batches and back. add() appends the encoded page to the
 * open batch, seal() gives a full batch to the pool, and collect() files the results in batches_
 * in the same order. Reading goes from a page's slot through encoded(), which keeps one batch
 * inflated, to the decoder or the text search.
 */
#include "report_engine/PageStore.h"

#include "report_engine/PageCodec.h"

namespace report {
namespace {
constexpr std::size_t kDecodedPages = 4;
// A batch is handed over once its encoded pages reach this size: about
// fifteen pages of detail lines, twice zlib's window.
constexpr std::size_t kBatchBytes = 64 * 1024;
// Batches being compressed at most; the viewer's thread waits beyond.
constexpr std::size_t kPendingBatches = 4;
}  // namespace

// Level 1, on at most two workers: the viewer shares the machine with the
// user's other work.
PageStore::PageStore() : pool_(1, DeflatePool::defaultThreads(2)) {}

void PageStore::add(const Page& page) {
  const int index = count();
  if (page.drawing) {
    const auto [first, isNew] = drawings_.try_emplace(page.drawing, index);
    if (!isNew) {
      // Marked before the copy below, so the first page and its repeats all carry the flag that
      // lets find() reuse hits.
      slots_[static_cast<std::size_t>(first->second)].shared = true;
      Slot slot = slots_[static_cast<std::size_t>(first->second)];
      slot.section = page.section;
      slots_.push_back(slot);
      keepDecoded(index, page);
      return;
    }
  }
  for (const PageImage& i : page.images) images_.try_emplace(i.key, i.image);
  const std::size_t offset = open_.size();
  codec::encodePage(page, open_);
  // openBatch() is the index this batch gets in batches_ when sealed; the slot must be pushed
  // before seal() raises it by one.
  slots_.push_back({static_cast<std::uint32_t>(openBatch()), static_cast<std::uint32_t>(offset),
                    static_cast<std::uint32_t>(open_.size() - offset), page.section});
  keepDecoded(index, page);
  if (open_.size() >= kBatchBytes) seal();
  collect(-1);
}

void PageStore::seal() {
  pendingSizes_.push_back(open_.size());
  batches_.emplace_back();
  pool_.add(std::move(open_));
  open_ = std::string();
}

// Batches are taken strictly from the front: with firstPending_ 2 and `batch` 3, both 2 and 3 are
// taken, waiting if need be. With -1 it waits only while more than kPendingBatches are pending.
void PageStore::collect(int batch) {
  while (firstPending_ < openBatch() &&
         (firstPending_ <= batch || pool_.pending() > kPendingBatches || pool_.frontReady())) {
    std::string packed;
    codec::putVarint(packed, pendingSizes_.front());
    pendingSizes_.pop_front();
    packed += pool_.takeFront();
    packed.shrink_to_fit();
    batches_[static_cast<std::size_t>(firstPending_)] = std::move(packed);
    ++firstPending_;
  }
}

std::string_view PageStore::encoded(int index) {
  const Slot& slot = slots_.at(static_cast<std::size_t>(index));
  const int batch = static_cast<int>(slot.batch);
  if (batch == openBatch()) return std::string_view(open_).substr(slot.offset, slot.length);
  if (batch != inflatedBatch_) {
    collect(batch);
    inflatedBatch_ = -1;  // until it is whole
    inflated_ = codec::decompress(batches_[slot.batch]);
    inflatedBatch_ = batch;
  }
  return std::string_view(inflated_).substr(slot.offset, slot.length);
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

// Callers add an index only when it is new or decoded() missed it, so the list holds no
// duplicates.
void PageStore::keepDecoded(int index, Page page) {
  decoded_.emplace_front(index, std::move(page));
  if (decoded_.size() > kDecodedPages) decoded_.pop_back();
}

const Page& PageStore::page(int index) {
  if (const Page* p = decoded(index)) return *p;
  Page page = codec::decodePage(encoded(index), [this](std::uint64_t key) { return images_[key]; });
  // The encoded form may be shared with pages of other sections, so the section comes from the
  // slot.
  page.section = slots_[static_cast<std::size_t>(index)].section;
  keepDecoded(index, std::move(page));
  return decoded_.front().second;
}

std::vector<TextOccurrence> PageStore::find(int index, const TextMatcher& matcher) {
  if (const Page* p = decoded(index)) return matcher.find(*p);
  const Slot& slot = slots_.at(static_cast<std::size_t>(index));
  // Batch in the high half, offset in the low: batch 2, offset 300 gives 8589934892. Repeats have
  // equal keys, and stored forms never move, so cached hits stay valid until the folded text
  // changes.
  const std::uint64_t place = std::uint64_t{slot.batch} << 32 | slot.offset;
  if (slot.shared) {
    if (sharedHitsOf_ != matcher.foldedText()) {
      sharedHits_.clear();
      sharedHitsOf_ = matcher.foldedText();
    }
    if (auto known = sharedHits_.find(place); known != sharedHits_.end()) return known->second;
  }
  std::vector<TextOccurrence> found;
  codec::forEachText(encoded(index), [&](int item, QStringView text) { matcher.findIn(item, text, found); });
  if (slot.shared) sharedHits_.emplace(place, found);
  return found;
}

}  // namespace report
