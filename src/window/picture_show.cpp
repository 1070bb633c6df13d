/*
 * Joins the screen watch, the renderer and the presenter: the watch names the changed rows, these
 * are rendered into picture_, and the help view takes the picture on from there. Each showing is
 * noted as traffic.
 */
#include "window/picture_show.h"

#include "window/window_manager.h"

namespace host {

PictureShow::PictureShow(SDL_Window* window, const FitOptions& fit, ServerTraffic& traffic)
    : traffic_(traffic), presenter_(window, fit), help_(presenter_) {
  if (ClearToBlack(window)) presenter_.StartOnBlack();
}

void PictureShow::PresentIfChanged(const pc98::Machine& machine) {
  if (presented_frame_ == machine.frame()) return;
  Present(machine);
}

void PictureShow::Present(const pc98::Machine& machine) {
  const std::uint64_t frame = machine.frame();
  answer_due_ = false;
  // Only the rows that may have changed are rendered; the rest of picture_
  // is still the picture last shown.
  const RowMask rows = watch_.ChangedRows(machine, frame);
  // presented_frame_ stays as it was, so PresentIfChanged compares again if called later in the
  // same frame.
  if (rows == 0) return;
  RenderRows(machine, frame, rows, picture_);
  watch_.Take(machine, frame);
  help_.Show(picture_, rows);
  traffic_.Note();
  presented_frame_ = frame;
}

pc98::Ticks PictureShow::QuietUntil(const pc98::Machine& machine) const {
  if (answer_due_ || watch_.Changed(machine, machine.frame())) return 0;
  if (const auto frame = watch_.NextPhaseChange(machine, machine.frame())) return pc98::FrameStart(*frame);
  return ~pc98::Ticks{0};
}

void PictureShow::OpenHelp(const pc98::Machine& machine, HelpScreen screen) {
  // The watch is not told of this rendering, so rows that changed still count as changed at the
  // next Present.
  RenderScreen(machine, machine.frame(), picture_);
  help_.Open(screen, picture_);
  traffic_.Note();
}

void PictureShow::CloseHelp() {
  help_.Close(picture_);
  traffic_.Note();
}

}  // namespace host
