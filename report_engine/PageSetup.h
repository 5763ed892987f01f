#pragma once
// Paper, orientation, margins and printer of a report.
#include <QString>
#include <vector>

namespace report {

enum class Orientation { Portrait, Landscape };

struct PageSetup {
  // Paper size in portrait, millimetres.
  double paperWidthMm = 210;
  double paperHeightMm = 297;
  Orientation orientation = Orientation::Portrait;
  double marginLeftMm = 6.35;
  double marginTopMm = 6.35;
  double marginRightMm = 6.35;
  double marginBottomMm = 6.35;
  // "Default": the system's default printer.
  QString printerName = QStringLiteral("Default");
  bool duplex = false;

  double pageWidthMm() const { return orientation == Orientation::Landscape ? paperHeightMm : paperWidthMm; }
  double pageHeightMm() const { return orientation == Orientation::Landscape ? paperWidthMm : paperHeightMm; }
  double printableWidthMm() const { return pageWidthMm() - marginLeftMm - marginRightMm; }
};

// Detail columns: rows fill them left to right, then the next line. Left
// positions are millimetres from the page's left edge; none given = the
// left margin, columns side by side.
struct Columns {
  int count = 1;
  double widthMm = 0;
  std::vector<double> leftsMm;
};

}  // namespace report
