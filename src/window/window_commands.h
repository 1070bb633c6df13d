// The window's keys that write a file or look for a sound device: each
// tells in the title what came of it (where the file went, or why not).
#pragma once

#include <string>

#include "core/program.h"
#include "machine/machine.h"
#include "window/audio.h"
#include "window/server_traffic.h"
#include "window/wall_clock.h"
#include "window/window_title.h"

namespace host {

class WindowCommands {
 public:
  // audio may be null (muted).
  WindowCommands(const WallClock& clock, WindowTitle& title, ServerTraffic& traffic, BeeperAudio* audio)
      : clock_(clock), title_(title), traffic_(traffic), audio_(audio) {}

  // F12: the picture as a PNG in the current folder.
  void Screenshot(const pc98::Machine& machine);
  // SHIFT+F12 in 16-colour mode: the analog palette beside the pattern
  // files, where the rescue copy goes too (the current folder before a
  // machine is attached).
  void Palette(const pc98::Machine* machine, const velkor::Program& program);
  // CTRL+F12: a mute beeper looks for a sound device again.
  void LookForSound();

 private:
  void Tell(const std::string& text);

  const WallClock& clock_;
  WindowTitle& title_;
  ServerTraffic& traffic_;
  BeeperAudio* audio_;
};

}  // namespace host
