// The MS-DOS console of the PC-9801: interprets the byte stream that DOS
// functions 02h, 06h and 09h write (Shift-JIS pairs, graph-character mode,
// control bytes and the escape sequences the program uses) into the text
// screen. Pure logic apart from the bell callback.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "text_screen.h"

namespace pc98 {

class Console {
 public:
  Console(TextScreen& screen, std::function<void()> bell);

  void Write(std::uint8_t byte);
  void Write(std::string_view bytes);

  // Current attribute byte applied to newly written characters.
  std::uint8_t attribute() const;
  // True after "\e)3": bytes 80h-9Fh and E0h-FFh are graph characters.
  bool graph_mode() const;

 private:
  struct State;
  TextScreen& screen_;
  std::function<void()> bell_;
  // Parser state is kept in plain members (see console.cpp).
  std::uint8_t attribute_ = kDefaultAttribute;
  bool graph_mode_ = false;
  bool pending_wrap_ = false;
  int saved_row_ = 0;
  int saved_column_ = 0;
  std::uint8_t lead_byte_ = 0;  // a Shift-JIS lead byte waiting for its trail byte
  enum class Escape : std::uint8_t { kNone, kEsc, kCsi, kParen } escape_ = Escape::kNone;
  char csi_buffer_[32] = {};
  int csi_length_ = 0;
};

}  // namespace pc98
