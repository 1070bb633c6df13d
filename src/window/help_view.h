// The key help over the window's picture (SHIFT+F11): while it is open,
// each picture is shown with the help of the screen in use drawn over a
// copy of it (run/help_overlay.h), never into the machine.
#pragma once

#include <optional>

#include "run/help_overlay.h"
#include "run/renderer.h"
#include "run/screen_watch.h"
#include "window/presenter.h"

namespace host {

class HelpView {
 public:
  explicit HelpView(Presenter& presenter) : presenter_(presenter) {}

  bool open() const { return screen_.has_value(); }
  // Opens the help of the screen over the picture.
  void Open(HelpScreen screen, const Picture& picture);
  // Closes it and shows the picture as it is.
  void Close(const Picture& picture);
  // Shows a picture whose given rows changed, with the help over it while
  // that is open.
  void Show(const Picture& picture, RowMask rows);

 private:
  Presenter& presenter_;
  std::optional<HelpScreen> screen_;
  Picture with_help_;  // the picture with the help drawn over it
};

}  // namespace host
