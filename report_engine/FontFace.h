#pragma once
// One TrueType font file: glyphs and advances of code points (cached), the
// metrics a PDF font descriptor needs, and the HarfBuzz face used to embed
// a subset of it. Text is laid out one glyph per code point, without
// kerning or ligatures, the same way on every device.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct hb_face_t;
struct hb_font_t;
struct hb_blob_t;

namespace report {

class FontFace {
 public:
  struct Glyph {
    std::uint16_t id = 0;       // 0 = the font has no glyph for the code point
    std::uint16_t advance = 0;  // font units
  };

  // Loads a TrueType file (glyf outlines); throws platform::Error otherwise.
  FontFace(const QString& path, int index);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const QString& path() const { return path_; }
  const QByteArray& data() const { return data_; }
  hb_face_t* hbFace() const { return face_; }
  QString postScriptName() const { return psName_; }

  int unitsPerEm() const { return upem_; }
  int ascender() const { return ascender_; }    // font units, positive
  int descender() const { return descender_; }  // font units, negative
  int capHeight() const { return capHeight_; }
  int bbox(int i) const { return bbox_[i]; }    // xMin, yMin, xMax, yMax
  double italicAngle() const { return italicAngle_; }
  bool fixedPitch() const { return fixedPitch_; }

  Glyph glyph(char32_t codePoint) const;
  std::uint16_t glyphAdvance(std::uint16_t glyphId) const;
  // Sum of the advances of a text, in font units.
  std::int64_t advanceSum(QStringView text) const;

 private:
  Glyph lookUp(char32_t codePoint) const;

  QString path_;
  QByteArray data_;
  hb_blob_t* blob_ = nullptr;
  hb_face_t* face_ = nullptr;
  hb_font_t* font_ = nullptr;
  QString psName_;
  int upem_ = 1000;
  int ascender_ = 0;
  int descender_ = 0;
  int capHeight_ = 0;
  int bbox_[4] = {0, 0, 0, 0};
  double italicAngle_ = 0;
  bool fixedPitch_ = false;
  // Glyph id << 16 | advance, per BMP code point; ~0u until looked up.
  mutable std::vector<std::uint32_t> bmp_;
  mutable std::unordered_map<char32_t, Glyph> astral_;
};

// Iterates the code points of UTF-16 text; a lone surrogate reads as U+FFFD.
template <class F>
inline void forEachCodePoint(QStringView text, F&& f) {
  const char16_t* p = text.utf16();
  const char16_t* end = p + text.size();
  while (p < end) {
    char32_t c = *p++;
    if (c >= 0xD800 && c < 0xDC00) {
      if (p < end && *p >= 0xDC00 && *p < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
      } else {
        c = 0xFFFD;
      }
    } else if (c >= 0xDC00 && c < 0xE000) {
      c = 0xFFFD;
    }
    f(c);
  }
}

}  // namespace report
