/*
 * Loads one face of a font file through HarfBuzz and answers how a code point is drawn and how
 * wide it is. The constructor reads the metrics and names once; after that glyph() answers from a
 * cache and on a miss goes through glyphSlow to lookUp, which tries the face's own glyph first and
 * then the fallback face. The lookups are const but fill mutable caches, and setFallback empties
 * these because their entries may rest on the former fallback.
 */
#include "report_engine/FontFace.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <hb-ot.h>
#include <hb.h>

#include "platform/Errors.h"

namespace report {
namespace {

std::uint16_t be16(const char* p) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1]));
}

// Reads a table of the face; empty when the font has none.
QByteArray readTable(hb_face_t* face, const char* tag) {
  hb_blob_t* blob = hb_face_reference_table(face, hb_tag_from_string(tag, 4));
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  QByteArray out(data, static_cast<int>(length));
  hb_blob_destroy(blob);
  return out;
}

}  // namespace

FontFace::FontFace(const QString& path, int index) : path_(path), index_(index) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw platform::Error(QStringLiteral("Cannot read the font file %1").arg(path));
  data_ = file.readAll();
  // The blob points into data_ without copying it, so data_ must stay unchanged for as long as the
  // HarfBuzz objects live.
  blob_ = hb_blob_create(data_.constData(), static_cast<unsigned>(data_.size()), HB_MEMORY_MODE_READONLY, nullptr,
                         nullptr);
  face_ = hb_face_create(blob_, static_cast<unsigned>(index));
  // The length check also covers the reads of head at offsets 36 to 45 below. The handles are
  // released by hand because the destructor does not run after a throw.
  if (readTable(face_, "glyf").isEmpty() || readTable(face_, "head").size() < 54) {
    hb_face_destroy(face_);
    hb_blob_destroy(blob_);
    throw platform::Error(QStringLiteral("The font %1 has no TrueType outlines").arg(path));
  }
  font_ = hb_font_create(face_);
  upem_ = static_cast<int>(hb_face_get_upem(face_));
  // With the scale equal to the units per em, HarfBuzz returns positions in font units.
  hb_font_set_scale(font_, upem_, upem_);

  hb_position_t v = 0;
  if (hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &v)) ascender_ = v;
  if (hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &v)) descender_ = v;
  if (hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_CAP_HEIGHT, &v)) capHeight_ = v;
  if (capHeight_ == 0) capHeight_ = ascender_;

  QByteArray head = readTable(face_, "head");
  for (int i = 0; i < 4; ++i) bbox_[i] = static_cast<std::int16_t>(be16(head.constData() + 36 + 2 * i));
  QByteArray post = readTable(face_, "post");
  if (post.size() >= 16) {
    // A signed 16.16 number: 0xFFF40000 divided by 65536 gives -12.
    auto fixed = static_cast<std::int32_t>((static_cast<std::uint32_t>(be16(post.constData() + 4)) << 16) |
                                           be16(post.constData() + 6));
    italicAngle_ = fixed / 65536.0;
    fixedPitch_ = be16(post.constData() + 14) != 0 || be16(post.constData() + 12) != 0;
  }
  const std::uint16_t macStyle = be16(head.constData() + 44);
  bold_ = macStyle & 1;
  italic_ = macStyle & 2;
  char name[128];
  unsigned size = sizeof(name);
  if (hb_ot_name_get_utf8(face_, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name) > 0)
    psName_ = QString::fromUtf8(name);
  for (hb_ot_name_id_t id : {HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY, HB_OT_NAME_ID_FONT_FAMILY}) {
    // The call overwrites size with the length of the name, so it is set again for each try.
    size = sizeof(name);
    if (family_.isEmpty() && hb_ot_name_get_utf8(face_, id, HB_LANGUAGE_INVALID, &size, name) > 0)
      family_ = QString::fromUtf8(name);
  }
  if (psName_.isEmpty()) psName_ = QStringLiteral("Font");
  psName_.remove(QLatin1Char(' '));
}

FontFace::~FontFace() {
  if (font_) hb_font_destroy(font_);
  if (face_) hb_face_destroy(face_);
  if (blob_) hb_blob_destroy(blob_);
}

