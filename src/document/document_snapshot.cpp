/*
 * Captures a document before a change that may be refused and writes it back on refusal, and runs
 * such a change under the read limits. The constructor copies each grid's contents with its
 * selected row and revision, takes value copies of the element, record and stuff objects through
 * their shared pointers, optionally the entry fields, and copies the combo, brand and overdose
 * state. Restore assigns these copies back through the same pointers, so the objects keep their
 * identity. ChangeWithinReadLimits defers the water and system rebuild, runs the change and the
 * savability check, and restores the snapshot if anything throws.
 */
#include "document/document_snapshot.h"

#include <QPointer>

#include <utility>
#include <vector>

#include "document/document.h"
#include "grid/table_columns.h"
#include "model/prompter.h"
#include "storage/unt_limits.h"

namespace {

// A table's contents and selection; put back only when it changed since.
struct TTableCopy {
  TGridModel* Table;
  std::unique_ptr<TGridModel> Copy;
  int Selected;
  // Revision at capture: Restore swaps the copy back only if the table's revision has moved since.
  quint64 Revision;
};

// QPointer so that a combo destroyed before Restore reads as null and is skipped.
struct TComboCopy {
  QPointer<TComboModel> Combo;
  std::vector<TComboItem> Items;
  int Selected;
};

// Each object's shared pointer paired with a value copy of it; Restore assigns the copy through
// the pointer, so every holder of that pointer sees the old fields again.
template <class T>
using TValues = std::vector<std::pair<std::shared_ptr<T>, T>>;

// What the commands change of an entry in place: its symbol, group and
// factor.
struct TEntryFields {
  TZVElementPtr Entry;
  QString Name, Group;
  Extended Factor;
};

}  // namespace

struct TDocumentSnapshot::TData {
  std::vector<TTableCopy> Tables;
  TValues<TZVElement> Elements;  // the element table's rows
  std::vector<TEntryFields> Entries;
  TValues<TZVSoilComponent> Records;
  TValues<TZVStuff> Stuffs;
  std::vector<TComboCopy> Combos;
  std::vector<TCheckedComboItem> BrandItems;
  TInspectorModel Overdose;
  TZVSoilComponentPtr OverdoseRecord;
  AZVElement OverdoseList;
  TBrands Brands;
  bool RebuildPending = false;
};

TDocumentSnapshot::TDocumentSnapshot(TDocument& d, bool withEntries) : m_d(d), m_data(std::make_unique<TData>()) {
  TData& s = *m_data;
  for (TGridModel* t : {&d.nxtgrdElements, &d.nxtgrdComponents, &d.NextGridWater, &d.nxtgrdSystems,
                        &d.nxtgrdSystems2, &d.nxtgrdStuffs}) {
    auto copy = std::make_unique<TGridModel>();
    copy->CopyContentsFrom(*t);
    s.Tables.push_back({t, std::move(copy), t->SelectedRow(), t->Revision()});
  }
  // Rows whose Group cell holds no element object are skipped.
  for (int row = 0; row < d.nxtgrdElements.RowCount(); ++row)
    if (const auto e = d.nxtgrdElements.CellObjectAs<TZVElement>(ElementsCol::Group, row)) s.Elements.emplace_back(e, *e);
  // Every record, the solutions' copies among them.
  std::vector<TZVSoilComponentPtr> records;
  // Records are read from column 1 of these three grids.
  for (const TGridModel* t : {&d.nxtgrdComponents, &d.NextGridWater, &d.nxtgrdSystems})
    for (int row = 0; row < t->RowCount(); ++row)
      if (auto c = t->CellObjectAs<TZVSoilComponent>(1, row)) records.push_back(std::move(c));
  for (int row = 0; row < d.nxtgrdStuffs.RowCount(); ++row) {
    const auto stuff = d.nxtgrdStuffs.CellObjectAs<TZVStuff>(StuffsCol::Name, row);
    if (!stuff) continue;
    s.Stuffs.emplace_back(stuff, *stuff);
    for (const TZVSoilComponentPtr& copy : stuff->SComponents)
      if (copy) records.push_back(copy);
  }
  // The entries are counted while copying the records, so Entries is reserved once when
  // withEntries is set.
  s.Records.reserve(records.size());
  size_t entries = 0;
  for (const TZVSoilComponentPtr& c : records) {
    s.Records.emplace_back(c, *c);
    entries += c->SElements.size();
  }
  if (withEntries) {
    s.Entries.reserve(entries);
    for (const TZVSoilComponentPtr& c : records)
      for (const TZVElementPtr& e : c->SElements)
        if (e) s.Entries.push_back({e, e->EName, e->EGroup, e->EFactor});
  }
  // cbb3 and cbWater3 are reached through data(), so either may be null and is then left out.
  for (TComboModel* c : {&d.cbb1, &d.cbb2, d.cbb3.data(), &d.cbWater1, &d.cbWater2, d.cbWater3.data(),
                         &d.cbbBreeders}) {
    if (!c) continue;
    TComboCopy copy{c, {}, c->SelectedIndex()};
    for (int i = 0; i < c->Count(); ++i) copy.Items.push_back(c->Item(i));
    s.Combos.push_back(std::move(copy));
  }
  const TCheckedComboModel& brands = d.JvCheckedComboBoxBreeders;
  for (int i = 0; i < brands.Count(); ++i) s.BrandItems.push_back({brands.Caption(i), brands.Checked(i)});
  for (int i = 0; i < d.nxtnspctrOverdoseElements.Count(); ++i) s.Overdose.AddItem(d.nxtnspctrOverdoseElements.Item(i));
  s.OverdoseRecord = d.ElementsOverdose;
  // With no overdose record the list stays empty, and Restore sets no list.
  if (d.ElementsOverdose) s.OverdoseList = d.ElementsOverdose->SElements;
  s.Brands = d.Brands;
  s.RebuildPending = d.m_rebuildPending;
}

