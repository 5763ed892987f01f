#pragma once
// The viewer's page cache: every generated page kept in memory in its
// compressed binary form, pictures once, and the last pages asked for kept
// decoded. Pages are encoded as they come and compressed in batches of a
// few dozen kilobytes on worker threads while the generation goes on (see
// DeflatePool): one hand-over per batch rather than per page, and a batch
// compresses better than its pages one by one. The pages of a generation
// that carry the same drawing number (a repeated section's) are stored once.
// A search reads the texts of a stored page without decoding it into a Page,
// and a repeated page's texts once for each text searched.
#include <QImage>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "report_engine/DeflatePool.h"
#include "report_engine/PageModel.h"
#include "report_engine/TextSearch.h"

namespace report {

// Keeps the pages of one generation (or of one archive): drawing numbers
// are those of a single generation.
class PageStore {
 public:
  PageStore();
  void add(const Page& page);
  int count() const { return static_cast<int>(slots_.size()); }
  // Page `index` (from 0); the reference stays valid until the next call.
  const Page& page(int index);
  // The occurrences of the matcher's text on page `index`.
  std::vector<TextOccurrence> find(int index, const TextMatcher& matcher);

 private:
  // Where a page's encoded form stands, and the section it was given under
  // (a repeated section's pages share their encoded form, not the section).
  struct Slot {
    std::uint32_t batch = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    int section = 0;
    bool shared = false;  // other pages have the same encoded form
  };
  const Page* decoded(int index);
  void keepDecoded(int index, Page page);
  // The encoded form of page `index`, valid until the next call.
  std::string_view encoded(int index);
  // Hands the open batch to the workers.
  void seal();
  // Takes the compressed batches that are done (up to `batch` at least,
  // waiting for them, and whenever too many wait).
  void collect(int batch);
  int openBatch() const { return static_cast<int>(batches_.size()); }

  std::vector<Slot> slots_;
  std::vector<std::string> batches_;      // compressed; empty while being compressed
  std::deque<std::size_t> pendingSizes_;  // raw sizes of the batches being compressed, in order
  int firstPending_ = 0;                  // the first of them
  std::string open_;                      // the pages of the batch not yet handed over, encoded
  std::unordered_map<std::uint64_t, int> drawings_;  // drawing number: the first page stored with it
  int inflatedBatch_ = -1;                // the batch `inflated_` holds uncompressed
  std::string inflated_;
  // The occurrences on shared encoded forms, by batch and offset, of the
  // text `sharedHitsOf_` (folded).
  std::unordered_map<std::uint64_t, std::vector<TextOccurrence>> sharedHits_;
  QString sharedHitsOf_;
  std::map<std::uint64_t, QImage> images_;
  std::list<std::pair<int, Page>> decoded_;  // most recent first
  DeflatePool pool_;
};

}  // namespace report
