#pragma once
// The font files that draw a generation's texts, found through the system's
// font configuration ("Arial" resolves to a metric-compatible family) and
// loaded once per set.
#include <QString>
#include <memory>
#include <vector>

#include "report_engine/FontFace.h"
#include "report_engine/FontSpec.h"

namespace report {

class FontSet {
 public:
  FontSet();
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // The face for a family and style; platform::Error when no TrueType font
  // can be found.
  FontFace& face(const QString& family, bool bold, bool italic);
  FontFace& face(const FontSpec& font) { return face(font.family, font.bold, font.italic); }

  // Width of a text set in a font, in micrometres.
  double textWidthMicro(const FontSpec& font, QStringView text);
  // Distance from the top of a line of the font to its baseline, micrometres.
  double ascentMicro(const FontSpec& font);

 private:
  struct Entry {
    QString family;
    bool bold;
    bool italic;
    FontFace* face;
  };
  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<FontFace>> faces_;
  const Entry* last_ = nullptr;
};

}  // namespace report
