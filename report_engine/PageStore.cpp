#include "report_engine/PageStore.h"

#include "report_engine/PageCodec.h"

namespace report {
namespace {
constexpr std::size_t kDecodedPages = 4;
}

PageStore::PageStore() : deflater_(1) {}

void PageStore::add(const Page& page) {
  for (const PageImage& i : page.images) images_.emplace(i.key, i.image);
  raw_.clear();
  codec::encodePage(page, raw_);
  std::string packed;
  codec::compress(deflater_, raw_, packed);
  packed.shrink_to_fit();
  packed_.push_back(std::move(packed));
  decoded_.emplace_front(count() - 1, page);
  if (decoded_.size() > kDecodedPages) decoded_.pop_back();
}

const Page& PageStore::page(int index) {
  for (auto it = decoded_.begin(); it != decoded_.end(); ++it) {
    if (it->first == index) {
      decoded_.splice(decoded_.begin(), decoded_, it);
      return decoded_.front().second;
    }
  }
  std::string raw = codec::decompress(packed_.at(static_cast<std::size_t>(index)));
  decoded_.emplace_front(index, codec::decodePage(raw, [this](std::uint64_t key) { return images_[key]; }));
  if (decoded_.size() > kDecodedPages) decoded_.pop_back();
  return decoded_.front().second;
}

}  // namespace report
