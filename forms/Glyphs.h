#pragma once
// The pictures on the preview window's buttons, drawn in code at the sizes
// of the window's layout.
#include <QPixmap>

namespace forms {

// Close button: 29 x 20, an open door with an arrow leaving it.
QPixmap exitGlyph();
// Print button: two 16 x 16 cells side by side, a printer and its greyed
// (disabled) form.
QPixmap printGlyph();

enum class PagingGlyph { First, Prior, Next, Last };
// Paging buttons: 16 x 15 arrows (to the first, prior, next, last page).
QPixmap pagingGlyph(PagingGlyph which);

}  // namespace forms
