#include "report_engine/PdfWriter.h"

#include <QHash>
#include <QImage>
#include <algorithm>
#include <functional>
#include <string_view>

#include "report_engine/PdfFile.h"
#include "report_engine/PdfFont.h"

namespace report {

using pdf::appendInt;
using pdf::appendNumber;

namespace {

void appendColor(std::string& out, QRgb c, const char* op) {
  appendNumber(out, qRed(c) / 255.0);
  out.push_back(' ');
  appendNumber(out, qGreen(c) / 255.0);
  out.push_back(' ');
  appendNumber(out, qBlue(c) / 255.0);
  out.push_back(' ');
  out += op;
  out.push_back('\n');
}

void appendPoint(std::string& out, double x, double y) {
  appendNumber(out, x);
  out.push_back(' ');
  appendNumber(out, y);
  out.push_back(' ');
}

// The drawing state of one content stream, to write only what changes.
struct ContentState {
  bool inText = false;
  pdf::PdfFont* font = nullptr;
  double size = -1;
  double lineX = 0, lineY = 0;
  QRgb fill = 0xff000000;
  QRgb stroke = 0xff000000;
  double lineWidth = 1;

  void endText(std::string& out) {
    if (inText) out += "ET\n";
    inText = false;
  }
  void setFill(std::string& out, QRgb c) {
    if ((c & 0xffffff) == (fill & 0xffffff)) return;
    fill = c;
    appendColor(out, c, "rg");
  }
  void setStroke(std::string& out, QRgb c, double width) {
    if ((c & 0xffffff) != (stroke & 0xffffff)) {
      stroke = c;
      appendColor(out, c, "RG");
    }
    if (width != lineWidth) {
      lineWidth = width;
      appendNumber(out, width);
      out += " w\n";
    }
  }
};

// How many bytes of written content streams, and of the pages they were
// drawn from, are kept for reuse. Repeated pages recur often, so a small
// window finds them; memory stays bounded.
constexpr std::size_t kKeptBytes = 8u << 20;
// Drawing numbers remembered: about a hundred bytes each.
constexpr std::size_t kDrawingBytes = 1u << 20;
constexpr std::size_t kDrawingEntryBytes = 96;

// A hash of what a page draws; pages with equal hashes are compared in full.
std::uint64_t drawingKey(const Page& page) {
  std::uint64_t h = qHash(page.text);
  for (std::uint64_t v : {std::uint64_t(page.height), std::uint64_t(page.items.size()),
                          std::uint64_t(page.fonts.size()), std::uint64_t(page.images.size())})
    h = (h ^ v) * 0x100000001b3ull;
  for (const Item& i : page.items)
    h = (h ^ (std::uint64_t(std::uint32_t(i.x)) << 32 ^ std::uint32_t(i.y))) * 0x100000001b3ull;
  return h;
}

}  // namespace

PdfWriter::PdfWriter(const QString& path, int compressionLevel, int threads)
    : file_(std::make_unique<pdf::PdfFile>(path, compressionLevel, threads)),
      contents_(kKeptBytes),
      drawn_(kKeptBytes),
      drawings_(kDrawingBytes) {
  catalogId_ = file_->reserve();
  pagesId_ = file_->reserve();
  resourcesId_ = file_->reserve();
  infoId_ = file_->reserve();
  content_.reserve(1 << 16);
}

PdfWriter::~PdfWriter() = default;

std::int64_t PdfWriter::bytesWritten() const { return file_->bytesWritten(); }

void PdfWriter::begin(const QString& title) { title_ = title; }

pdf::PdfFont& PdfWriter::fontFor(const FontFace& face) {
  auto it = fontByFace_.find(&face);
  if (it != fontByFace_.end()) return *it->second;
  pdfFonts_.push_back(
      std::make_unique<pdf::PdfFont>(face, file_->reserve(), static_cast<int>(pdfFonts_.size()) + 1));
  fontByFace_[&face] = pdfFonts_.back().get();
  return *pdfFonts_.back();
}

const PdfWriter::Image& PdfWriter::imageFor(const PageImage& pageImage) {
  auto it = images_.find(pageImage.key);
  if (it != images_.end()) return it->second;
  QImage image = pageImage.image;
  const int w = image.width(), h = image.height();
  const bool alpha = image.hasAlphaChannel();
  QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  std::string pixels;
  pixels.reserve(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), w * 3);
  Image entry{file_->reserve(), "Im" + std::to_string(images_.size() + 1)};
  int maskId = 0;
  if (alpha) {
    QImage a = image.convertToFormat(QImage::Format_Alpha8);
    std::string mask;
    for (int y = 0; y < h; ++y) mask.append(reinterpret_cast<const char*>(a.constScanLine(y)), w);
    maskId = file_->reserve();
    std::string d = "/Type/XObject/Subtype/Image/Width ";
    appendInt(d, w);
    d += "/Height ";
    appendInt(d, h);
    d += "/ColorSpace/DeviceGray/BitsPerComponent 8";
    file_->writeStream(maskId, d, mask);
  }
  std::string d = "/Type/XObject/Subtype/Image/Width ";
  appendInt(d, w);
  d += "/Height ";
  appendInt(d, h);
  d += "/ColorSpace/DeviceRGB/BitsPerComponent 8";
  if (maskId) {
    d += "/SMask ";
    appendInt(d, maskId);
    d += " 0 R";
  }
  file_->writeStream(entry.id, d, pixels);
  return images_.emplace(pageImage.key, entry).first->second;
}

