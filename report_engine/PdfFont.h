#pragma once
// A font of a PDF document: texts are written as two-byte character ids
// (Identity-H), the glyphs used are recorded, and at the end a subset of
// the font file with only those glyphs is embedded together with their
// widths and a map back to Unicode, so that text can be extracted.
//
// A character's id is its glyph's id, except for characters the face lacks,
// which are all drawn with its missing-glyph box (glyph 0): each of those
// gets an id of its own past the face's glyphs, mapped to glyph 0, so that
// the text reads back as the characters it was and not as the first of them.
#include <cstdint>
#include <string>
#include <unordered_map>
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
    const std::uint16_t id = glyph == 0 ? missingId(codePoint) : glyph;
    if (!used_[id]) {
      used_[id] = 1;
      unicode_[id] = isControlCharacter(codePoint) ? U' ' : codePoint;
    }
    for (char b : {static_cast<char>(id >> 8), static_cast<char>(id & 0xFF)}) {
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
  // The id of a character the face lacks (0 once the ids run out).
  std::uint16_t missingId(char32_t codePoint);

  const FontFace& face_;
  int objectId_;
  std::string name_;
  std::vector<std::uint8_t> used_;       // by character id
  std::vector<char32_t> unicode_;        // first code point drawn with each character id
  unsigned glyphCount_;                  // the face's glyphs: the ids below are glyph ids
  std::unordered_map<char32_t, std::uint16_t> missing_;  // ids of the characters the face lacks
};

}  // namespace report::pdf
