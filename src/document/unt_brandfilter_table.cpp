#include "document/unt_brandfilter_table.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include "model/unt_strings.h"
#include "storage/unt_brandfilter.h"
#include "grid/checked_combo_model.h"
#include "document/document.h"
#include "grid/grid_model.h"
#include "grid/table_columns.h"

namespace {

TZVSoilComponentPtr RowRecord(const TGridModel& grid, int row) {
  return grid.CellObjectAs<TZVSoilComponent>(ComponentsCol::Use, row);
}

bool IsPseudoBrand(const QString& name) { return SameKey(name, kBrandFavourites) || SameKey(name, kBrandNone); }

}  // namespace

void StoreBrandChecks(const TCheckedComboModel& combo, TBrands& brands) {
  brands.resize(size_t(combo.Count()));
  for (int i = 0; i < combo.Count(); ++i) {
    brands[size_t(i)].Name = combo.Caption(i);
    brands[size_t(i)].Visible = combo.Checked(i);
  }
}

void PruneBrands(const TGridModel& grid, TBrands& brands) {
  QSet<QString> present;
  for (const QString& b : DistinctBrands(grid)) present.insert(LowerLatin(b));
  brands.erase(std::remove_if(brands.begin(), brands.end(),
                              [&](const TBrand& b) {
                                return !IsPseudoBrand(b.Name) && !present.contains(LowerLatin(b.Name));
                              }),
               brands.end());
}

// Brands are compared by the key rule: equal once their Latin letters are
// lower-cased.
QStringList DistinctBrands(const TGridModel& grid) {
  QStringList result;
  QSet<QString> known;
  for (int row = 0; row < grid.RowCount(); ++row) {
    const TZVSoilComponentPtr c = RowRecord(grid, row);
    if (!c || c->SBreeder.isEmpty()) continue;
    const QString key = LowerLatin(c->SBreeder);
    if (known.contains(key)) continue;
    known.insert(key);
    result << c->SBreeder;
  }
  return result;
}

void RefillBrandCombo(const TGridModel& grid, TCheckedComboModel& combo, TBrands& brands) {
  PruneBrands(grid, brands);
  // The mark of an entry is that of the first brand of its key.
  QHash<QString, bool> marks;
  for (const TBrand& b : brands) {
    const QString key = LowerLatin(b.Name);
    if (!marks.contains(key)) marks.insert(key, b.Visible);
  }
  QStringList entries{kBrandFavourites, kBrandNone};
  entries << DistinctBrands(grid);
  std::vector<TCheckedComboItem> items;
  items.reserve(size_t(entries.size()));
  // A brand the array does not know starts checked.
  for (const QString& entry : entries) items.push_back({entry, marks.value(LowerLatin(entry), true)});
  combo.SetItems(std::move(items));
}

namespace {

// The marks of a filled combo by brand, for deciding many rows.
class TBrandChecks {
 public:
  explicit TBrandChecks(const TCheckedComboModel& combo)
      : m_none(combo.Checked(kBrandNoneIndex)), m_favourites(combo.Checked(kBrandFavouritesIndex)) {
    for (int i = kFirstBrandIndex; i < combo.Count(); ++i) {
      const QString key = LowerLatin(combo.Caption(i));
      if (!m_checked.contains(key)) m_checked.insert(key, combo.Checked(i));
    }
  }
  bool Shown(const QString& brand, int imageIndex) const {
    if (brand.isEmpty()) return m_none;
    // A brand the list does not hold (the table changed since the last
    // refill) could not have been unticked, so it counts as checked.
    const bool checked = m_checked.value(LowerLatin(brand), true);
    return checked || (imageIndex == kFavouriteImage && m_favourites);
  }

 private:
  bool m_none, m_favourites;
  QHash<QString, bool> m_checked;
};

}  // namespace

bool IsBrandChecked(const TCheckedComboModel& combo, const QString& brand, int imageIndex) {
  return TBrandChecks(combo).Shown(brand, imageIndex);
}

void ApplyBrandFilter(TGridModel& grid, const TCheckedComboModel& combo) {
  const bool filled = combo.Count() >= kFirstBrandIndex;
  const TBrandChecks checks(combo);
  grid.BeginUpdate();
  for (int row = 0; row < grid.RowCount(); ++row) {
    const bool shown = !filled || checks.Shown(grid.CellText(ComponentsCol::Brand, row),
                                                grid.CellInt(ComponentsCol::Favourite, row));
    grid.SetRowHidden(row, !shown);
  }
  grid.EndUpdate();
  if (grid.RowCount() > 0) grid.ScrollToRow(0);
}

// ---------------------------------------------------------------- document

void TDocument::StoreBrandChecks(const TCheckedComboModel& combo) { ::StoreBrandChecks(combo, Brands); }

void TDocument::FillBrandCombo(TGridModel& grid, TCheckedComboModel& combo, bool detach) {
  // Filling runs no handler; with the handler attached the filter is applied
  // once, after the marks are restored.
  RefillBrandCombo(grid, combo, Brands);
  std::vector<TComboItem> list;
  for (int i = kFirstBrandIndex; i < combo.Count(); ++i) list.push_back({combo.Caption(i), -1, {}});
  cbbBreeders.SetItems(std::move(list), TComboKeep::Nothing);
  if (!detach) combo.RunOnChange();
}

void TDocument::ApplyBrandFilter(TGridModel& grid, const TCheckedComboModel& combo) {
  ::ApplyBrandFilter(grid, combo);
}

void TDocument::JvCheckedComboBoxBreedersChange() { ApplyBrandFilter(nxtgrdComponents, JvCheckedComboBoxBreeders); }

TBrandFileStatus TDocument::LoadBrandFilter(const QByteArray& member) {
  if (member.isEmpty()) {
    // No member: the marks the previous database left in Brands carry over.
    FillBrandCombo(nxtgrdComponents, JvCheckedComboBoxBreeders, false);
    return TBrandFileStatus::Ok;
  }
  const TBrandFileStatus status = LoadBrandsFromBytes(member, Brands);
  FillBrandCombo(nxtgrdComponents, JvCheckedComboBoxBreeders, false);
  // A file that could not be read leaves Brands as it was, as for no member.
  if (status == TBrandFileStatus::Ok || status == TBrandFileStatus::ChecksumMismatch)
    StoreBrandChecks(JvCheckedComboBoxBreeders);
  return status;
}

QByteArray TDocument::SaveBrandFilter() {
  StoreBrandChecks(JvCheckedComboBoxBreeders);
  return SaveBrandsToBytes(Brands);
}
