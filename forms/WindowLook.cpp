/*
 * Builds the windows' font from an ordered list of families, sized in pixels.
 */
#include "forms/WindowLook.h"

#include <QStringList>

namespace forms {

QFont windowFont(int pixelHeight, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                    QStringLiteral("DejaVu Sans")});
  // Guides Qt's choice of a substitute when no listed family is installed.
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

}  // namespace forms
