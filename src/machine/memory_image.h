// The byte image a device's memory is saved into and restored from: fields
// written one after the other, in a fixed order, with no padding, so that
// two images of the same machine compare byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace pc98 {

class ImageWriter {
 public:
  explicit ImageWriter(std::uint8_t* out) : out_(out) {}
  template <typename T>
  void Value(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(out_, &value, sizeof value);
    out_ += sizeof value;
  }
  const std::uint8_t* position() const { return out_; }

 private:
  std::uint8_t* out_;
};

class ImageReader {
 public:
  explicit ImageReader(const std::uint8_t* in) : in_(in) {}
  template <typename T>
  void Value(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(&value, in_, sizeof value);
    in_ += sizeof value;
  }
  const std::uint8_t* position() const { return in_; }

 private:
  const std::uint8_t* in_;
};

}  // namespace pc98