void PdfWriter::addPage(const Page& page) {
  const double pageH = toPoints(page.height);
  const int* known = page.drawing ? drawings_.find(page.drawing, [](int) { return true; }) : nullptr;
  int contentId = known ? *known : 0;
  if (!contentId) {
    const std::uint64_t key = drawingKey(page);
    contentId = drawnContent(page, key);
    if (!contentId) {
      encodeContent(page);
      contentId = contentObject(content_);
      rememberDrawn(page, key, contentId);
    }
    if (page.drawing) drawings_.add(page.drawing, contentId, kDrawingEntryBytes);
  }
  const int pageId = file_->reserve();
  std::string d = "<</Type/Page/Parent ";
  appendInt(d, pagesId_);
  d += " 0 R/MediaBox[0 0 ";
  appendNumber(d, toPoints(page.width));
  d.push_back(' ');
  appendNumber(d, pageH);
  d += "]/Resources ";
  appendInt(d, resourcesId_);
  d += " 0 R/Contents ";
  appendInt(d, contentId);
  d += " 0 R>>";
  file_->writeObject(pageId, d);
  pageIds_.push_back(pageId);
  for (const OutlineEntry& e : page.outline) bookmarks_.push_back({e.title, e.level, pageId, pageH - toPoints(e.y)});
}

