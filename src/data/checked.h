// Clamped 32-bit arithmetic for the accounts. Settings come from a file and
// may hold any value, so sums and products of amounts are formed in 64 bits
// and brought back into the 32-bit range where they are stored, instead of
// wrapping (or being undefined) on overflow.
#pragma once

#include <cstdint>
#include <limits>

namespace tavlo {

constexpr int32_t ClampToInt32(int64_t v) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

constexpr int32_t AddClamped(int32_t a, int32_t b) {
  return ClampToInt32(static_cast<int64_t>(a) + b);
}

constexpr int32_t SubClamped(int32_t a, int32_t b) {
  return ClampToInt32(static_cast<int64_t>(a) - b);
}

constexpr int32_t MulClamped(int32_t a, int32_t b) {
  return ClampToInt32(static_cast<int64_t>(a) * b);
}

// For moves of money, where clamping would lose some: true (and the sum in
// out) only when a + b fits.
constexpr bool AddFits(int32_t a, int32_t b, int32_t& out) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum != ClampToInt32(sum)) return false;
  out = static_cast<int32_t>(sum);
  return true;
}

}  // namespace tavlo
