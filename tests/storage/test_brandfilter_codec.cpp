// The bytes of BrandFilter.dat. These tests also run in test_brandfilter_asan,
// built with AddressSanitizer and UBSan, so that every read of a damaged file
// is checked for going out of bounds.
#include <gtest/gtest.h>

#include <random>

#include "storage/unt_brandfilter.h"

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

QByteArray Bytes(std::initializer_list<int> list) {
  QByteArray b;
  for (int v : list) b.append(char(v));
  return b;
}

// A sentinel array: a decode that must not store anything leaves it as is.
TBrands Sentinel() { return {{Q("прежний"), false}, {Q("old"), true}}; }

// Straightforward checksum: the data padded with zero bytes to whole words;
// every whole word of the original data feeds both sums, the padded last word
// only s1, then s2 takes s1 once more.
std::uint32_t ReferenceHash(const QByteArray& data) {
  std::uint32_t s1 = 0, s2 = 0;
  const qsizetype whole = data.size() / 4 * 4;
  for (qsizetype i = 0; i < data.size(); i += 4) {
    std::uint32_t w = 0;
    for (int k = 0; k < 4 && i + k < data.size(); ++k) w |= std::uint32_t(std::uint8_t(data[i + k])) << (8 * k);
    s1 += w;
    if (i < whole) s2 += s1;
  }
  s2 += s1;
  return s1 ^ (s2 << 16);
}

TBrands SampleBrands() {
  return {{Q("* Избранные *"), true},
          {Q("* Без бренда *"), false},
          {Q("Буйские удобрения"), true},
          {Q("Yara"), false},
          {QString(), true},
          {Q("General Hydroponics 🌱"), true}};
}

TEST(BrandFilterCodec, ComputeHash32) {
  EXPECT_EQ(ComputeHash32("abc", 3), 0x62026261u);
  EXPECT_EQ(ComputeHash32("", 0), 0u);
  // Every length through two 16-byte blocks and every tail size.
  std::mt19937 rng(7);
  for (int len = 0; len <= 40; ++len) {
    QByteArray data;
    for (int i = 0; i < len; ++i) data.append(char(rng() & 0xFF));
    EXPECT_EQ(ComputeHash32(data.constData(), size_t(data.size())), ReferenceHash(data)) << "length " << len;
  }
}

TEST(BrandFilterCodec, VarUInt32) {
  const struct {
    std::uint32_t value;
    QByteArray bytes;
  } cases[] = {
      {0, Bytes({0x00})},
      {8, Bytes({0x08})},
      {127, Bytes({0x7F})},
      {128, Bytes({0x80, 0x01})},
      {300, Bytes({0xAC, 0x02})},
      {16383, Bytes({0xFF, 0x7F})},
      {16384, Bytes({0x80, 0x80, 0x01})},
      {0xFFFFFFFFu, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F})},
  };
  for (const auto& c : cases) {
    QByteArray out;
    WriteVarUInt32(out, c.value);
    EXPECT_EQ(out.toHex(), c.bytes.toHex()) << c.value;
    qsizetype pos = 0;
    std::uint32_t v = 1;
    ASSERT_TRUE(ReadVarUInt32(c.bytes, pos, v));
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(pos, c.bytes.size());
  }
  // The fifth byte ends the value; the bits beyond the 32nd fall off.
  qsizetype pos = 0;
  std::uint32_t v = 0;
  ASSERT_TRUE(ReadVarUInt32(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}), pos, v));
  EXPECT_EQ(v, 0xFFFFFFFFu);
  EXPECT_EQ(pos, 5);
  // Bytes that end inside a value: nothing read.
  pos = 1;
  EXPECT_FALSE(ReadVarUInt32(Bytes({0x00, 0x80, 0x80}), pos, v));
  EXPECT_EQ(pos, 1);
  pos = 0;
  EXPECT_FALSE(ReadVarUInt32(QByteArray(), pos, v));
}

TEST(BrandFilterCodec, EmptyArrayIsThreeBytes) {
  EXPECT_EQ(SaveBrandsToBytes({}).toHex(), QByteArray("080e00"));
  TBrands brands = Sentinel();
  EXPECT_EQ(LoadBrandsFromBytes(Bytes({0x08, 0x0E, 0x00}), brands), TBrandFileStatus::Ok);
  EXPECT_TRUE(brands.empty());
}

