#pragma once
// Lengths of the page model. Positions are whole micrometres, so that what a
// page draws is exact integers that survive the archive unchanged and compare
// equal in tests; definitions are written in millimetres.
#include <cmath>
#include <cstdint>

namespace report {

using Micro = std::int32_t;

inline Micro fromMm(double mm) { return static_cast<Micro>(std::lround(mm * 1000.0)); }
constexpr double toMm(Micro um) { return um / 1000.0; }
// PostScript points (1/72 inch).
constexpr double toPoints(Micro um) { return um * (72.0 / 25400.0); }
inline Micro fromPoints(double pt) { return static_cast<Micro>(std::lround(pt * 25400.0 / 72.0)); }

// A component's box in millimetres from its band's top left corner.
struct RectMm {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

}  // namespace report
