#include "report_engine/PageCodec.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "platform/Errors.h"

namespace report::codec {

void damaged() { throw platform::Error(QStringLiteral("The archive is damaged")); }

void putVarint(std::string& out, std::uint64_t v) {
  char bytes[10];
  int n = 0;
  while (v >= 0x80) {
    bytes[n++] = static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  bytes[n++] = static_cast<char>(v);
  out.append(bytes, static_cast<std::size_t>(n));
}

void putSigned(std::string& out, std::int64_t v) {
  putVarint(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

void putString(std::string& out, QStringView s) {
  // Most texts of a report are plain ASCII: written as they are, without a
  // conversion's buffer.
  bool ascii = true;
  for (QChar c : s) ascii = ascii && c.unicode() < 0x80;
  if (ascii) {
    putVarint(out, static_cast<std::uint64_t>(s.size()));
    for (QChar c : s) out.push_back(static_cast<char>(c.unicode()));
    return;
  }
  QByteArray utf8 = s.toUtf8();
  putVarint(out, static_cast<std::uint64_t>(utf8.size()));
  out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

void putString(std::string& out, const QString& s) { putString(out, QStringView(s)); }

static void putU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint64_t Reader::varint() {
  std::uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (pos_ >= data_.size()) damaged();
    auto b = static_cast<std::uint8_t>(data_[pos_++]);
    v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
  damaged();
}

std::int64_t Reader::signedVarint() {
  std::uint64_t v = varint();
  return static_cast<std::int64_t>((v >> 1) ^ (~(v & 1) + 1));
}

std::uint32_t Reader::u32() {
  if (data_.size() - pos_ < 4 || pos_ > data_.size()) damaged();
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(data_[pos_++])) << (8 * i);
  return v;
}

std::uint8_t Reader::byte() {
  if (pos_ >= data_.size()) damaged();
  return static_cast<std::uint8_t>(data_[pos_++]);
}

QString Reader::string() {
  std::uint64_t n = varint();
  if (n > data_.size() - pos_) damaged();
  QString s = QString::fromUtf8(data_.data() + pos_, static_cast<qsizetype>(n));
  pos_ += n;
  return s;
}

int Reader::count(int max) {
  std::uint64_t n = varint();
  if (n > static_cast<std::uint64_t>(max)) damaged();
  return static_cast<int>(n);
}

int Reader::index(int size) {
  std::uint64_t n = varint();
  if (size <= 0 || n >= static_cast<std::uint64_t>(size)) damaged();
  return static_cast<int>(n);
}

// Lengths and positions stay within half a kilometre either way, so that the
// sums painters form from them (x + w, x + w - textWidth) cannot overflow.
constexpr std::int64_t kMaxMicro = 1 << 29;
// A side of a page: more than nothing, at most ten metres.
constexpr std::int64_t kMaxPageSide = 10'000'000;

static Micro micro(Reader& r, std::int64_t min = -kMaxMicro, std::int64_t max = kMaxMicro) {
  std::int64_t v = r.signedVarint();
  if (v < min || v > max) damaged();
  return static_cast<Micro>(v);
}

// An item's box, in the order x, y, w, h.
static void putBox(std::string& out, const Item& i) {
  for (Micro v : {i.x, i.y, i.w, i.h}) putSigned(out, v);
}

static void readBox(Reader& r, Item& i) {
  for (Micro* v : {&i.x, &i.y, &i.w, &i.h}) *v = micro(r);
}

void encodePage(const Page& page, std::string& out) {
  putSigned(out, page.width);
  putSigned(out, page.height);
  putVarint(out, static_cast<std::uint64_t>(page.pageNumber));
  putVarint(out, static_cast<std::uint64_t>(page.section));
  putVarint(out, page.fonts.size());
  for (const FontSpec& f : page.fonts) {
    putString(out, f.family);
    putVarint(out, static_cast<std::uint64_t>(std::llround(f.sizePt * 100)));
    out.push_back(static_cast<char>((f.bold ? 1 : 0) | (f.italic ? 2 : 0)));
    putU32(out, f.color);
  }
  putVarint(out, page.images.size());
  for (const PageImage& i : page.images) putVarint(out, i.key);
  putVarint(out, page.items.size());
  for (const Item& i : page.items) {
    out.push_back(static_cast<char>(i.kind));
    switch (i.kind) {
      case ItemKind::Text:
        out.push_back(static_cast<char>(i.align));
        putVarint(out, i.style);
        putBox(out, i);
        putSigned(out, i.textWidth);
        putString(out, page.textOf(i));
        break;
      case ItemKind::Line:
        putBox(out, i);
        putVarint(out, i.penWidth);
        putU32(out, i.pen);
        break;
      case ItemKind::Rect:
        putBox(out, i);
        out.push_back(static_cast<char>(i.filled ? 1 : 0));
        putU32(out, i.fill);
        putVarint(out, i.penWidth);
        putU32(out, i.pen);
        break;
      case ItemKind::Image:
        putVarint(out, i.style);
        putBox(out, i);
        break;
    }
  }
  putVarint(out, page.outline.size());
  for (const OutlineEntry& e : page.outline) {
    putString(out, e.title);
    putVarint(out, static_cast<std::uint64_t>(e.level));
    putSigned(out, e.y);
  }
}

Page decodePage(std::string_view data, const std::function<QImage(std::uint64_t)>& imageOf) {
  constexpr int kMax = 1 << 24;
  Reader r(data);
  Page page;
  page.width = micro(r, 1, kMaxPageSide);
  page.height = micro(r, 1, kMaxPageSide);
  page.pageNumber = r.count(kMax);
  page.section = r.count(kMax);
  int fonts = r.count(65535);
  for (int k = 0; k < fonts; ++k) {
    FontSpec f;
    f.family = r.string();
    f.sizePt = r.count(kMax) / 100.0;
    std::uint8_t flags = r.byte();
    f.bold = flags & 1;
    f.italic = flags & 2;
    f.color = r.u32();
    page.fonts.push_back(f);
  }
  int images = r.count(65535);
  for (int k = 0; k < images; ++k) {
    std::uint64_t key = r.varint();
    page.images.push_back({key, imageOf(key)});
  }
  // Every item takes at least one byte: a count beyond what is left is damage.
  int items = r.count(static_cast<int>(std::min<std::size_t>(kMax, r.remaining())));
  page.items.reserve(static_cast<std::size_t>(items));
  for (int k = 0; k < items; ++k) {
    Item i;
    std::uint8_t kind = r.byte();
    if (kind > static_cast<std::uint8_t>(ItemKind::Image)) damaged();
    i.kind = static_cast<ItemKind>(kind);
    switch (i.kind) {
      case ItemKind::Text: {
        std::uint8_t align = r.byte();
        if (align > static_cast<std::uint8_t>(Alignment::Center)) damaged();
        i.align = static_cast<Alignment>(align);
        i.style = static_cast<std::uint16_t>(r.index(fonts));
        readBox(r, i);
        i.textWidth = micro(r);
        QString t = r.string();
        i.textStart = static_cast<std::uint32_t>(page.text.size());
        i.textLength = static_cast<std::uint32_t>(t.size());
        page.text += t;
        break;
      }
      case ItemKind::Line:
        readBox(r, i);
        i.penWidth = static_cast<std::uint16_t>(r.count(65535));
        i.pen = r.u32();
        break;
      case ItemKind::Rect:
        readBox(r, i);
        i.filled = r.byte() != 0;
        i.fill = r.u32();
        i.penWidth = static_cast<std::uint16_t>(r.count(65535));
        i.pen = r.u32();
        break;
      case ItemKind::Image:
        i.style = static_cast<std::uint16_t>(r.index(images));
        readBox(r, i);
        break;
    }
    page.items.push_back(i);
  }
  int outline = r.count(kMax);
  for (int k = 0; k < outline; ++k) {
    OutlineEntry e;
    e.title = r.string();
    e.level = r.count(kMax);
    e.y = micro(r);
    page.outline.push_back(e);
  }
  return page;
}

void forEachText(std::string_view data, const std::function<void(int item, QStringView text)>& text) {
  constexpr int kMax = 1 << 24;
  Reader r(data);
  micro(r, 1, kMaxPageSide);
  micro(r, 1, kMaxPageSide);
  r.count(kMax);
  r.count(kMax);
  const int fonts = r.count(65535);
  for (int k = 0; k < fonts; ++k) {
    r.string();
    r.count(kMax);
    r.byte();
    r.u32();
  }
  const int images = r.count(65535);
  for (int k = 0; k < images; ++k) r.varint();
  const int items = r.count(static_cast<int>(std::min<std::size_t>(kMax, r.remaining())));
  Item box;
  QString scratch;
  for (int k = 0; k < items; ++k) {
    const std::uint8_t kind = r.byte();
    switch (static_cast<ItemKind>(kind)) {
      case ItemKind::Text: {
        r.byte();
        r.index(fonts);
        readBox(r, box);
        micro(r);
        const std::uint64_t n = r.varint();
        if (n > r.remaining()) damaged();
        const char* bytes = data.data() + r.position();
        bool ascii = true;
        for (std::uint64_t i = 0; i < n && ascii; ++i) ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
        if (ascii) {
          scratch.resize(static_cast<qsizetype>(n));
          char16_t* o = reinterpret_cast<char16_t*>(scratch.data());
          for (std::uint64_t i = 0; i < n; ++i) o[i] = static_cast<unsigned char>(bytes[i]);
        } else {
          scratch = QString::fromUtf8(bytes, static_cast<qsizetype>(n));
        }
        r.skip(static_cast<std::size_t>(n));
        text(k, scratch);
        break;
      }
      case ItemKind::Line:
        readBox(r, box);
        r.count(65535);
        r.u32();
        break;
      case ItemKind::Rect:
        readBox(r, box);
        r.byte();
        r.u32();
        r.count(65535);
        r.u32();
        break;
      case ItemKind::Image:
        r.index(images);
        readBox(r, box);
        break;
      default:
        damaged();
    }
  }
}

void compress(Deflater& deflater, std::string_view raw, std::string& out) {
  out.clear();
  putVarint(out, raw.size());
  std::string packed;
  deflater.deflate(raw, packed);
  out += packed;
}

std::string decompress(std::string_view packed) {
  Reader r(packed);
  std::uint64_t size = r.varint();
  // Deflate shrinks by 1032:1 at most; a larger claim is damage.
  if (size > (1u << 28) || size > packed.size() * 1032 + 1024) damaged();
  std::string raw(size, '\0');
  uLongf length = static_cast<uLongf>(size);
  std::size_t head = r.position();
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &length,
                 reinterpret_cast<const Bytef*>(packed.data() + head), static_cast<uLong>(packed.size() - head)) != Z_OK ||
      length != size)
    damaged();
  return raw;
}

}  // namespace report::codec