// The page's content stream into content_; the glyphs it draws are marked
// as used in their fonts, and its pictures are written when new.
void PdfWriter::encodeContent(const Page& page) {
  const double pageH = toPoints(page.height);
  std::string& out = content_;
  out.clear();
  ContentState state;
  for (const Item& item : page.items) {
    switch (item.kind) {
      case ItemKind::Text: {
        const FontSpec& fontSpec = page.fonts[item.style];
        pdf::PdfFont& primary = fontFor(fonts_.face(fontSpec));
        const FontFace& face = primary.face();
        const double left = toPoints(item.textLeft());
        const double y = pageH - toPoints(item.y) - fontSpec.sizePt * face.ascender() / face.unitsPerEm();
        // A text wider than its box is cut at the box's left and right
        // edges (not above or below, where accents and descenders reach),
        // in a saved graphics state of its own.
        const bool cut = item.textWidth > item.w;
        const ContentState outside = state;
        if (cut) {
          state.endText(out);
          out += "q ";
          appendPoint(out, toPoints(item.x), pageH - toPoints(item.y + 2 * item.h));
          appendPoint(out, toPoints(item.w), toPoints(3 * item.h));
          out += "re W n\n";
        }
        if (!state.inText) {
          out += "BT\n";
          state.inText = true;
          state.lineX = state.lineY = 0;
        }
        state.setFill(out, fontSpec.color);
        // Glyph by glyph; characters the font lacks are drawn from its
        // fallback face, each stretch a string of its own where the layout
        // put it.
        pdf::PdfFont* current = nullptr;
        std::int64_t advance = 0;
        forEachCodePoint(page.textOf(item), [&](char32_t c) {
          const FontFace::Glyph g = face.glyph(c);
          pdf::PdfFont& font = g.fallback ? fontFor(*face.fallbackFace()) : primary;
          if (&font != current) {
            if (current) out += ")Tj\n";
            current = &font;
            if (state.font != &font || state.size != fontSpec.sizePt) {
              state.font = &font;
              state.size = fontSpec.sizePt;
              out.push_back('/');
              out += font.resourceName();
              out.push_back(' ');
              appendNumber(out, fontSpec.sizePt);
              out += " Tf\n";
            }
            const double x = left + fontSpec.sizePt * static_cast<double>(advance) / face.unitsPerEm();
            // Positions are rounded as written, and the next move is taken
            // from the rounded position, so errors do not add up along a page.
            double dx = std::round((x - state.lineX) * 100) / 100;
            double dy = std::round((y - state.lineY) * 100) / 100;
            appendPoint(out, dx, dy);
            out += "Td (";
            state.lineX += dx;
            state.lineY += dy;
          }
          font.appendGlyph(out, g.id, c);
          advance += g.advance;
        });
        if (current) out += ")Tj\n";
        if (cut) {
          // Restoring the graphics state restores the font and colour too.
          out += "ET Q\n";
          state = outside;
          state.inText = false;
        }
        break;
      }
      case ItemKind::Line: {
        state.endText(out);
        state.setStroke(out, item.pen, penWidthPoints(item.penWidth));
        appendPoint(out, toPoints(item.x), pageH - toPoints(item.y));
        out += "m ";
        appendPoint(out, toPoints(item.x + item.w), pageH - toPoints(item.y + item.h));
        out += "l S\n";
        break;
      }
      case ItemKind::Rect: {
        state.endText(out);
        bool stroke = item.penWidth > 0;
        if (!item.filled && !stroke) break;
        if (item.filled) state.setFill(out, item.fill);
        if (stroke) state.setStroke(out, item.pen, penWidthPoints(item.penWidth));
        appendPoint(out, toPoints(item.x), pageH - toPoints(item.y + item.h));
        appendPoint(out, toPoints(item.w), toPoints(item.h));
        out += item.filled && stroke ? "re B\n" : item.filled ? "re f\n" : "re S\n";
        break;
      }
      case ItemKind::Image: {
        state.endText(out);
        const Image& image = imageFor(page.images[item.style]);
        out += "q ";
        appendNumber(out, toPoints(item.w));
        out += " 0 0 ";
        appendNumber(out, toPoints(item.h));
        out.push_back(' ');
        appendPoint(out, toPoints(item.x), pageH - toPoints(item.y + item.h));
        out += "cm /";
        out += image.name;
        out += " Do Q\n";
        break;
      }
    }
  }
  state.endText(out);
}

// The content stream of a recent page that draws what this one draws
// (the same items, texts, fonts and pictures on a page of the same height),
// or 0. Such a page has marked its glyphs and written its pictures already.
int PdfWriter::drawnContent(const Page& page, std::uint64_t key) {
  const DrawnPage* p = drawn_.find(key, [&](const DrawnPage& p) {
    return p.height == page.height && p.items == page.items && p.text == page.text && p.fonts == page.fonts &&
           std::equal(p.images.begin(), p.images.end(), page.images.begin(), page.images.end(),
                      [](std::uint64_t k, const PageImage& i) { return k == i.key; });
  });
  return p ? p->contentId : 0;
}

void PdfWriter::rememberDrawn(const Page& page, std::uint64_t key, int contentId) {
  DrawnPage p{page.height, page.fonts, {}, page.items, page.text, contentId};
  // Copies of its own, made on this thread: the page's own items and text
  // were allocated by the thread that laid it out, and freeing them here
  // when the entry is forgotten would contend for that thread's allocator.
  p.items.detach();
  p.text.detach();
  for (const PageImage& i : page.images) p.images.push_back(i.key);
  const std::size_t bytes = drawnSize(p);
  drawn_.add(key, std::move(p), bytes);
}

// The object of a content stream with these bytes: one written earlier when
// it is still kept, or a new one. Equal hashes are confirmed byte by byte.
int PdfWriter::contentObject(const std::string& content) {
  const std::uint64_t hash = std::hash<std::string_view>{}(content);
  if (const SharedContent* c = contents_.find(hash, [&](const SharedContent& c) { return c.bytes == content; }))
    return c->id;
  const int id = file_->reserve();
  file_->writeStream(id, {}, content);
  contents_.add(hash, SharedContent{id, content}, content.size());
  return id;
}