TEST(BrandFilterCodec, TwoPseudoBrandsLayout) {
  const QByteArray file = SaveBrandsToBytes({{Q("* Избранные *"), true}, {Q("* Без бренда *"), true}});
  ASSERT_EQ(file.size(), 71);
  EXPECT_EQ(file.left(3).toHex(), QByteArray("080e02"));
  const QByteArray entries = file.mid(7);
  const std::uint32_t stored = std::uint8_t(file[3]) | std::uint8_t(file[4]) << 8 | std::uint8_t(file[5]) << 16 |
                               std::uint32_t(std::uint8_t(file[6])) << 24;
  EXPECT_EQ(stored, ComputeHash32(entries.constData(), size_t(entries.size())));

  EXPECT_EQ(std::uint8_t(entries[0]), 0x1A);
  const QString first = Q("* Избранные *");
  EXPECT_EQ(entries.mid(1, 26), QByteArray(reinterpret_cast<const char*>(first.utf16()), 26));
  EXPECT_EQ(entries.mid(27, 4).toHex(), QByteArray("01000000"));
  EXPECT_EQ(std::uint8_t(entries[31]), 0x1C);
  const QString second = Q("* Без бренда *");
  EXPECT_EQ(entries.mid(32, 28), QByteArray(reinterpret_cast<const char*>(second.utf16()), 28));
  EXPECT_EQ(entries.mid(60, 4).toHex(), QByteArray("01000000"));
}

TEST(BrandFilterCodec, NameOf64UnitsHasTwoByteLength) {
  const QByteArray file = SaveBrandsToBytes({{QString(64, QChar(u'Ж')), false}});
  EXPECT_EQ(file.mid(7, 2).toHex(), QByteArray("8001"));
  EXPECT_EQ(file.size(), 7 + 2 + 128 + 4);
  TBrands back;
  ASSERT_EQ(LoadBrandsFromBytes(file, back), TBrandFileStatus::Ok);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].Name, QString(64, QChar(u'Ж')));
  EXPECT_FALSE(back[0].Visible);
}

TEST(BrandFilterCodec, RoundTripWithCyrillicNames) {
  const TBrands brands = SampleBrands();
  TBrands back = Sentinel();
  ASSERT_EQ(LoadBrandsFromBytes(SaveBrandsToBytes(brands), back), TBrandFileStatus::Ok);
  EXPECT_EQ(back, brands);
  // Bytes after the last entry are not looked at.
  back.clear();
  EXPECT_EQ(LoadBrandsFromBytes(SaveBrandsToBytes(brands) + Bytes({0xFF, 0x00, 0x13}), back),
            TBrandFileStatus::Ok);
  EXPECT_EQ(back, brands);
}

TEST(BrandFilterCodec, EveryPrefixIsRefusedWithoutChange) {
  const QByteArray file = SaveBrandsToBytes(SampleBrands());
  for (qsizetype len = 0; len < file.size(); ++len) {
    TBrands brands = Sentinel();
    const TBrandFileStatus status = LoadBrandsFromBytes(file.left(len), brands);
    EXPECT_NE(status, TBrandFileStatus::Ok) << "prefix " << len;
    EXPECT_NE(status, TBrandFileStatus::ChecksumMismatch) << "prefix " << len;
    EXPECT_EQ(brands, Sentinel()) << "prefix " << len;
  }
}

