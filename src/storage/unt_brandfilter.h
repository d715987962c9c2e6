#pragma once
// The brand-filter file BrandFilter.dat: the array of brand entries with
// their check marks, as bytes.
//
//   varint element size (8) | byte element kind (14) | varint count N
//   | (N > 0) 4-byte checksum of the entry bytes, then N entries:
//       varint L (bytes of the name) | name in UTF-16LE | visible byte | 3 zero bytes
//
// Integers are little-endian; a varint is an unsigned 32-bit value written
// 7 bits per byte, low group first, bit 7 set on every byte but the last.
//
// The reader treats the bytes as untrusted: every read is bounds-checked, a
// count above the program's limit or one that the remaining bytes cannot
// hold is refused before anything is allocated, and a file that is
// truncated or malformed leaves the array as it was. A checksum mismatch
// keeps the decoded entries.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "model/unt_types_consts.h"
#include "storage/unt_limits.h"

inline constexpr std::uint32_t kBrandElementSize = 8;
inline constexpr std::uint8_t kBrandElementKind = 14;  // record
// The largest count the array accepts (N x 8 + 8 must stay within 0x20000000).
inline constexpr std::uint32_t kMaxBrandCount = 67108863;
// The largest count the decoder takes: the two pseudo-brands and one brand
// per record of a database at the read limits (storage/unt_limits.h). A
// database is refused sooner when its own limits are lower
// (TReadBudget::CheckBrandCount).
inline constexpr std::uint32_t kMaxReadBrandCount = std::uint32_t(kMaxReadRecords) + 2;

// Sum checksum over little-endian 32-bit words; "abc" gives 0x62026261 and
// no data gives 0.
std::uint32_t ComputeHash32(const void* data, std::size_t length);

// Appends the varint form of `value` (1 to 5 bytes).
void WriteVarUInt32(QByteArray& out, std::uint32_t value);
// Reads a varint at `pos` (at most 5 bytes; bits beyond the 32nd are
// dropped) and advances `pos`. False, with `pos` unchanged, when the bytes
// end before the value does.
bool ReadVarUInt32(const QByteArray& data, qsizetype& pos, std::uint32_t& value);

// The whole file for these entries; an empty array gives 08 0E 00.
QByteArray SaveBrandsToBytes(const TBrands& brands);

enum class TBrandFileStatus {
  Ok,
  ChecksumMismatch,  // entries decoded and stored all the same
  BadElementSize,    // first field is not 8
  BadKind,           // second field is not 14
  BadCount,          // more entries than the bytes can hold (a damaged file)
  TooManyEntries,    // a count above kMaxReadBrandCount, whatever the bytes hold
  Truncated,         // the bytes end inside a field
};

// The count the header of the file gives; false when the header is
// damaged (the count is then not read).
bool ReadBrandCount(const QByteArray& data, std::uint32_t& count);

// Decodes the file from its first byte. `brands` receives the entries on Ok
// and on ChecksumMismatch and is left untouched otherwise. Bytes after the
// last entry are not looked at.
TBrandFileStatus LoadBrandsFromBytes(const QByteArray& data, TBrands& brands);