void PdfWriter::end() {
  if (ended_) return;
  ended_ = true;
  for (auto& font : pdfFonts_) font->write(*file_);

  std::string d = "<</ProcSet[/PDF/Text/ImageB/ImageC]/Font<<";
  for (auto& font : pdfFonts_) {
    d += "/" + font->resourceName() + " ";
    appendInt(d, font->objectId());
    d += " 0 R";
  }
  d += ">>/XObject<<";
  for (auto& [key, image] : images_) {
    d += "/" + image.name + " ";
    appendInt(d, image.id);
    d += " 0 R";
  }
  d += ">>>>";
  file_->writeObject(resourcesId_, d);

  d = "<</Type/Pages/Count ";
  appendInt(d, static_cast<long long>(pageIds_.size()));
  d += "/Kids[";
  for (std::size_t i = 0; i < pageIds_.size(); ++i) {
    if (i) d.push_back(' ');
    appendInt(d, pageIds_[i]);
    d += " 0 R";
  }
  d += "]>>";
  file_->writeObject(pagesId_, d);

  int outlineId = 0;
  if (!bookmarks_.empty()) {
    outlineId = file_->reserve();
    writeOutline(outlineId);
  }
  d = "<</Type/Catalog/Pages ";
  appendInt(d, pagesId_);
  d += " 0 R";
  if (outlineId) {
    d += "/Outlines ";
    appendInt(d, outlineId);
    d += " 0 R/PageMode/UseOutlines";
  }
  d += ">>";
  file_->writeObject(catalogId_, d);

  d = "<</Title";
  pdf::appendTextString(d, title_);
  d += ">>";
  file_->writeObject(infoId_, d);
  file_->finish(catalogId_, infoId_);
}

// Bookmarks nest by level: an entry belongs under the nearest earlier entry
// of a lower level.
void PdfWriter::writeOutline(int outlineId) {
  const int n = static_cast<int>(bookmarks_.size());
  std::vector<int> ids(n), parent(n, -1), first(n, -1), last(n, -1), prev(n, -1), next(n, -1), count(n, 0);
  for (int i = 0; i < n; ++i) ids[i] = file_->reserve();
  int rootFirst = -1, rootLast = -1;
  std::vector<int> stack;  // open entries by level
  for (int i = 0; i < n; ++i) {
    while (!stack.empty() && bookmarks_[stack.back()].level >= bookmarks_[i].level) stack.pop_back();
    int p = stack.empty() ? -1 : stack.back();
    parent[i] = p;
    int& lastChild = p < 0 ? rootLast : last[p];
    int& firstChild = p < 0 ? rootFirst : first[p];
    if (lastChild >= 0) {
      next[lastChild] = i;
      prev[i] = lastChild;
    } else {
      firstChild = i;
    }
    lastChild = i;
    stack.push_back(i);
  }
  // Every entry is open, so its count is all of its descendants. A parent
  // comes before its children: adding each entry's total to its parent from
  // the last entry back counts them all in one pass, however deep the nesting.
  for (int i = n - 1; i >= 0; --i)
    if (parent[i] >= 0) count[parent[i]] += 1 + count[i];
  const int rootCount = n;
  auto ref = [&](std::string& s, const char* key, int index) {
    if (index < 0) return;
    s += key;
    appendInt(s, ids[index]);
    s += " 0 R";
  };
  for (int i = 0; i < n; ++i) {
    std::string d = "<</Title";
    pdf::appendTextString(d, bookmarks_[i].title);
    d += "/Parent ";
    appendInt(d, parent[i] < 0 ? outlineId : ids[parent[i]]);
    d += " 0 R";
    ref(d, "/Prev ", prev[i]);
    ref(d, "/Next ", next[i]);
    ref(d, "/First ", first[i]);
    ref(d, "/Last ", last[i]);
    if (count[i]) {
      d += "/Count ";
      appendInt(d, count[i]);
    }
    d += "/Dest[";
    appendInt(d, bookmarks_[i].pageId);
    d += " 0 R/XYZ 0 ";
    appendNumber(d, bookmarks_[i].yPt);
    d += " 0]>>";
    file_->writeObject(ids[i], d);
  }
  std::string d = "<</Type/Outlines";
  ref(d, "/First ", rootFirst);
  ref(d, "/Last ", rootLast);
  d += "/Count ";
  appendInt(d, rootCount);
  d += ">>";
  file_->writeObject(outlineId, d);
}

}  // namespace report