TDocumentSnapshot::~TDocumentSnapshot() = default;

void TDocumentSnapshot::Restore() {
  TData& s = *m_data;
  for (TTableCopy& t : s.Tables) {
    // An unchanged revision means the table was not touched, so its rows and selection stay as
    // they are.
    if (t.Table->Revision() == t.Revision) continue;
    // SwapContents leaves the current contents in the copy.
    t.Table->SwapContents(*t.Copy);
    t.Table->SetSelectedRow(t.Selected);
  }
  for (auto& [record, fields] : s.Elements) *record = fields;
  for (const TEntryFields& e : s.Entries) {
    e.Entry->EName = e.Name;
    e.Entry->EGroup = e.Group;
    e.Entry->EFactor = e.Factor;
  }
  for (auto& [record, fields] : s.Records) *record = fields;
  for (auto& [record, fields] : s.Stuffs) *record = fields;
  for (TComboCopy& c : s.Combos) {
    if (!c.Combo) continue;
    // TComboKeep::Nothing keeps nothing of the current items; the saved selection is then set
    // explicitly.
    c.Combo->SetItems(c.Items, TComboKeep::Nothing);
    c.Combo->SetSelectedIndex(c.Selected);
  }
  m_d.JvCheckedComboBoxBreeders.SetItems(s.BrandItems);
  // Swapping leaves the current inspector items in the snapshot's model.
  m_d.nxtnspctrOverdoseElements.SwapItems(s.Overdose);
  m_d.ElementsOverdose = s.OverdoseRecord;
  if (s.OverdoseRecord) s.OverdoseRecord->SElements = s.OverdoseList;
  m_d.Brands = s.Brands;
  m_d.m_rebuildPending = s.RebuildPending;
}

void TDocument::ChangeWithinReadLimits(bool withEntries, const std::function<bool()>& change,
                                       const std::function<QString(const QString& limit)>& refused,
                                       const std::function<void()>& accepted, TArchiveMembers* checked) {
  TDocumentSnapshot before(*this, withEntries);
  // Revision taken after the snapshot, so any change to the element table during change() shows as
  // a different value.
  const quint64 elements = nxtgrdElements.Revision();
  // The rebuild of waters and systems waits for the check: a table past the
  // limit of group cells is never built.
  BeginDeferRebuild();
  try {
    // When change() returns false, nothing is checked, but accepted still runs.
    if (change()) {
      // The overdose list a save writes has an item per group head: it
      // follows the element table before the check, keeping the limits
      // shown.
      if (nxtgrdElements.Revision() != elements) {
        StoreOverdoseLimits();
        FillOverdoseInspector();
      }
      try {
        // Throws ELimitExceeded when a limit is past; refused turns its text into the command
        // error's message.
        TArchiveMembers members = CheckSavable();
        if (checked) *checked = std::move(members);
      } catch (const ELimitExceeded& e) {
        throw ECommandError(refused(e.text()));
      }
    }
  } catch (...) {
    // Restore runs before EndDeferRebuild, so the deferred rebuild works on the restored tables.
    before.Restore();
    EndDeferRebuild();
    throw;
  }
  try {
    // An exception from accepted keeps the change: only the deferral is ended before rethrowing.
    if (accepted) accepted();
  } catch (...) {
    EndDeferRebuild();
    throw;
  }
  EndDeferRebuild();
}
