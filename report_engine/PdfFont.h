#pragma once
// A font of a PDF document: texts are written as two-byte glyph ids
// (Identity-H), the glyphs used are recorded, and at the end a subset of
// the font file with only those glyphs is embedded together with their
// widths and a map back to Unicode, so that text can be extracted.
#include <cstdint>
#include <string>
#include <vector>

#include <QStringView>

#include "report_engine/FontFace.h"
#include "report_engine/PdfFile.h"

namespace report::pdf {

class PdfFont {
 public:
  PdfFont(const FontFace& face, int objectId, int number);

  int objectId() const { return objectId_; }
  // The resource name, "F1", "F2", ...
  const std::string& resourceName() const { return name_; }
  const FontFace& face() const { return face_; }

  // Appends a glyph of the face (two bytes of a literal string) drawn for
  // the code point, recording both.
  void appendGlyph(std::string& out, std::uint16_t glyph, char32_t codePoint) {
    if (!used_[glyph]) {
      used_[glyph] = 1;
      unicode_[glyph] = isControlCharacter(codePoint) ? U' ' : codePoint;
    }
    for (char b : {static_cast<char>(glyph >> 8), static_cast<char>(glyph & 0xFF)}) {
      if (b == '(' || b == ')' || b == '\\') {
        out.push_back('\\');
        out.push_back(b);
      } else if (b == '\r') {
        out.push_back('\\');
        out.push_back('r');
      } else {
        out.push_back(b);
      }
    }
  }
  // Writes the font's objects (the subset font file among them).
  void write(PdfFile& file);

 private:
  const FontFace& face_;
  int objectId_;
  std::string name_;
  std::vector<std::uint8_t> used_;       // by glyph id
  std::vector<char32_t> unicode_;        // first code point drawn with each glyph
};

}  // namespace report::pdf
