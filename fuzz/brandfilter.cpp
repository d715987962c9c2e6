// libFuzzer target: the brand-filter file. A file the codec refuses leaves
// the brand list as it was, and a count refuses it as past the limit
// exactly when the count is above the limit; a file it reads saves and
// reads back to the same entries and bytes. What it read then fills the
// brand filter of a small component table, as a load does.
#include "fuzz_support.h"
#include "document/unt_brandfilter_table.h"
#include "grid/checked_combo_model.h"
#include "grid/grid_model.h"
#include "grid/table_columns.h"
#include "storage/unt_brandfilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TBrands previous{{QStringLiteral("прежний"), false}, {QStringLiteral("old"), true}};
  TBrands brands = previous;
  const QByteArray input = FuzzInput(data, size);
  const TBrandFileStatus status = LoadBrandsFromBytes(input, brands);
  if (status == TBrandFileStatus::BadCount || status == TBrandFileStatus::TooManyEntries) {
    // The count: after the element size and the kind byte.
    qsizetype pos = 0;
    std::uint32_t count = 0;
    FuzzCheck(ReadVarUInt32(input, pos, count) && ++pos < input.size() && ReadVarUInt32(input, pos, count),
              "a count refused that the file does not hold");
    FuzzCheck((count > kMaxReadBrandCount) == (status == TBrandFileStatus::TooManyEntries),
              "a count refused as past the limit or as damaged the other way round");
  }
  if (status != TBrandFileStatus::Ok && status != TBrandFileStatus::ChecksumMismatch) {
    FuzzCheck(brands == previous, "a refused brand file changed the brand list");
    return 0;
  }
  const QByteArray saved = SaveBrandsToBytes(brands);
  TBrands again;
  FuzzCheck(LoadBrandsFromBytes(saved, again) == TBrandFileStatus::Ok, "a saved brand list does not read back");
  FuzzCheck(again == brands, "the brand list read back differs");
  FuzzCheck(SaveBrandsToBytes(again) == saved, "the brand list read back saves differently");

  TGridModel components;
  SetupComponentsGrid(components);
  for (const QString& brand : {QStringLiteral("Yara"), QStringLiteral("yara"), QString(), QStringLiteral("Буй")}) {
    auto c = std::make_shared<TZVSoilComponent>();
    c->SBreeder = brand;
    const int row = components.AddRow();
    components.SetCellObject(ComponentsCol::Use, row, c);
    components.SetCellText(ComponentsCol::Brand, row, brand);
  }
  TCheckedComboModel filter;
  RefillBrandCombo(components, filter, brands);
  ApplyBrandFilter(components, filter);
  StoreBrandChecks(filter, brands);
  // The pseudo-brands, then "Yara" (once for both spellings) and "Буй".
  FuzzCheck(filter.Count() == 4, "the filter lists other brands than the table's");
  return 0;
}
