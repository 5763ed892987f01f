#pragma once
// The font files that draw a generation's texts, found through the system's
// font configuration ("Arial" resolves to a metric-compatible family) and
// loaded once per set.
//
// When the file found for a family is not a TrueType file, the set falls
// back to Liberation Sans, then DejaVu Sans, of the same style, and says so
// in the log. Every face draws the code points its file lacks from DejaVu
// Sans of its style (loaded the first time one is missing).
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "report_engine/FontFace.h"
#include "report_engine/FontSpec.h"

namespace report {

// A font file and the index of the face in it.
struct FontFile {
  QString path;
  int index = 0;
};

// Finds the font file for a family and style; an empty path when there is
// none.
using FontDiscovery = std::function<FontFile(const QString& family, bool bold, bool italic)>;

// The system's font configuration.
FontFile systemFontFile(const QString& family, bool bold, bool italic);

class FontSet {
 public:
  explicit FontSet(FontDiscovery discovery = systemFontFile);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // The face for a family and style; platform::Error when no TrueType font
  // can be found.
  FontFace& face(const QString& family, bool bold, bool italic);
  FontFace& face(const FontSpec& font) { return face(font.family, font.bold, font.italic); }

 private:
  struct Entry {
    QString family;
    bool bold;
    bool italic;
    FontFace* face;
  };
  FontFace& load(const QString& family, bool bold, bool italic);
  FontFace* open(const FontFile& file, bool bold, bool italic);
  const FontFace* fallbackFace(bool bold, bool italic);

  FontDiscovery discovery_;
  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<FontFace>> faces_;
  const Entry* last_ = nullptr;
};

}  // namespace report
