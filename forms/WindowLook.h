#pragma once
// The look shared by the module's windows: the window font ("MS Sans Serif"
// where it is installed, else a sans face of the same metrics class) and the
// system colours the layouts name.
#include <QColor>
#include <QFont>

namespace forms {

// The window font at a character height in pixels (a layout's font height
// of -11 is 11 pixels, 8 points at 96 pixels per inch).
QFont windowFont(int pixelHeight = 11, bool bold = false);

// Colours of the layouts.
inline QColor clBtnFace() { return QColor(240, 240, 240); }
inline QColor clBtnShadow() { return QColor(160, 160, 160); }
inline QColor clBtnHighlight() { return QColor(255, 255, 255); }
inline QColor clWindow() { return QColor(255, 255, 255); }
inline QColor clNavy() { return QColor(0, 0, 128); }

}  // namespace forms
