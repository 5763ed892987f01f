/*
 * Collects the glyphs a document draws in one face and writes the PDF objects that embed them.
 * While pages are encoded, character ids and their code points are marked in used_ and unicode_,
 * and characters the face lacks get ids from missingId(). write() then reads these records to
 * subset the font and to write its widths, glyph map and Unicode map. It must therefore run after
 * the last glyph is appended and before the file is finished.
 */
#include "report_engine/PdfFont.h"

#include <algorithm>
#include <cmath>
#include <hb-subset.h>
#include <hb.h>

#include "platform/Errors.h"

namespace report::pdf {
namespace {

void appendHex4(std::string& out, unsigned v) {
  static const char hex[] = "0123456789ABCDEF";
  out.push_back(hex[(v >> 12) & 15]);
  out.push_back(hex[(v >> 8) & 15]);
  out.push_back(hex[(v >> 4) & 15]);
  out.push_back(hex[v & 15]);
}

void appendUtf16Hex(std::string& out, char32_t c) {
  // Split into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
  if (c >= 0x10000) {
    c -= 0x10000;
    appendHex4(out, 0xD800 + (c >> 10));
    appendHex4(out, 0xDC00 + (c & 0x3FF));
  } else {
    appendHex4(out, c);
  }
}

// PDF glyph measures are in thousandths of the font size: 1229 units in a face of 2048 per em give
// 600.
int thousandths(int fontUnits, int upem) { return static_cast<int>(std::lround(fontUnits * 1000.0 / upem)); }

}  // namespace

// The two tables have a slot for every two-byte id, so any id can index them without a check.
PdfFont::PdfFont(const FontFace& face, int objectId, int number)
    : face_(face),
      objectId_(objectId),
      name_("F" + std::to_string(number)),
      used_(65536, 0),
      unicode_(65536, 0),
      glyphCount_(hb_face_get_glyph_count(face.hbFace())) {}

std::uint16_t PdfFont::missingId(char32_t codePoint) {
  if (const auto it = missing_.find(codePoint); it != missing_.end()) return it->second;
  // Ids follow the face's glyphs without gaps: with 3000 glyphs, the first missing character gets
  // 3000 and the next 3001. Past 0xFFFF the character is not recorded and shares id 0.
  const std::size_t id = glyphCount_ + missing_.size();
  if (id > 0xFFFF) return 0;
  missing_.emplace(codePoint, static_cast<std::uint16_t>(id));
  return static_cast<std::uint16_t>(id);
}

void PdfFont::write(PdfFile& file) {
  const int upem = face_.unitsPerEm();
  // The glyphs to embed, and the character ids written (the glyphs' own and
  // those of missing characters, whose glyph is 0).
  std::vector<std::uint16_t> glyphs, ids;
  for (unsigned id = 0; id < used_.size(); ++id) {
    // Glyph 0 is taken even if unused, since missing characters are drawn with it. Ids from
    // glyphCount_ up have no glyph of their own and go into ids alone. Both lists come out
    // ascending, which the width runs below rely on.
    if (id < glyphCount_ && (used_[id] || id == 0)) glyphs.push_back(static_cast<std::uint16_t>(id));
    if (used_[id] || id == 0) ids.push_back(static_cast<std::uint16_t>(id));
  }
  auto glyphOf = [&](std::uint16_t id) -> std::uint16_t { return id < glyphCount_ ? id : 0; };

  // The subset keeps glyph ids, so the ids written in the pages stay valid.
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (!input) throw platform::Error(QStringLiteral("Cannot subset the font %1").arg(face_.path()));
  hb_set_t* set = hb_subset_input_glyph_set(input);
  for (std::uint16_t g : glyphs) hb_set_add(set, g);
  // The missing-glyph box keeps its outline: without it, what the face
  // lacks would be drawn as nothing.
  hb_subset_input_set_flags(input,
                            HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
  hb_face_t* subset = hb_subset_or_fail(face_.hbFace(), input);
  // Released before the result is tested, so the failure path frees it too.
  hb_subset_input_destroy(input);
  if (!subset) throw platform::Error(QStringLiteral("Cannot subset the font %1").arg(face_.path()));
  hb_blob_t* blob = hb_face_reference_blob(subset);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  // Copied because the data belongs to the blob, which is released next.
  std::string fontData(data, length);
  hb_blob_destroy(blob);
  hb_face_destroy(subset);

  // A subset tag from the glyphs used.
  std::uint32_t hash = 2166136261u;
  for (std::uint16_t g : glyphs) hash = (hash ^ g) * 16777619u;
  std::string baseName;
  for (int i = 0; i < 6; ++i) {
    baseName.push_back(static_cast<char>('A' + hash % 26));
    hash /= 26;
  }
  baseName += "+" + face_.postScriptName().toStdString();

  // Numbers are reserved up front because the objects refer to one another before they are
  // written. The font's own number, objectId_, came from the caller, so that it could be known
  // before this point.
  const int cidFont = file.reserve();
  const int descriptor = file.reserve();
  const int fontFile = file.reserve();
  const int toUnicode = file.reserve();
  // 0 means no map is needed: with no missing characters, every id is its glyph's id and the
  // predefined Identity map serves.
  const int cidToGid = missing_.empty() ? 0 : file.reserve();

  std::string d;
  d = "<</Type/Font/Subtype/Type0/BaseFont/" + baseName + "/Encoding/Identity-H/DescendantFonts[";
  appendInt(d, cidFont);
  d += " 0 R]/ToUnicode ";
  appendInt(d, toUnicode);
  d += " 0 R>>";
  file.writeObject(objectId_, d);

  d = "<</Type/Font/Subtype/CIDFontType2/BaseFont/" + baseName +
      "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor ";
  appendInt(d, descriptor);
  if (cidToGid) {
    d += " 0 R/CIDToGIDMap ";
    appendInt(d, cidToGid);
    d += " 0 R/DW ";
  } else {
    d += " 0 R/CIDToGIDMap/Identity/DW ";
  }
  appendInt(d, thousandths(face_.glyphAdvance(0), upem));
  d += "/W[";
  for (std::size_t i = 0; i < ids.size();) {
    std::size_t j = i;
    appendInt(d, ids[i]);
    d += "[";
    // Extends a run while the ids are consecutive, as one start id serves the whole run: ids 0,
    // 36, 37, 40 give 0[w]36[w w]40[w]. The first id matches itself, so each run takes at least
    // one and the outer loop moves on. Missing characters take the width of glyph 0.
    while (j < ids.size() && ids[j] == ids[i] + (j - i)) {
      if (j > i) d.push_back(' ');
      appendInt(d, thousandths(face_.glyphAdvance(glyphOf(ids[j])), upem));
      ++j;
    }
    d += "]";
    i = j;
  }
  d += "]>>";
  file.writeObject(cidFont, d);
  if (cidToGid) {
    // Two bytes per character id: the face's glyphs map to themselves, the
    // missing characters to glyph 0.
    std::string map(2 * (glyphCount_ + missing_.size()), '\0');
    // High byte first. The loop stops at the face's glyphs; the zeros already in the rest of the
    // map send the missing characters to glyph 0.
    for (unsigned id = 0; id < glyphCount_; ++id) {
      map[2 * id] = static_cast<char>(id >> 8);
      map[2 * id + 1] = static_cast<char>(id & 0xFF);
    }
    file.writeStream(cidToGid, {}, map);
  }

  // The bits add up: an upright proportional face gives 32, a slanted one 96, a fixed-pitch
  // upright one 33.
  int flags = 32 | (face_.italicAngle() != 0 ? 64 : 0) | (face_.fixedPitch() ? 1 : 0);
  d = "<</Type/FontDescriptor/FontName/" + baseName + "/Flags ";
  appendInt(d, flags);
  d += "/FontBBox[";
  for (int i = 0; i < 4; ++i) {
    if (i) d.push_back(' ');
    appendInt(d, thousandths(face_.bbox(i), upem));
  }
  d += "]/ItalicAngle ";
  appendNumber(d, face_.italicAngle());
  d += "/Ascent ";
  appendInt(d, thousandths(face_.ascender(), upem));
  d += "/Descent ";
  appendInt(d, thousandths(face_.descender(), upem));
  d += "/CapHeight ";
  appendInt(d, thousandths(face_.capHeight(), upem));
  d += "/StemV 80/FontFile2 ";
  appendInt(d, fontFile);
  d += " 0 R>>";
  file.writeObject(descriptor, d);

  // The size of the font before deflating; putStream() adds the stored length separately.
  d = "/Length1 ";
  appendInt(d, static_cast<long long>(fontData.size()));
  file.writeStream(fontFile, d, fontData);

  std::string cmap =
      "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
      "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
  // Leaves out ids with no code point recorded, such as id 0 when it is listed only for its glyph.
  std::vector<std::uint16_t> mapped;
  for (std::uint16_t id : ids)
    if (unicode_[id]) mapped.push_back(id);
  // A CMap block may hold at most 100 entries, and its count stands before them: 250 ids give
  // blocks of 100, 100 and 50.
  for (std::size_t i = 0; i < mapped.size(); i += 100) {
    std::size_t n = std::min<std::size_t>(100, mapped.size() - i);
    appendInt(cmap, static_cast<long long>(n));
    cmap += " beginbfchar\n";
    for (std::size_t k = i; k < i + n; ++k) {
      cmap.push_back('<');
      appendHex4(cmap, mapped[k]);
      cmap += "><";
      appendUtf16Hex(cmap, unicode_[mapped[k]]);
      cmap += ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
  file.writeStream(toUnicode, {}, cmap);
}

}  // namespace report::pdf
