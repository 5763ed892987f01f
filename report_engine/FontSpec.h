#pragma once
// The font of a text: family as the definition names it ("Arial"), size in
// points, style and colour.
#include <QRgb>
#include <QString>

namespace report {

struct FontSpec {
  QString family = QStringLiteral("Arial");
  double sizePt = 10;
  bool bold = false;
  bool italic = false;
  QRgb color = 0xff000000;

  friend bool operator==(const FontSpec& a, const FontSpec& b) {
    return a.sizePt == b.sizePt && a.bold == b.bold && a.italic == b.italic && a.color == b.color &&
           a.family == b.family;
  }
};

}  // namespace report