QByteArray FontFace::table(const char* tag) const { return readTable(face_, tag); }

QByteArray FontFace::fileData() const {
  if (index_ == 0) return data_;
  hb_face_t* builder = hb_face_builder_create();
  hb_tag_t tags[64];
  unsigned offset = 0, count = 64;
  // A full batch of 64 tags may not be the last: 70 tables take two rounds, of 64 and 6.
  while (count == 64) {
    count = 64;
    hb_face_get_table_tags(face_, offset, &count, tags);
    for (unsigned i = 0; i < count; ++i) {
      hb_blob_t* blob = hb_face_reference_table(face_, tags[i]);
      hb_face_builder_add_table(builder, tags[i], blob);
      hb_blob_destroy(blob);
    }
    offset += count;
  }
  hb_blob_t* blob = hb_face_reference_blob(builder);
  unsigned length = 0;
  const char* bytes = hb_blob_get_data(blob, &length);
  QByteArray out(bytes, static_cast<int>(length));
  hb_blob_destroy(blob);
  hb_face_destroy(builder);
  return out;
}

void FontFace::setFallback(std::function<const FontFace*()> resolve) {
  resolveFallback_ = std::move(resolve);
  fallback_ = nullptr;
  fallbackResolved_ = false;
  bmp_.clear();
  astral_.clear();
}

std::uint16_t FontFace::ownGlyph(char32_t cp) const {
  hb_codepoint_t gid = 0;
  // An id beyond 16 bits cannot be held in Glyph and counts as missing.
  if (!hb_font_get_nominal_glyph(font_, cp, &gid) || gid > 0xFFFF) gid = 0;
  return static_cast<std::uint16_t>(gid);
}

FontFace::Glyph FontFace::lookUp(char32_t cp) const {
  if (isControlCharacter(cp)) cp = U' ';
  Glyph g;
  g.id = ownGlyph(cp);
  if (g.id == 0 && resolveFallback_) {
    if (!fallbackResolved_) {
      // Set before the call, so that the resolver is asked once even when it finds nothing.
      fallbackResolved_ = true;
      fallback_ = resolveFallback_();
      if (fallback_ == this) fallback_ = nullptr;
    }
    // Only the fallback's own glyph is asked for, so faces never chain or loop.
    if (std::uint16_t id = fallback_ ? fallback_->ownGlyph(cp) : 0) {
      // The fallback's advance in this face's units, so that widths add up
      // in one unit along a text.
      double advance = static_cast<double>(fallback_->glyphAdvance(id)) * upem_ / fallback_->unitsPerEm();
      g.id = id;
      // An advance of 1229 in a 2048-unit fallback becomes 600 in a 1000-unit face. The cap at
      // 0x7FFF leaves bit 15 free for the fallback flag in pack.
      g.advance = static_cast<std::uint16_t>(std::clamp(std::lround(advance), 0L, 0x7FFFL));
      g.fallback = true;
      return g;
    }
  }
  g.advance = std::min<std::uint16_t>(glyphAdvance(g.id), 0x7FFF);
  return g;
}

std::uint16_t FontFace::glyphAdvance(std::uint16_t glyphId) const {
  hb_position_t adv = hb_font_get_glyph_h_advance(font_, glyphId);
  return static_cast<std::uint16_t>(adv < 0 ? 0 : adv > 0xFFFF ? 0xFFFF : adv);
}

FontFace::Glyph FontFace::glyphSlow(char32_t cp) const {
  if (cp < 0x10000) {
    // The table of 65536 slots is made at the first BMP lookup; a face used only as a fallback
    // goes without it.
    if (bmp_.empty()) bmp_.assign(0x10000, kUnknown);
    Glyph g = lookUp(cp);
    bmp_[cp] = pack(g);
    return g;
  }
  auto it = astral_.find(cp);
  if (it == astral_.end()) it = astral_.emplace(cp, lookUp(cp)).first;
  return it->second;
}

std::int64_t FontFace::advanceSum(QStringView text) const {
  std::int64_t sum = 0;
  forEachCodePoint(text, [&](char32_t c) { sum += glyph(c).advance; });
  return sum;
}

}  // namespace report
