/*
 * Turns a page into a compact run of bytes and back, and deflates such runs. encodePage() writes
 * the page's measures, the fonts, the picture keys, the items and the outline; decodePage() and
 * forEachText() read in that same order, so a change to the layout concerns all three. Fonts and
 * pictures come before the items because an item names them by index, which the readers check
 * against the table's length. Writing goes through a Cursor, reading through a Reader, and a value
 * that fails a check ends in damaged().
 */
#include "report_engine/PageCodec.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Errors.h"

namespace report::codec {

void damaged() { throw platform::Error(QStringLiteral("The archive is damaged")); }

// Values are written into room made ahead in the output, so that each byte
// is a plain store rather than an append that checks the string's capacity
// (a page has hundreds of items, each a dozen values).
namespace {

// The most bytes of a varint, and of a text of n UTF-16 units in UTF-8
// (three for one unit, four for a surrogate pair) with its length.
constexpr std::size_t kVarintBytes = 10;
constexpr std::size_t textBytes(std::size_t n) { return kVarintBytes + 3 * n; }
// An item but its text: kind, alignment, style, box, text width, pens,
// colours.
constexpr std::size_t kItemBytes = 2 + 8 * kVarintBytes + 2 * 4;

// Appends to a string through a raw pointer. The string's size runs ahead of at_, the end of the
// real content, until the destructor cuts it back, so nothing else may read or append to the
// string meanwhile. room() can move the storage, which makes earlier pointers invalid; done() must
// come before the next room(), or the bytes written since are overwritten.
class Cursor {
 public:
  explicit Cursor(std::string& out) : out_(out), at_(out.size()) {}
  ~Cursor() { out_.resize(at_); }
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  // Where to write at most `bytes` more; done() takes the end of what was written.
  char* room(std::size_t bytes) {
    // The string's capacity grows geometrically; its size only as needed,
    // as what resize() exposes is zeroed.
    if (out_.size() - at_ < bytes) out_.resize(at_ + std::max<std::size_t>(bytes, 4096));
    return out_.data() + at_;
  }
  void done(char* end) { at_ = static_cast<std::size_t>(end - out_.data()); }

