#pragma once
// Shows the hourglass for a scope and restores the default cursor on every
// way out of it, an exception included.
#include "platform_ui/UiServices.h"

namespace platform {

class BusyCursor {
 public:
  BusyCursor() { ui().setCursor(CursorShape::Hourglass); }
  ~BusyCursor() { ui().setCursor(CursorShape::Default); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace platform
