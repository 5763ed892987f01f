#pragma once
// A hand-made page for archive tests: landscape A4 with one font, one
// picture and an item of each kind, and a way to reach its items to spoil
// them.
#include <stdexcept>

#include "report_engine/PageModel.h"

namespace rpt_test {

inline report::Page craftedPage() {
  using namespace report;
  Page page;
  page.width = fromMm(297);
  page.height = fromMm(210);
  QImage logo(8, 4, QImage::Format_RGB32);
  logo.fill(Qt::red);
  std::uint16_t font = page.fontIndex(FontSpec{});
  std::uint16_t image = page.imageIndex(42, logo);
  page.addText(font, Alignment::Left, fromMm(10), fromMm(10), fromMm(50), fromMm(5), fromMm(20), u"Açougue");
  page.addLine(fromMm(10), fromMm(20), fromMm(280), fromMm(20), 0.5, qRgb(0, 0, 0));
  page.addRect(fromMm(10), fromMm(30), fromMm(40), fromMm(10), true, qRgb(200, 200, 200), 1, qRgb(0, 0, 0));
  page.addImage(image, fromMm(250), fromMm(5), fromMm(20), fromMm(10));
  return page;
}

// The page's first item of a kind.
inline report::Item& itemOf(report::Page& page, report::ItemKind kind) {
  for (report::Item& i : page.items)
    if (i.kind == kind) return i;
  throw std::logic_error("no such item");
}

}  // namespace rpt_test