 private:
  std::string& out_;
  std::size_t at_;
};

// Seven bits a byte, lowest first, with the top bit set on each byte but the last: 300 becomes
// 0xAC 0x02. Like the other writers here it returns the place after its last byte, so that calls
// chain through p.
char* varint(char* p, std::uint64_t v) {
  while (v >= 0x80) {
    *p++ = static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  *p++ = static_cast<char>(v);
  return p;
}

// Interleaves the signs so that small negative numbers stay short: 0, -1, 1, -2 become 0, 1, 2, 3.
// For a negative v, v >> 63 is all ones and flips the doubled value, so -3 gives 5.
char* zigzag(char* p, std::int64_t v) {
  return varint(p, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

// Lowest byte first, whatever the machine's own order. Colours are written this way: with a high
// alpha in the top byte, a varint would need five bytes.
char* u32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) *p++ = static_cast<char>((v >> (8 * i)) & 0xFF);
  return p;
}

// UTF-8 with its length in bytes in front; textBytes(s.size()) of room.
char* text(char* p, QStringView s) {
  // The length goes in front, so a first pass adds up the bytes: U+0061, U+00E9 and U+20AC make 1
  // + 2 + 3 = 6.
  std::size_t bytes = 0;
  bool surrogates = false;
  for (QChar c : s) {
    const char16_t u = c.unicode();
    bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
    surrogates = surrogates || QChar::isSurrogate(u);
  }
  // Each half of a pair was counted as 3 bytes, though a pair takes 4 in all, so the length must
  // come from the converted text instead of `bytes`.
  if (surrogates) {  // rare: Qt's conversion pairs them (and replaces a lone one)
    const QByteArray utf8 = s.toUtf8();
    p = varint(p, static_cast<std::uint64_t>(utf8.size()));
    std::memcpy(p, utf8.constData(), static_cast<std::size_t>(utf8.size()));
    return p + utf8.size();
  }
  p = varint(p, bytes);
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
      *p++ = static_cast<char>(u);
    } else if (u < 0x800) {
      *p++ = static_cast<char>(0xC0 | (u >> 6));
      *p++ = static_cast<char>(0x80 | (u & 0x3F));
    } else {
      *p++ = static_cast<char>(0xE0 | (u >> 12));
      *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return p;
}

// An item's box, in the order x, y, w, h.
char* box(char* p, const Item& i) {
  for (Micro v : {i.x, i.y, i.w, i.h}) p = zigzag(p, v);
  return p;
}

}  // namespace

void putVarint(std::string& out, std::uint64_t v) {
  char bytes[kVarintBytes];
  out.append(bytes, static_cast<std::size_t>(varint(bytes, v) - bytes));
}

void putSigned(std::string& out, std::int64_t v) {
  char bytes[kVarintBytes];
  out.append(bytes, static_cast<std::size_t>(zigzag(bytes, v) - bytes));
}

void putString(std::string& out, QStringView s) {
  Cursor cursor(out);
  cursor.done(text(cursor.room(textBytes(static_cast<std::size_t>(s.size()))), s));
}

void putString(std::string& out, const QString& s) { putString(out, QStringView(s)); }

// Ten bytes cover 64 bits (shifts 0 to 63); a tenth that still has its top bit set is damage. 0xAC
// 0x02 reads as 44 + (2 << 7) = 300.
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

void Reader::skipVarint() {
  for (int n = 0; n < 10; ++n) {
    if (pos_ >= data_.size()) damaged();
    if (!(static_cast<std::uint8_t>(data_[pos_++]) & 0x80)) return;
  }
  damaged();
}

// Undoes zigzag(): for an odd v the right-hand side is all ones and flips the halved value, so 5
// gives 2 flipped, which is -3. For an even v it is 0 and changes nothing.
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
  // Compared with what is left, not as pos_ + n, which a huge n could wrap around. pos_ never
  // passes the end, so the difference cannot wrap either.
  if (n > data_.size() - pos_) damaged();
  QString s = QString::fromUtf8(data_.data() + pos_, static_cast<qsizetype>(n));
  pos_ += n;
  return s;
}

int Reader::count(int max) {
  std::uint64_t n = varint();
  // Compared while still 64 bits wide: after the cast to int a huge value could pass as a small or
  // negative one.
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

// The range is checked before narrowing to Micro. With the default limits x + w - textWidth is at
// most 3 * 536,870,912 = 1,610,612,736, which fits a signed 32-bit integer.
static Micro micro(Reader& r, std::int64_t min = -kMaxMicro, std::int64_t max = kMaxMicro) {
  std::int64_t v = r.signedVarint();
  if (v < min || v > max) damaged();
  return static_cast<Micro>(v);
}

static void readBox(Reader& r, Item& i) {
  for (Micro* v : {&i.x, &i.y, &i.w, &i.h}) *v = micro(r);
}

// Appends to `out` without clearing it; the page's `drawing` and the pixels of its pictures are
// not written. Each block asks room() for the worst case of what it writes, so a field added to a
// block must be added to that sum too, or the writes may run past the string's end.
void encodePage(const Page& page, std::string& out) {
  Cursor cursor(out);
  char* p = cursor.room(5 * kVarintBytes);
  p = zigzag(p, page.width);
  p = zigzag(p, page.height);
  p = varint(p, static_cast<std::uint64_t>(page.pageNumber));
  p = varint(p, static_cast<std::uint64_t>(page.section));
  p = varint(p, page.fonts.size());
  cursor.done(p);
  for (const FontSpec& f : page.fonts) {
    p = cursor.room(textBytes(static_cast<std::size_t>(f.family.size())) + kVarintBytes + 1 + 4);
    p = text(p, f.family);
    // Sizes keep two decimals: 10.5 points is stored as 1050, and decodePage() divides by 100.
    p = varint(p, static_cast<std::uint64_t>(std::llround(f.sizePt * 100)));
    *p++ = static_cast<char>((f.bold ? 1 : 0) | (f.italic ? 2 : 0));
    p = u32(p, f.color);
    cursor.done(p);
  }
  p = cursor.room((page.images.size() + 2) * kVarintBytes);
  p = varint(p, page.images.size());
  for (const PageImage& i : page.images) p = varint(p, i.key);
  p = varint(p, page.items.size());
  cursor.done(p);
  for (const Item& i : page.items) {
    // At worst an item takes 90 bytes and its text: for 20 units that is 10 + 3 * 20 more, 160 in
    // all.
    p = cursor.room(kItemBytes + (i.kind == ItemKind::Text ? textBytes(i.textLength) : 0));
    *p++ = static_cast<char>(i.kind);
    switch (i.kind) {
      case ItemKind::Text:
        *p++ = static_cast<char>(i.align);
        p = varint(p, i.style);
        p = box(p, i);
        p = zigzag(p, i.textWidth);
        p = text(p, page.textOf(i));
        break;
      case ItemKind::Line:
        p = box(p, i);
        p = varint(p, i.penWidth);
        p = u32(p, i.pen);
        break;
      case ItemKind::Rect:
        p = box(p, i);
        *p++ = static_cast<char>(i.filled ? 1 : 0);
        p = u32(p, i.fill);
        p = varint(p, i.penWidth);
        p = u32(p, i.pen);
        break;
      case ItemKind::Image:
        p = varint(p, i.style);
        p = box(p, i);
        break;
    }
    cursor.done(p);
  }
  p = cursor.room(kVarintBytes);
  p = varint(p, page.outline.size());
  cursor.done(p);
  for (const OutlineEntry& e : page.outline) {
    p = cursor.room(textBytes(static_cast<std::size_t>(e.title.size())) + 2 * kVarintBytes);
    p = text(p, e.title);
    p = varint(p, static_cast<std::uint64_t>(e.level));
    p = zigzag(p, e.y);
    cursor.done(p);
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
  // The count is at most the number of bytes left, which keeps this reservation in proportion to
  // the data even when the count is wrong.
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
        // At most 65535 fonts are accepted, so the index fits the 16 bits of style. PagePainter
        // looks up page.fonts with it and makes no check of its own.
        i.style = static_cast<std::uint16_t>(r.index(fonts));
        readBox(r, i);
        i.textWidth = micro(r);
        QString t = r.string();
        // Texts are laid end to end in page.text: after 5 units, a text of 3 gets start 5 and
        // length 3. These are UTF-16 units, not the bytes stored.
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

// Well-formed UTF-8 into UTF-16, in place of Qt's conversion and the string
// it makes for each text; false for anything else, left to Qt's conversion.
// `out` has room for n units (never more units than bytes); the units
// written are counted in `units`.
static bool decodeUtf8(const unsigned char* s, std::size_t n, char16_t* out, std::size_t& units) {
  char16_t* const start = out;
  char16_t* o = out;
  // Also false past the end, so a sequence cut short there is refused without reading beyond the
  // text.
  auto follows = [&](std::size_t i) { return i < n && (s[i] & 0xC0) == 0x80; };
  for (std::size_t i = 0; i < n;) {
    const unsigned c = s[i];
    if (c < 0x80) {
      *o++ = static_cast<char16_t>(c);
      i += 1;
    } else if (c >= 0xC2 && c < 0xE0 && follows(i + 1)) {
      *o++ = static_cast<char16_t>(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
      i += 2;
    } else if (c >= 0xE0 && c < 0xF0 && follows(i + 1) && follows(i + 2)) {
      const unsigned u = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
      // Refuses three bytes for what fits in fewer, and surrogate halves, which UTF-8 does not
      // allow.
      if (u < 0x800 || (u >= 0xD800 && u < 0xE000)) return false;
      *o++ = static_cast<char16_t>(u);
      i += 3;
    } else if (c >= 0xF0 && c < 0xF5 && follows(i + 1) && follows(i + 2) && follows(i + 3)) {
      const unsigned u =
          ((c & 0x07) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
      // Refuses overlong forms and values past Unicode's last. The rest become a surrogate pair:
      // U+1F600 less 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
      if (u < 0x10000 || u > 0x10FFFF) return false;
      *o++ = static_cast<char16_t>(0xD800 + ((u - 0x10000) >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + ((u - 0x10000) & 0x3FF));
      i += 4;
    } else {
      return false;
    }
  }
  units = static_cast<std::size_t>(o - start);
  return true;
}

// Steps through the layout decodePage() reads, but keeps only the texts. k counts items of every
// kind, so the index passed on is a place in Page::items, not a count of texts. Skipped values get
// no range check: finishing without an error does not mean that decodePage() would accept the
// page.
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
  // Values a search does not read are stepped over, not decoded.
  auto skipBox = [&r] {
    for (int v = 0; v < 4; ++v) r.skipVarint();
  };
  std::vector<char16_t> units;  // a text's, decoded
  for (int k = 0; k < items; ++k) {
    const std::uint8_t kind = r.byte();
    // The cast comes before any check: ItemKind has a fixed underlying type, so it can hold any
    // byte, and unknown kinds end in the default case.
    switch (static_cast<ItemKind>(kind)) {
      case ItemKind::Text: {
        r.byte();
        r.index(fonts);
        skipBox();
        r.skipVarint();
        const std::uint64_t n = r.varint();
        if (n > r.remaining()) damaged();
        const char* bytes = data.data() + r.position();
        // The buffer only grows and is reused for the next text, which is why a view passed to the
        // callback must not be kept.
        if (units.size() < n) units.resize(static_cast<std::size_t>(n));
        std::size_t length = 0;
        if (decodeUtf8(reinterpret_cast<const unsigned char*>(bytes), static_cast<std::size_t>(n), units.data(),
                       length)) {
          text(k, QStringView(units.data(), static_cast<qsizetype>(length)));
        } else {
          text(k, QString::fromUtf8(bytes, static_cast<qsizetype>(n)));
        }
        r.skip(static_cast<std::size_t>(n));
        break;
      }
      case ItemKind::Line:
        skipBox();
        r.skipVarint();
        r.u32();
        break;
      case ItemKind::Rect:
        skipBox();
        r.byte();
        r.u32();
        r.skipVarint();
        r.u32();
        break;
      case ItemKind::Image:
        r.index(images);
        skipBox();
        break;
      default:
        damaged();
    }
  }
}

// `out` is emptied first, so `raw` must not be a view of it. The length in front tells
// decompress() how much to allocate.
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
  // uncompress() fails if the output needs more room than claimed, and sets length to what it
  // wrote, so the comparison catches a stream that yields less.
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &length,
                 reinterpret_cast<const Bytef*>(packed.data() + head), static_cast<uLong>(packed.size() - head)) != Z_OK ||
      length != size)
    damaged();
  return raw;
}

}  // namespace report::codec
