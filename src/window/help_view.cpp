/*
 * Sends pictures on to the presenter, by way of the help copy while a help screen is set.
 */
#include "window/help_view.h"

namespace host {

void HelpView::Open(HelpScreen screen, const Picture& picture) {
  screen_ = screen;
  Show(picture, kAllRows);
}

void HelpView::Close(const Picture& picture) {
  screen_.reset();
  presenter_.Show(picture, kAllRows);
}

void HelpView::Show(const Picture& picture, RowMask rows) {
  if (!screen_) {
    presenter_.Show(picture, rows);
    return;
  }
  with_help_ = picture;
  DrawHelpOverlay(*screen_, with_help_);
  // The whole copy was drawn anew, so the caller's row mask does not apply.
  presenter_.Show(with_help_, kAllRows);
}

}  // namespace host
