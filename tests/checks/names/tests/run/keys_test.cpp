// A bad example for the machine-names check in a test: a key word spelt out.
constexpr pc98::KeyWord kReturnWord = 0x1C0D;
