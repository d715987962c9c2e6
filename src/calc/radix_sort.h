#pragma once
// Stable radix sorting of row lists by 32-bit keys, for lists of millions of
// search candidates.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// Order-preserving key of a finite score: a smaller key sorts first; -0 and
// +0 give the same key.
inline std::uint32_t AscendingKey(float score) {
  constexpr std::uint32_t kSign = 0x80000000u;
  std::uint32_t b = std::bit_cast<std::uint32_t>(score);
  if (b == kSign) b = 0;  // -0 and +0 are equal
  return (b & kSign) ? ~b : (b | kSign);
}
inline std::uint32_t AscendingKey(int value) { return std::uint32_t(value) ^ 0x80000000u; }

// Stable LSD radix sort of `rows` by `keys` (one key per row); bytes on which
// every key agrees are skipped.
inline void StableSortByKeys(std::vector<std::uint32_t>& rows, std::vector<std::uint32_t> keys) {
  const size_t n = rows.size();
  if (n < 2) return;
  std::vector<std::uint32_t> tmpRows(n), tmpKeys(n);
  for (int shift = 0; shift < 32; shift += 8) {
    size_t count[257] = {};
    for (size_t i = 0; i < n; ++i) ++count[((keys[i] >> shift) & 0xFF) + 1];
    if (count[((keys[0] >> shift) & 0xFF) + 1] == n) continue;
    for (int d = 0; d < 256; ++d) count[d + 1] += count[d];
    for (size_t i = 0; i < n; ++i) {
      const size_t at = count[(keys[i] >> shift) & 0xFF]++;
      tmpRows[at] = rows[i];
      tmpKeys[at] = keys[i];
    }
    rows.swap(tmpRows);
    keys.swap(tmpKeys);
  }
}
