#pragma once
// One TrueType font file: glyphs and advances of code points (cached), the
// metrics a PDF font descriptor needs, and the HarfBuzz face used to embed
// a subset of it. Text is laid out one glyph per code point, without
// kerning or ligatures, the same way on every device.
//
// A code point the file lacks is drawn from the fallback face, when one is
// set and has it, else with the file's missing-glyph box. Control
// characters (below U+0020, U+007F to U+009F) are drawn as a blank: the
// file's space.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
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
    std::uint16_t id = 0;       // 0 = the missing-glyph box
    std::uint16_t advance = 0;  // font units of this face, below 32768
    bool fallback = false;      // id is a glyph of the fallback face
  };

  // Loads a TrueType file (glyf outlines); throws platform::Error otherwise.
  FontFace(const QString& path, int index);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const QString& path() const { return path_; }
  int index() const { return index_; }
  const QByteArray& data() const { return data_; }
  // The face as a font file of its own (a collection's face copied out).
  QByteArray fileData() const;
  hb_face_t* hbFace() const { return face_; }
  QString postScriptName() const { return psName_; }
  // The family as the file names it, and its style.
  const QString& familyName() const { return family_; }
  bool bold() const { return bold_; }
  bool italic() const { return italic_; }
  // A table of the file ("head", "cmap", ...); empty when it has none.
  QByteArray table(const char* tag) const;

  int unitsPerEm() const { return upem_; }
  int ascender() const { return ascender_; }    // font units, positive
  int descender() const { return descender_; }  // font units, negative
  int capHeight() const { return capHeight_; }
  int bbox(int i) const { return bbox_[i]; }    // xMin, yMin, xMax, yMax
  double italicAngle() const { return italicAngle_; }
  bool fixedPitch() const { return fixedPitch_; }

  // The face that draws what this one lacks, asked for the first time a
  // code point is missing (it may load a file) and kept; it returns nullptr
  // when there is none. Set before the first glyph is looked up.
  void setFallback(std::function<const FontFace*()> resolve);

  // How a code point is drawn.
  Glyph glyph(char32_t codePoint) const {
    if (codePoint < 0x10000 && !bmp_.empty()) {
      const std::uint32_t slot = bmp_[codePoint];
      if (slot != kUnknown) return unpack(slot);
    }
    return glyphSlow(codePoint);
  }
  // The glyph of the file itself, without fallback or control blanks.
  std::uint16_t ownGlyph(char32_t codePoint) const;
  std::uint16_t glyphAdvance(std::uint16_t glyphId) const;
  // Sum of the advances of a text, in font units.
  std::int64_t advanceSum(QStringView text) const;
  // The fallback face, once a glyph was taken from it.
  const FontFace* fallbackFace() const { return fallback_; }

 private:
  Glyph lookUp(char32_t codePoint) const;
  Glyph glyphSlow(char32_t codePoint) const;

  // A looked-up BMP code point: glyph id << 16 | fallback << 15 | advance
  // (advances stay below 32768 font units); no glyph has the id 0xFFFF.
  static constexpr std::uint32_t kUnknown = ~0u;
  static std::uint32_t pack(const Glyph& g) {
    return static_cast<std::uint32_t>(g.id) << 16 | (g.fallback ? 0x8000u : 0u) | (g.advance & 0x7FFFu);
  }
  static Glyph unpack(std::uint32_t slot) {
    return Glyph{static_cast<std::uint16_t>(slot >> 16), static_cast<std::uint16_t>(slot & 0x7FFF),
                 (slot & 0x8000) != 0};
  }

  QString path_;
  int index_ = 0;
  QByteArray data_;
  hb_blob_t* blob_ = nullptr;
  hb_face_t* face_ = nullptr;
  hb_font_t* font_ = nullptr;
  QString psName_;
  QString family_;
  bool bold_ = false;
  bool italic_ = false;
  int upem_ = 1000;
  int ascender_ = 0;
  int descender_ = 0;
  int capHeight_ = 0;
  int bbox_[4] = {0, 0, 0, 0};
  double italicAngle_ = 0;
  bool fixedPitch_ = false;
  std::function<const FontFace*()> resolveFallback_;
  mutable const FontFace* fallback_ = nullptr;
  mutable bool fallbackResolved_ = false;
  // Per BMP code point, kUnknown until looked up.
  mutable std::vector<std::uint32_t> bmp_;
  mutable std::unordered_map<char32_t, Glyph> astral_;
};

// Control characters print as a blank.
inline bool isControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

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
