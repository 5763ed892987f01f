/*
 * Maps a family and style to a loaded font face. face() tries the last answer, then the entries
 * made so far, and only then load, which asks the discovery function for a file and lets open load
 * it or reuse a face already loaded from it. Faces belong to the set and sit behind unique_ptr, so
 * references handed out stay valid as the set grows, but not beyond its life.
 */
#include "report_engine/FontSet.h"

#include <fontconfig/fontconfig.h>

#include "platform/Errors.h"

namespace report {

// Asks the font configuration for the best TrueType file of a family.
FontFile systemFontFile(const QString& family, bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  QByteArray name = family.toUtf8();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must come before the match: they apply the configured aliases and fill in
  // unset properties.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // This is the nearest font, not always the family or format asked for, so load still tests the
  // file.
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FontFile match;
  if (found) {
    FcChar8* file = nullptr;
    int index = 0;
    // The string belongs to found, so it is copied before found is destroyed.
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch)
      match.path = QString::fromUtf8(reinterpret_cast<const char*>(file));
    if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) match.index = index;
    FcPatternDestroy(found);
  }
  FcPatternDestroy(pattern);
  return match;
}

namespace {

constexpr const char* kFallbackFamilies[] = {"Liberation Sans", "DejaVu Sans"};
constexpr const char* kMissingGlyphFamily = "DejaVu Sans";

QString styleName(bool bold, bool italic) {
  if (bold && italic) return QStringLiteral("bold italic");
  if (bold) return QStringLiteral("bold");
  if (italic) return QStringLiteral("italic");
  return QStringLiteral("regular");
}

}  // namespace

FontSet::FontSet(FontDiscovery discovery) : discovery_(std::move(discovery)) {}
FontSet::~FontSet() = default;

FontFace& FontSet::face(const QString& family, bool bold, bool italic) {
  if (last_ && last_->bold == bold && last_->italic == italic && last_->family == family) return *last_->face;
  for (const Entry& e : entries_) {
    if (e.bold == bold && e.italic == italic && e.family.compare(family, Qt::CaseInsensitive) == 0) {
      last_ = &e;
      return *e.face;
    }
  }
  FontFace& face = load(family, bold, italic);
  // Stored under the name asked for even if a substitute was loaded, so the search and its warning
  // are not repeated.
  entries_.push_back({family, bold, italic, &face});
  // push_back may have moved the entries last_ points into; the next call for this font sets it
  // again.
  last_ = nullptr;
  return face;
}

FontFace& FontSet::load(const QString& family, bool bold, bool italic) {
  const FontFile found = discovery_(family, bold, italic);
  if (FontFace* face = open(found, bold, italic)) return *face;
  for (const char* fallback : kFallbackFamilies) {
    if (FontFace* face = open(discovery_(QString::fromLatin1(fallback), bold, italic), bold, italic)) {
      qWarning("Font %s (%s): %s is not a TrueType font file; using %s instead", qPrintable(family),
               qPrintable(styleName(bold, italic)), found.path.isEmpty() ? "no file found" : qPrintable(found.path),
               qPrintable(face->path()));
      return *face;
    }
  }
  throw platform::Error(QStringLiteral("No TrueType font found for %1").arg(family));
}

// The face of a file, loaded once; nullptr when the file is not TrueType.
FontFace* FontSet::open(const FontFile& file, bool bold, bool italic) {
  if (file.path.isEmpty()) return nullptr;
  // Families that resolve to the same file share a face, which keeps the fallback style of its
  // first opening.
  for (const auto& f : faces_)
    if (f->path() == file.path && f->index() == file.index) return f.get();
  try {
    faces_.push_back(std::make_unique<FontFace>(file.path, file.index));
  } catch (const platform::Error&) {
    return nullptr;
  }
  faces_.back()->setFallback([this, bold, italic] { return fallbackFace(bold, italic); });
  return faces_.back().get();
}

const FontFace* FontSet::fallbackFace(bool bold, bool italic) {
  try {
    // For the fallback family's own face this can return that same face, which lookUp then
    // discards.
    return &face(QString::fromLatin1(kMissingGlyphFamily), bold, italic);
  } catch (const platform::Error&) {
    return nullptr;
  }
}

}  // namespace report
