// The page viewer's find: searching the pages' texts, generating pages as
// it goes, and the hits' boxes.
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <tuple>

#include "platform_ui/BusyCursor.h"
#include "report_engine/FontSet.h"
#include "report_engine/PageViewer.h"
#include "report_engine/TextSearch.h"
#include "report_engine/ViewerDocument.h"

namespace report {
namespace {

// Where an occurrence stands in the report: page, item, character.
using Place = std::tuple<int, int, int>;

}  // namespace

QString PageViewer::findText() const { return findText_; }

void PageViewer::setFindText(const QString& text) {
  matcher_ = text.isEmpty() ? nullptr : std::make_unique<TextMatcher>(text);
  findText_ = text;
  currentHit_.reset();
  pageHitsOf_ = -1;
  viewport()->update();
}

PageViewer::FindHit PageViewer::hitOf(int index, const TextOccurrence& o) const {
  const Page& page = document_->page(index);
  const Item& item = page.items[o.item];
  const FontSpec& fontSpec = page.fonts[item.style];
  const FontFace& face = fonts_->face(fontSpec);
  const double microPerUnit = fontSpec.sizePt / face.unitsPerEm() * (25400.0 / 72.0);
  QStringView text = page.textOf(item);
  const double before = face.advanceSum(text.left(o.start)) * microPerUnit;
  const double width = face.advanceSum(text.mid(o.start, o.length)) * microPerUnit;
  const double height = (face.ascender() - face.descender()) * microPerUnit;
  FindHit hit;
  hit.page = index + 1;
  hit.item = o.item;
  hit.start = o.start;
  hit.length = o.length;
  hit.boxMm = QRectF((item.textLeft() + before) / 1000.0, item.y / 1000.0, width / 1000.0, height / 1000.0);
  return hit;
}

std::vector<PageViewer::FindHit> PageViewer::pageHits() const {
  if (pageHitsOf_ != current_) {
    pageHits_.clear();
    if (matcher_ && document_ && current_ >= 0)
      for (const TextOccurrence& o : matcher_->find(document_->page(current_))) pageHits_.push_back(hitOf(current_, o));
    pageHitsOf_ = current_;
  }
  return pageHits_;
}

std::optional<PageViewer::FindHit> PageViewer::find(const QString& text, bool backwards, const FindProgress& progress,
                                                    int progressIntervalMs) {
  if (text != findText_) setFindText(text);
  if (!matcher_ || !document_ || current_ < 0) return std::nullopt;
  platform::BusyCursor busy;
  std::optional<FindHit> hit;
  try {
    hit = search(backwards, progress, progressIntervalMs);
  } catch (...) {
    updateStatus();
    throw;
  }
  if (hit) showHit(*hit);
  else updateStatus();  // the search may have learnt the page count
  return hit;
}

// Forwards: the first occurrence after the current hit (or from the top of
// the page shown) to the end, then from the first page round to there.
// Backwards the same the other way.
std::optional<PageViewer::FindHit> PageViewer::search(bool backwards, const FindProgress& progress, int intervalMs) {
  const int home = current_;
  const Place from = currentHit_ && currentHit_->page == home + 1 ? Place{home, currentHit_->item, currentHit_->start}
                     : backwards                                   ? Place{home, INT32_MAX, INT32_MAX}
                                                                   : Place{home, -1, -1};
  QElapsedTimer clock;
  clock.start();
  // False once the caller stops the search.
  auto goOn = [&](int index) {
    if (!progress || clock.elapsed() < intervalMs) return true;
    clock.restart();
    return progress(index + 1, document_->available(), document_->complete());
  };
  auto searchPage = [&](int index, auto accept) -> std::optional<FindHit> {
    std::vector<TextOccurrence> found = document_->find(index, *matcher_);
    if (backwards) std::reverse(found.begin(), found.end());
    for (const TextOccurrence& o : found)
      if (accept(Place{index, o.item, o.start})) return hitOf(index, o);
    return std::nullopt;
  };
  if (!backwards) {
    for (int i = home; document_->ensure(i) > i; ++i) {
      if (!goOn(i)) return std::nullopt;
      if (auto hit = searchPage(i, [&](const Place& p) { return p > from; })) return hit;
    }
    for (int i = 0; i <= home; ++i)
      if (auto hit = searchPage(i, [&](const Place& p) { return p <= from; })) return hit;
    return std::nullopt;
  }
  for (int i = home; i >= 0; --i) {
    if (!goOn(i)) return std::nullopt;
    if (auto hit = searchPage(i, [&](const Place& p) { return p < from; })) return hit;
  }
  // Round from the last page: every page is needed.
  for (int i = document_->available(); document_->ensure(i) > i; ++i)
    if (!goOn(i)) return std::nullopt;
  for (int i = document_->available() - 1; i >= home; --i) {
    if (!goOn(i)) return std::nullopt;
    if (auto hit = searchPage(i, [&](const Place& p) { return p >= from; })) return hit;
  }
  return std::nullopt;
}

void PageViewer::showHit(const FindHit& hit) {
  gotoPage(hit.page);
  if (absolutePageNo() != hit.page) return;
  currentHit_ = hit;
  // Into view, with some room around it, when it is not wholly shown.
  const double ppm = pixelsPerMm();
  const QPointF origin = pageOrigin();
  const QRectF box(origin + hit.boxMm.topLeft() * ppm, hit.boxMm.size() * ppm);
  QScrollBar* v = verticalScrollBar();
  QScrollBar* h = horizontalScrollBar();
  if (box.top() < 0 || box.bottom() > clientHeight()) v->setValue(v->value() + static_cast<int>(box.top() - clientHeight() / 3.0));
  if (box.left() < 0 || box.right() > clientWidth())
    h->setValue(h->value() + static_cast<int>(box.left() - clientWidth() / 3.0));
  viewport()->update();
}

}  // namespace report
