#include "report_engine/FontSet.h"

#include <fontconfig/fontconfig.h>

#include "platform/Errors.h"

namespace report {
namespace {

struct Match {
  QString path;
  int index = 0;
};

// Asks the font configuration for the best TrueType file of a family.
Match findFontFile(const QString& family, bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  QByteArray name = family.toUtf8();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  Match match;
  if (found) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) match.path = QString::fromUtf8(reinterpret_cast<const char*>(file));
    if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) match.index = index;
    FcPatternDestroy(found);
  }
  FcPatternDestroy(pattern);
  if (match.path.isEmpty()) throw platform::Error(QStringLiteral("No font found for %1").arg(family));
  return match;
}

}  // namespace

FontSet::FontSet() = default;
FontSet::~FontSet() = default;

FontFace& FontSet::face(const QString& family, bool bold, bool italic) {
  if (last_ && last_->bold == bold && last_->italic == italic && last_->family == family) return *last_->face;
  for (const Entry& e : entries_) {
    if (e.bold == bold && e.italic == italic && e.family.compare(family, Qt::CaseInsensitive) == 0) {
      last_ = &e;
      return *e.face;
    }
  }
  Match m = findFontFile(family, bold, italic);
  FontFace* face = nullptr;
  for (const auto& f : faces_)
    if (f->path() == m.path) face = f.get();
  if (!face) {
    faces_.push_back(std::make_unique<FontFace>(m.path, m.index));
    face = faces_.back().get();
  }
  entries_.push_back({family, bold, italic, face});
  last_ = nullptr;
  return *face;
}

double FontSet::textWidthMicro(const FontSpec& font, QStringView text) {
  FontFace& f = face(font);
  return static_cast<double>(f.advanceSum(text)) * font.sizePt / f.unitsPerEm() * (25400.0 / 72.0);
}

double FontSet::ascentMicro(const FontSpec& font) {
  FontFace& f = face(font);
  return static_cast<double>(f.ascender()) * font.sizePt / f.unitsPerEm() * (25400.0 / 72.0);
}

}  // namespace report
