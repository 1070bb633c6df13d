// The window's picture: owns the presenter, the screen watch and the
// picture as last shown, and renders and presents only the rows that
// changed: once per machine frame, and as soon as the program waits after a
// key (its answer need not wait for the frame). The key help is shown over
// it while open.
#pragma once

#include <SDL_video.h>

#include <cstdint>
#include <optional>

#include "machine/machine.h"
#include "run/help_overlay.h"
#include "run/renderer.h"
#include "run/screen_watch.h"
#include "window/help_view.h"
#include "window/picture_fit.h"
#include "window/presenter.h"
#include "window/server_traffic.h"

namespace host {

class PictureShow {
 public:
  // On a window the X server keeps black, the first picture shows only
  // what is not black.
  PictureShow(SDL_Window* window, const FitOptions& fit, ServerTraffic& traffic);

  Presenter& presenter() { return presenter_; }
  const Presenter& presenter() const { return presenter_; }

  // An answer to input may be drawn: shown as soon as the program waits.
  void AnswerDue() { answer_due_ = true; }
  bool answer_due() const { return answer_due_; }
  // Presents a changed picture once per machine frame.
  void PresentIfChanged(const pc98::Machine& machine);
  // Presents a changed picture now.
  void Present(const pc98::Machine& machine);
  // 0 when a change is waiting to be shown; else when the screen by itself
  // changes next (the text blink), or never (all ones).
  pc98::Ticks QuietUntil(const pc98::Machine& machine) const;

  bool help_open() const { return help_.open(); }
  // The help of the screen over the picture as the machine shows it now.
  void OpenHelp(const pc98::Machine& machine, HelpScreen screen);
  void CloseHelp();

 private:
  ServerTraffic& traffic_;
  Presenter presenter_;
  ScreenWatch watch_;
  Picture picture_;  // the current picture, rendered row by row as it changes
  std::optional<std::uint64_t> presented_frame_;
  // Keys went down or up since the picture was last compared: the program
  // may have drawn its answer before the next frame starts.
  bool answer_due_ = false;
  HelpView help_;
};

}  // namespace host