TEST(BrandFilterCodec, BadHeaderAndCountsLeaveBrandsUnchanged) {
  const QByteArray good = SaveBrandsToBytes(SampleBrands());
  auto withByte = [&](int index, int value) {
    QByteArray b = good;
    b[index] = char(value);
    return b;
  };
  const struct {
    const char* what;
    QByteArray data;
    TBrandFileStatus expected;
  } cases[] = {
      {"first byte 9", withByte(0, 0x09), TBrandFileStatus::BadElementSize},
      {"first byte 0", withByte(0, 0x00), TBrandFileStatus::BadElementSize},
      {"element size 136 as two bytes", Bytes({0x88, 0x01, 0x0E, 0x00}), TBrandFileStatus::BadElementSize},
      {"second byte 13", withByte(1, 0x0D), TBrandFileStatus::BadKind},
      {"second byte 0", withByte(1, 0x00), TBrandFileStatus::BadKind},
      {"huge count", Bytes({0x08, 0x0E, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
       TBrandFileStatus::TooManyEntries},
      {"count above the array's limit", Bytes({0x08, 0x0E, 0x80, 0x80, 0x80, 0x20}), TBrandFileStatus::TooManyEntries},
      {"largest count, few bytes", Bytes({0x08, 0x0E, 0xFF, 0xFF, 0xFF, 0x1F, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
       TBrandFileStatus::TooManyEntries},
      {"one entry more than the bytes hold", Bytes({0x08, 0x0E, 0x02, 0, 0, 0, 0, 0x00, 0, 0, 0, 0}),
       TBrandFileStatus::BadCount},
      {"name longer than the file", Bytes({0x08, 0x0E, 0x01, 0, 0, 0, 0, 0x7F, 0x41, 0, 0, 0}),
       TBrandFileStatus::Truncated},
      {"name length as a 5-byte varint", Bytes({0x08, 0x0E, 0x01, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}),
       TBrandFileStatus::Truncated},
  };
  for (const auto& c : cases) {
    TBrands brands = Sentinel();
    EXPECT_EQ(LoadBrandsFromBytes(c.data, brands), c.expected) << c.what;
    EXPECT_EQ(brands, Sentinel()) << c.what;
  }
}

TEST(BrandFilterCodec, NoMoreEntriesThanTheProgramReads) {
  // The two pseudo-brands and a brand per record at most; beyond that the
  // file is refused as a whole, before its entries are decoded.
  auto file = [](std::uint32_t count) {
    TBrands brands;
    for (std::uint32_t i = 0; i < count; ++i) brands.push_back({QString::number(i % 2 ? i : 0), i % 2 == 0});
    return SaveBrandsToBytes(brands);
  };
  TBrands brands = Sentinel();
  // The limit comes first: the same count in a file cut short is past it too.
  const QByteArray tooMany = file(kMaxReadBrandCount + 1);
  for (const QByteArray& data : {tooMany, tooMany.left(16)}) {
    EXPECT_EQ(LoadBrandsFromBytes(data, brands), TBrandFileStatus::TooManyEntries);
    EXPECT_EQ(brands, Sentinel());
  }
  EXPECT_EQ(LoadBrandsFromBytes(file(kMaxReadBrandCount), brands), TBrandFileStatus::Ok);
  EXPECT_EQ(brands.size(), size_t(kMaxReadBrandCount));
}

TEST(BrandFilterCodec, ChecksumMismatchKeepsTheDecodedEntries) {
  const TBrands sample = SampleBrands();
  QByteArray file = SaveBrandsToBytes(sample);
  file[3] = char(file[3] ^ 0x01);
  TBrands brands = Sentinel();
  EXPECT_EQ(LoadBrandsFromBytes(file, brands), TBrandFileStatus::ChecksumMismatch);
  EXPECT_EQ(brands, sample);

  // A mark changed in the file: the changed mark is what is kept.
  QByteArray edited = SaveBrandsToBytes({{Q("Yara"), true}});
  const qsizetype markPos = 7 + 1 + 8;
  ASSERT_EQ(std::uint8_t(edited[markPos]), 1);
  edited[markPos] = 0;
  brands.clear();
  EXPECT_EQ(LoadBrandsFromBytes(edited, brands), TBrandFileStatus::ChecksumMismatch);
  ASSERT_EQ(brands.size(), 1u);
  EXPECT_FALSE(brands[0].Visible);
}

TEST(BrandFilterCodec, OddNameLengthPassesTheLastByteOver) {
  QByteArray entries = Bytes({0x03, 'A', 0x00, 'Z', 0x01, 0x00, 0x00, 0x00});
  const std::uint32_t hash = ComputeHash32(entries.constData(), size_t(entries.size()));
  QByteArray file = Bytes({0x08, 0x0E, 0x01, int(hash & 0xFF), int((hash >> 8) & 0xFF), int((hash >> 16) & 0xFF),
                           int(hash >> 24)}) +
                    entries;
  TBrands brands;
  ASSERT_EQ(LoadBrandsFromBytes(file, brands), TBrandFileStatus::Ok);
  ASSERT_EQ(brands.size(), 1u);
  EXPECT_EQ(brands[0].Name, Q("A"));
  EXPECT_TRUE(brands[0].Visible);
}

TEST(BrandFilterCodec, DamagedFilesNeverReadOutOfBounds) {
  // Random damage to a valid file and random bytes behind a valid header:
  // whatever comes back, the decoder stays inside the bytes (the sanitizer
  // build checks that) and either stores a whole array or nothing.
  const QByteArray good = SaveBrandsToBytes(SampleBrands());
  std::mt19937 rng(12345);
  for (int round = 0; round < 3000; ++round) {
    QByteArray data;
    if (round % 2 == 0) {
      data = good.left(qsizetype(rng() % (good.size() + 1)));
      const int flips = 1 + int(rng() % 4);
      for (int f = 0; f < flips && !data.isEmpty(); ++f) data[qsizetype(rng() % data.size())] = char(rng() & 0xFF);
    } else {
      data = Bytes({0x08, 0x0E});
      const int len = int(rng() % 40);
      for (int i = 0; i < len; ++i) data.append(char(rng() & 0xFF));
    }
    // A copy of exactly the file's size, so that any read past its end is
    // outside the allocation.
    const QByteArray exact(data.constData(), data.size());
    TBrands brands = Sentinel();
    const TBrandFileStatus status = LoadBrandsFromBytes(exact, brands);
    if (status != TBrandFileStatus::Ok && status != TBrandFileStatus::ChecksumMismatch) {
      EXPECT_EQ(brands, Sentinel());
    }
  }
}

}  // namespace
