/*
 * Turns a list of brands (a name and a visibility flag each) into bytes and back. The layout is a
 * varint element size, one kind byte and a varint count. When the count is not zero, a 4-byte
 * little-endian checksum follows, then the entries. Each entry is a varint byte length, the name
 * as UTF-16LE, a visibility byte and three zero bytes. SaveBrandsToBytes writes this layout;
 * LoadBrandsFromBytes checks the header and count, decodes into a temporary list and compares
 * ComputeHash32 over the entries with the stored checksum.
 */
#include "storage/unt_brandfilter.h"

namespace {

std::uint32_t ReadLE32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

void PutLE32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}

// Smallest encoding of one entry: a one-byte length of 0 and the 4 bytes of
// the mark and padding.
constexpr qsizetype kMinEntrySize = 1 + 4;

}  // namespace

// Two running sums over little-endian 32-bit words, returned as s1 ^ (s2 << 16); an empty input
// gives 0.
std::uint32_t ComputeHash32(const void* data, std::size_t length) {
  const auto* p = static_cast<const unsigned char*>(data);
  std::uint32_t s1 = 0, s2 = 0;
  std::size_t i = 0;
  // Adds the same words as the loop below, four at a time; `i` never passes `length`, so the
  // unsigned subtraction cannot wrap.
  while (length - i >= 16) {
    for (int k = 0; k < 4; ++k) {
      s1 += ReadLE32(p + i);
      s2 += s1;
      i += 4;
    }
  }
  while (length - i >= 4) {
    s1 += ReadLE32(p + i);
    s2 += s1;
    i += 4;
  }
  // The last 0 to 3 bytes are packed little-endian into one word, which is added even when it is
  // 0. For the bytes 01 00 00 00 02: s1 = 1 and s2 = 1, then the tail 2 gives s1 = 3 and s2 = 4,
  // so the result is 0x00040003.
  std::uint32_t tail = 0;
  for (std::size_t k = 0; i + k < length; ++k) tail |= std::uint32_t(p[i + k]) << (8 * k);
  s1 += tail;
  s2 += s1;
  return s1 ^ (s2 << 16);
}

