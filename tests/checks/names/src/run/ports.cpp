// Bad examples for the machine-names check: a spaced port literal, a port
// in a constant of its own, and a scan code in a key word.
// clang-format off
void Arm(Machine& m) { m.Out( 0x64, 0); }
// clang-format on

constexpr std::uint8_t kVsync = 0x64;
void Rearm(Machine& m) { m.Out(kVsync, 0); }
