// Pages holding every kind of item come back from the archive file and from
// the viewer's page cache exactly as they went in. The values are chosen so
// that a field written in one width and read in another shows: coordinates
// beyond 16 bits and negative, pen widths beyond a byte, colours with four
// distinct bytes, font and picture indexes beyond 127, long texts.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <functional>

#include "report_engine/Archive.h"
#include "report_engine/PageModel.h"
#include "report_engine/PageStore.h"

using namespace report;

namespace {

QImage picture(int w, int h, QRgb seed, QImage::Format format) {
  QImage image(w, h, format);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, seed ^ static_cast<QRgb>((x * 37 + y * 101) & 0xFF));
  return image;
}

// A page with texts in each font and alignment, lines, rectangles filled
// and outlined, pictures and outline entries.
Page everyKindOfItem() {
  Page page;
  page.width = fromMm(297);
  page.height = fromMm(210);
  page.pageNumber = 300;
  page.section = 130;
  const Alignment alignments[] = {Alignment::Left, Alignment::Right, Alignment::Center};
  FontSpec regular;
  regular.family = "Arial";
  regular.sizePt = 8;
  FontSpec bold = regular;
  bold.bold = true;
  bold.sizePt = 10.5;
  bold.color = 0xff102030;
  FontSpec italic = regular;
  italic.italic = true;
  italic.family = "Times New Roman";
  italic.color = 0x80c0d0e0;
  FontSpec boldItalic = bold;
  boldItalic.italic = true;
  boldItalic.family = "Courier New";
  boldItalic.sizePt = 72;
  Micro y = fromMm(10);
  int n = 0;
  for (const FontSpec& font : {regular, bold, italic, boldItalic})
    for (Alignment a : alignments) {
      const QString text = QString("Texto %1 ação Ünïcode €").arg(++n);
      page.addText(page.fontIndex(font), a, fromMm(10), y, fromMm(80), fromMm(5), fromMm(40) + n, text);
      y += fromMm(5);
    }
  page.addText(page.fontIndex(regular), Alignment::Left, -fromMm(3), -fromMm(2), 0, 0, 0, QString());
  page.addText(page.fontIndex(bold), Alignment::Right, fromMm(5), fromMm(190), fromMm(287), fromMm(6), fromMm(300),
               QString("Lote %1; ").repeated(80).arg(123456789));
  // Lines across, down, backwards and diagonal; thin, thick, and none.
  page.addLine(fromMm(10), fromMm(100), fromMm(287), fromMm(100), 0.25, 0xff000000);
  page.addLine(fromMm(150), fromMm(20), fromMm(150), fromMm(200), 3, 0xfe123456);
  page.addLine(fromMm(287), fromMm(205), fromMm(10), fromMm(105), 655.35, 0x01abcdef);
  page.addLine(0, 0, 1, 1, 0, 0xffffffff);
  // Rectangles: filled and outlined, filled only, outlined only.
  page.addRect(fromMm(10), fromMm(120), fromMm(100), fromMm(20), true, 0xffeeeeee, 0.5, 0xff333333);
  page.addRect(fromMm(120), fromMm(120), fromMm(50), fromMm(20), true, 0x7f00ff80, 0, 0);
  page.addRect(fromMm(180), fromMm(120), fromMm(100), -fromMm(20), false, 0, 2.75, 0xffc01020);
  // Pictures: an opaque one drawn twice and one with transparency.
  const auto logo = page.imageIndex(0x1122334455667788ull, picture(40, 20, 0xffc81e1e, QImage::Format_RGB32));
  const auto mark = page.imageIndex(7, picture(9, 13, 0x80102030, QImage::Format_ARGB32));
  page.addImage(logo, fromMm(250), fromMm(5), fromMm(20), fromMm(10));
  page.addImage(mark, fromMm(5), fromMm(150), fromMm(4), fromMm(6));
  page.addImage(logo, fromMm(10), fromMm(160), fromMm(60), fromMm(30));
  // Every character of the basic plane and some beyond it, in UTF-8 of one
  // to four bytes.
  QString everyCharacter;
  for (char32_t c = 1; c < 0x10000; ++c)
    if (!QChar::isSurrogate(c)) everyCharacter += QChar(static_cast<char16_t>(c));
  everyCharacter += QString::fromUcs4(U"\U0001F600 \U00010000\U0010FFFF");
  page.addText(page.fontIndex(regular), Alignment::Left, 0, 0, fromMm(10), fromMm(5), fromMm(10), everyCharacter);
  page.outline = {{"Açougue", 0, fromMm(10)}, {"Caixas", 1, fromMm(120)}, {"Pão de ló", 2, fromMm(205)}};
  return page;
}

