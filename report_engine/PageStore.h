#pragma once
// The viewer's page cache: every generated page kept in memory in its
// compressed binary form (a few kilobytes a page), pictures once, and the
// last pages asked for kept decoded.
#include <QImage>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "report_engine/Deflater.h"
#include "report_engine/PageModel.h"

namespace report {

class PageStore {
 public:
  PageStore();
  void add(const Page& page);
  int count() const { return static_cast<int>(packed_.size()); }
  // Page `index` (from 0); the reference stays valid until the next call.
  const Page& page(int index);

 private:
  std::vector<std::string> packed_;
  std::map<std::uint64_t, QImage> images_;
  std::list<std::pair<int, Page>> decoded_;  // most recent first
  Deflater deflater_;
  std::string raw_;
};

}  // namespace report
