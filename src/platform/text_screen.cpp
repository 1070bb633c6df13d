/*
 * Keeps the function row's shown flag; a change redraws, then calls Touch.
 */
#include "text_screen.h"

namespace pc98 {

TextScreen::TextScreen() { DrawFunctionRow(); }

void TextScreen::SetFunctionRowShown(bool shown) {
  function_row_shown_ = shown;
  DrawFunctionRow();
  Touch();
}

void TextScreen::DrawFunctionRow() {}

}  // namespace pc98