// More fonts and pictures than one byte counts, each used by an item.
Page manyFontsAndPictures() {
  Page page;
  page.width = fromMm(210);
  page.height = fromMm(297);
  for (int k = 0; k < 300; ++k) {
    FontSpec font;
    font.sizePt = 6 + k * 0.25;
    font.color = 0xff000000u | static_cast<QRgb>(k * 0x010305);
    page.addText(page.fontIndex(font), Alignment::Center, fromMm(k % 20 * 10), fromMm(k / 20 * 10), fromMm(10),
                 fromMm(5), fromMm(7), QString::number(k));
  }
  for (int k = 0; k < 140; ++k) {
    const auto image = page.imageIndex(1000 + static_cast<std::uint64_t>(k), picture(2, 3, 0xff000000u | (k << 8), QImage::Format_RGB32));
    page.addImage(image, fromMm(k), fromMm(280), fromMm(1), fromMm(1));
  }
  return page;
}

// Which part of two pages differs, for the failure message.
std::string difference(const Page& a, const Page& b) {
  if (a.width != b.width || a.height != b.height) return "page size";
  if (a.pageNumber != b.pageNumber || a.section != b.section) return "page number or section";
  if (a.fonts.size() != b.fonts.size()) return "number of fonts";
  for (std::size_t k = 0; k < a.fonts.size(); ++k)
    if (!(a.fonts[k] == b.fonts[k])) return "font " + std::to_string(k);
  if (a.items.size() != b.items.size()) return "number of items";
  for (qsizetype k = 0; k < a.items.size(); ++k)
    if (!(a.items[k] == b.items[k]) || a.textOf(a.items[k]) != b.textOf(b.items[k]))
      return "item " + std::to_string(k) + " (kind " + std::to_string(static_cast<int>(a.items[k].kind)) + ")";
  if (a.images.size() != b.images.size()) return "number of pictures";
  for (std::size_t k = 0; k < a.images.size(); ++k)
    if (a.images[k].key != b.images[k].key) return "key of picture " + std::to_string(k);
  if (!(a.outline == b.outline)) return "outline";
  return a == b ? std::string() : "pictures' pixels";
}

TEST(ArchiveRoundTrip, EveryItemKindComesBackEqual) {
  const std::vector<Page> pages = {everyKindOfItem(), manyFontsAndPictures(), everyKindOfItem()};
  QTemporaryDir dir;
  const QString path = dir.filePath("all.raf");
  {
    ArchiveWriter writer(path);
    writer.begin("Todos os itens");
    for (const Page& p : pages) writer.addPage(p);
    writer.end();
  }
  ArchiveReader archive(path);
  EXPECT_EQ(archive.title(), "Todos os itens");
  ASSERT_EQ(archive.pageCount(), static_cast<int>(pages.size()));
  PageStore store;
  for (const Page& p : pages) store.add(p);
  Page blank;
  blank.width = blank.height = fromMm(100);
  for (int k = 0; k < 4; ++k) store.add(blank);  // the pages above are now kept only compressed
  for (std::size_t k = 0; k < pages.size(); ++k) {
    const int index = static_cast<int>(k);
    EXPECT_EQ(difference(archive.page(index), pages[k]), "") << "archive, page " << k + 1;
    EXPECT_EQ(difference(store.page(index), pages[k]), "") << "page cache, page " << k + 1;
  }
}

}  // namespace
