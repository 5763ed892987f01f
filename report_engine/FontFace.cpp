#include "report_engine/FontFace.h"

#include <QFile>
#include <hb-ot.h>
#include <hb.h>

#include "platform/Errors.h"

namespace report {
namespace {

std::uint16_t be16(const char* p) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1]));
}

// Reads a table of the face; empty when the font has none.
QByteArray table(hb_face_t* face, const char* tag) {
  hb_blob_t* blob = hb_face_reference_table(face, hb_tag_from_string(tag, 4));
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  QByteArray out(data, static_cast<int>(length));
  hb_blob_destroy(blob);
  return out;
}

}  // namespace

FontFace::FontFace(const QString& path, int index) : path_(path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw platform::Error(QStringLiteral("Cannot read the font file %1").arg(path));
  data_ = file.readAll();
  blob_ = hb_blob_create(data_.constData(), static_cast<unsigned>(data_.size()), HB_MEMORY_MODE_READONLY, nullptr,
                         nullptr);
  face_ = hb_face_create(blob_, static_cast<unsigned>(index));
  if (table(face_, "glyf").isEmpty() || table(face_, "head").size() < 54)
    throw platform::Error(QStringLiteral("The font %1 has no TrueType outlines").arg(path));
  font_ = hb_font_create(face_);
  upem_ = static_cast<int>(hb_face_get_upem(face_));
  hb_font_set_scale(font_, upem_, upem_);

  hb_position_t v = 0;
  if (hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &v)) ascender_ = v;
  if (hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &v)) descender_ = v;
  if (hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_CAP_HEIGHT, &v)) capHeight_ = v;
  if (capHeight_ == 0) capHeight_ = ascender_;

  QByteArray head = table(face_, "head");
  for (int i = 0; i < 4; ++i) bbox_[i] = static_cast<std::int16_t>(be16(head.constData() + 36 + 2 * i));
  QByteArray post = table(face_, "post");
  if (post.size() >= 16) {
    auto fixed = static_cast<std::int32_t>((static_cast<std::uint32_t>(be16(post.constData() + 4)) << 16) |
                                           be16(post.constData() + 6));
    italicAngle_ = fixed / 65536.0;
    fixedPitch_ = be16(post.constData() + 14) != 0 || be16(post.constData() + 12) != 0;
  }
  char name[128];
  unsigned size = sizeof(name);
  if (hb_ot_name_get_utf8(face_, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name) > 0)
    psName_ = QString::fromUtf8(name);
  if (psName_.isEmpty()) psName_ = QStringLiteral("Font");
  psName_.remove(QLatin1Char(' '));
}

FontFace::~FontFace() {
  if (font_) hb_font_destroy(font_);
  if (face_) hb_face_destroy(face_);
  if (blob_) hb_blob_destroy(blob_);
}

FontFace::Glyph FontFace::lookUp(char32_t cp) const {
  hb_codepoint_t gid = 0;
  if (!hb_font_get_nominal_glyph(font_, cp, &gid) || gid > 0xFFFF) gid = 0;
  Glyph g;
  g.id = static_cast<std::uint16_t>(gid);
  g.advance = glyphAdvance(g.id);
  return g;
}

std::uint16_t FontFace::glyphAdvance(std::uint16_t glyphId) const {
  hb_position_t adv = hb_font_get_glyph_h_advance(font_, glyphId);
  return static_cast<std::uint16_t>(adv < 0 ? 0 : adv > 0xFFFF ? 0xFFFF : adv);
}

FontFace::Glyph FontFace::glyph(char32_t cp) const {
  if (cp < 0x10000) {
    if (bmp_.empty()) bmp_.assign(0x10000, ~0u);
    std::uint32_t& slot = bmp_[cp];
    if (slot == ~0u) {
      Glyph g = lookUp(cp);
      slot = (static_cast<std::uint32_t>(g.id) << 16) | g.advance;
    }
    return Glyph{static_cast<std::uint16_t>(slot >> 16), static_cast<std::uint16_t>(slot & 0xFFFF)};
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
