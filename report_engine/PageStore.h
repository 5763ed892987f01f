#pragma once
// The viewer's page cache: every generated page kept in memory in its
// compressed binary form (a few kilobytes a page), pictures once, and the
// last pages asked for kept decoded. Pages are compressed on worker threads
// while the generation goes on (see DeflatePool). A search reads the texts
// of a stored page without decoding it into a Page.
#include <QImage>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "report_engine/DeflatePool.h"
#include "report_engine/PageModel.h"
#include "report_engine/TextSearch.h"

namespace report {

class PageStore {
 public:
  PageStore();
  void add(const Page& page);
  int count() const { return static_cast<int>(packed_.size()); }
  // Page `index` (from 0); the reference stays valid until the next call.
  const Page& page(int index);
  // The occurrences of the matcher's text on page `index`.
  std::vector<TextOccurrence> find(int index, const TextMatcher& matcher);

 private:
  const Page* decoded(int index);
  // Takes the compressed pages that are done (up to `index` at least,
  // waiting for them, and whenever too many wait).
  void collect(int index);

  std::vector<std::string> packed_;  // empty while the page is being compressed
  std::deque<std::size_t> pendingSizes_;  // raw sizes of the pages being compressed, in order
  int firstPending_ = 0;                  // the first of them
  std::map<std::uint64_t, QImage> images_;
  std::list<std::pair<int, Page>> decoded_;  // most recent first
  DeflatePool pool_;
  std::string raw_;
};

}  // namespace report