// Seven bits per byte, low bits first, with the high bit marking that more bytes follow: 300
// becomes 0xAC 0x02. A value takes at most 5 bytes.
void WriteVarUInt32(QByteArray& out, std::uint32_t value) {
  while (value >= 0x80) {
    out.append(char((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.append(char(value));
}

// Reads at most 5 bytes; a fifth byte is accepted even with its high bit set. `pos` and `value`
// change only on success; running off the end returns false.
bool ReadVarUInt32(const QByteArray& data, qsizetype& pos, std::uint32_t& value) {
  std::uint32_t v = 0;
  qsizetype p = pos;
  for (int shift = 0; shift <= 28; shift += 7) {
    if (p < 0 || p >= data.size()) return false;
    const auto b = static_cast<unsigned char>(data[p++]);
    v |= std::uint32_t(b & 0x7F) << shift;  // the fifth byte's high bits fall off
    if ((b & 0x80) == 0) break;
  }
  pos = p;
  value = v;
  return true;
}

QByteArray SaveBrandsToBytes(const TBrands& brands) {
  QByteArray out;
  WriteVarUInt32(out, kBrandElementSize);
  out.append(char(kBrandElementKind));
  WriteVarUInt32(out, std::uint32_t(brands.size()));
  // An empty list is the header alone, with no checksum.
  if (brands.empty()) return out;

  // A placeholder for the checksum, filled in once every entry is written.
  const qsizetype checksumPos = out.size();
  out.append(4, '\0');
  const qsizetype entriesStart = out.size();
  for (const TBrand& b : brands) {
    const qsizetype units = b.Name.size();
    // The length is in bytes, so "Ab" is written as 4, then 41 00 62 00, then 01 00 00 00 when
    // visible.
    WriteVarUInt32(out, std::uint32_t(units) * 2u);
    const char16_t* s = reinterpret_cast<const char16_t*>(b.Name.constData());
    for (qsizetype k = 0; k < units; ++k) {
      out.append(char(s[k] & 0xFF));
      out.append(char(s[k] >> 8));
    }
    out.append(char(b.Visible ? 1 : 0));
    out.append(3, '\0');
  }
  const std::uint32_t hash = ComputeHash32(out.constData() + entriesStart, size_t(out.size() - entriesStart));
  PutLE32(out.data() + checksumPos, hash);
  return out;
}

namespace {

// The header: element size, kind and count; `pos` ends after the count.
TBrandFileStatus ReadBrandHeader(const QByteArray& data, qsizetype& pos, std::uint32_t& count) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
  std::uint32_t elementSize = 0;
  if (!ReadVarUInt32(data, pos, elementSize)) return TBrandFileStatus::Truncated;
  if (elementSize != kBrandElementSize) return TBrandFileStatus::BadElementSize;
  if (pos >= data.size()) return TBrandFileStatus::Truncated;
  if (bytes[pos++] != kBrandElementKind) return TBrandFileStatus::BadKind;
  if (!ReadVarUInt32(data, pos, count)) return TBrandFileStatus::Truncated;
  return TBrandFileStatus::Ok;
}

}  // namespace

bool ReadBrandCount(const QByteArray& data, std::uint32_t& count) {
  qsizetype pos = 0;
  return ReadBrandHeader(data, pos, count) == TBrandFileStatus::Ok;
}

TBrandFileStatus LoadBrandsFromBytes(const QByteArray& data, TBrands& brands) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
  const qsizetype n = data.size();
  qsizetype pos = 0;

  std::uint32_t count = 0;
  if (const TBrandFileStatus header = ReadBrandHeader(data, pos, count); header != TBrandFileStatus::Ok)
    return header;
  // A zero count clears `brands`, and any bytes that follow are not looked at.
  if (count == 0) {
    brands.clear();
    return TBrandFileStatus::Ok;
  }
  if (count > kMaxReadBrandCount) return TBrandFileStatus::TooManyEntries;
  if (n - pos < 4) return TBrandFileStatus::Truncated;
  // Every entry takes at least kMinEntrySize bytes: refuse a count the rest
  // of the file cannot hold before reserving anything for it.
  if (qsizetype(count) > (n - pos - 4) / kMinEntrySize) return TBrandFileStatus::BadCount;

  const std::uint32_t stored = ReadLE32(bytes + pos);
  pos += 4;
  const qsizetype entriesStart = pos;

  TBrands decoded;
  decoded.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t length = 0;
    if (!ReadVarUInt32(data, pos, length)) return TBrandFileStatus::Truncated;
    if (qsizetype(length) > n - pos) return TBrandFileStatus::Truncated;
    const qsizetype units = qsizetype(length / 2);  // an odd last byte is passed over
    QString name(units, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(name.data());
    for (qsizetype k = 0; k < units; ++k)
      out[k] = char16_t(bytes[pos + 2 * k] | (char16_t(bytes[pos + 2 * k + 1]) << 8));
    pos += qsizetype(length);
    // Each entry needs 4 more bytes; only the first is read, as the visibility flag.
    if (n - pos < 4) return TBrandFileStatus::Truncated;
    TBrand b;
    b.Name = std::move(name);
    b.Visible = bytes[pos] != 0;
    pos += 4;
    decoded.push_back(std::move(b));
  }

  const std::uint32_t hash = ComputeHash32(bytes + entriesStart, size_t(pos - entriesStart));
  // `brands` gets the decoded list whether or not the checksum matches; after any earlier failure
  // it is left untouched.
  brands = std::move(decoded);
  return hash == stored ? TBrandFileStatus::Ok : TBrandFileStatus::ChecksumMismatch;
}
