/*
 * Gathers the keyboard's lock bits, the window's switches, the flash and the editor's undo counts
 * into one Lamps value, and passes it to the strip and the title when it differs from the last
 * one.
 */
#include "window/lamp_panel.h"

#include <cstdint>

#include "machine/scan_codes.h"

namespace host {

void LampPanel::Update(const pc98::Machine& machine, Switches switches, const EditHands* hands) {
  const std::uint8_t locks = machine.keyboard().GroupState(pc98::kShiftStateGroup);
  Lamps lamps;
  lamps.kana = (locks & pc98::kKanaBit) != 0;
  lamps.caps = (locks & pc98::kCapsBit) != 0;
  lamps.keypad_digits = switches.keypad_digits;
  lamps.flash = flash_until_.has_value();
  if (hands != nullptr && hands->in_editor()) {
    lamps.history = true;
    lamps.undo_steps = hands->undo_count();
    lamps.redo_steps = hands->redo_count();
  }
  lamps.hint = !switches.key_pressed;
  // Without this exit an unchanged panel would be drawn again and noted as traffic.
  if (lamps == lamps_) return;
  lamps_ = lamps;
  presenter_.ShowLamps(lamps);
  title_.ShowLamps(lamps);
  traffic_.Note();
}

void LampPanel::EndFlashIfDue(pc98::Ticks now) {
  if (flash_until_ && now >= *flash_until_) flash_until_.reset();
}

}  // namespace host
