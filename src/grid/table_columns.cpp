/*
 * Builds the column lists of the program's tables on a TGridModel. Each setup function adds its
 * columns in order with `Add`. The `Col` builder starts from `TGridColumn::Make` and changes one
 * field per chained call. Because each column's index is simply its position in the add order, the
 * order here must match the index constants in the header. `AddGroupNumberColumn` and
 * `CountGroupHeads` supply the extra group columns of the water and wide system tables.
 */
#include "grid/table_columns.h"

#include "grid/grid_model.h"

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
constexpr TColor kBrandColor = 0x408000;

// Small builder so that each list below reads like the table it describes.
struct Col {
  // The column being built; every setter below changes one field of it and returns *this, so the
  // calls chain.
  TGridColumn c;
  Col(TColumnKind kind, const QString& caption, int width) : c(TGridColumn::Make(kind, caption, width)) {}
  Col& align(Qt::Alignment a) { c.Alignment = a; return *this; }
  Col& header(Qt::Alignment a) { c.HeaderAlignment = a; return *this; }
  Col& hidden() { c.Visible = false; return *this; }
  Col& editable() { c.Editable = true; return *this; }
  Col& noSort() { c.Sortable = false; return *this; }
  Col& font(TColor color) { c.FontColor = color; return *this; }
  Col& back(TColor color) { c.Color = color; return *this; }
  Col& step(double s) { c.Step = s; return *this; }
  Col& name(const QString& n) { c.Name = n; return *this; }
  Col& pick(const QStringList& items) { c.PickList = items; return *this; }
  Col& shortCaption(const QString& text) { c.ShortCaption = text; return *this; }
  Col& fill() { c.Fill = true; return *this; }
  Col& reserve(const QStringList& texts) { c.Reserve = texts; return *this; }
};

// Appends the built column and drops the index `AddColumn` returns; `AddGroupNumberColumn` calls
// `AddColumn` itself because it needs that index.
void Add(TGridModel& m, const Col& col) { m.AddColumn(col.c); }

const QString kNo = QStringLiteral("№");
// The header of the check box columns captioned "Использовать".
const QString kUseShort = QStringLiteral("Исп.");

using K = TColumnKind;

// The column order gives ComponentsCol: No 0, Use 1, Brand 2, Name 3, Elements 4, Dose 5,
// SearchHit 6, SearchNo 7, Favourite 8. `dialog` is true only for the solution dialog's copy.
void SetupComponentsCommon(TGridModel& m, bool dialog) {
  // The dialog's copy lets the user sort by the use mark, the name and the dose only.
  auto sortable = [dialog](Col c) -> Col {
    if (dialog) c.noSort();
    return c;
  };
  Add(m, Col(K::RowNumber, dialog ? QStringLiteral(" №") : kNo, 30));
  Add(m, Col(K::CheckBox, QStringLiteral("Использовать"), 85).editable().shortCaption(kUseShort));
  Add(m, sortable(Col(K::Text, QStringLiteral("Бренд"), 100).font(kBrandColor)));
  Add(m, Col(K::Text, QStringLiteral("Название компонента"), 230).fill());
  Add(m, sortable(Col(K::Text, QStringLiteral("Элементы"), 70)));
  Add(m, Col(K::Number, QStringLiteral("г. мл./литр"), 80).editable().step(0.1));
  // SearchHit and SearchNo are hidden. In the dialog copy, SearchNo also has an empty caption
  // instead of "UID".
  Add(m, sortable(Col(K::CheckBox, QString(), 40).hidden()));
  Add(m, sortable(Col(K::Number, dialog ? QString() : QStringLiteral("UID"), 40).hidden()));
  Add(m, sortable(Col(K::Image, QString(), 24)));
  // Only the main components table lets the user drag rows.
  m.SetRowsDraggable(!dialog);
}

}  // namespace

// Order matches ElementsCol: No, Group, Name, Desc, Factor.
void SetupElementsGrid(TGridModel& m) {
  Add(m, Col(K::RowNumber, kNo, 30));
  Add(m, Col(K::Text, QStringLiteral("Группа"), 60).align(kCentre));
  Add(m, Col(K::Text, QStringLiteral("Элемент"), 70).align(kCentre));
  Add(m, Col(K::Text, QStringLiteral("Название"), 220));
  Add(m, Col(K::Number, QStringLiteral("Оксид фактор"), 100).align(kLeft));
  m.SetRowsDraggable(true);
}

void SetupComponentsGrid(TGridModel& m) { SetupComponentsCommon(m, false); }
void SetupComponents2Grid(TGridModel& m) { SetupComponentsCommon(m, true); }

// Only three columns here. The group columns come from `AddGroupNumberColumn`, so the first one
// lands at `WaterCol::FirstGroup` (3) when it is added straight after this.
void SetupWaterGrid(TGridModel& m) {
  Add(m, Col(K::RowNumber, kNo, 30));
  Add(m, Col(K::Text, QStringLiteral("Вода"), 200));
  Add(m, Col(K::Image, QString(), 24));
  m.SetRowsDraggable(true);
}

// Goes through `.c` directly so it can return the index from `AddColumn`. For example, the first
// call after `SetupSystems2Grid` returns 4, which is `Systems2Col::FirstGroup`.
int AddGroupNumberColumn(TGridModel& m, const QString& symbol) {
  return m.AddColumn(Col(K::Number, symbol, 40).align(kRight).header(kCentre).c);
}

// Order matches SystemsCol: No, Name, Uid (hidden), Favourite image.
void SetupSystemsGrid(TGridModel& m) {
  Add(m, Col(K::RowNumber, kNo, 30));
  Add(m, Col(K::Text, QStringLiteral("Система питания"), 220));
  Add(m, Col(K::Number, QStringLiteral("UID"), 40).hidden());
  Add(m, Col(K::Image, QString(), 24));
  m.SetRowsDraggable(true);
}

// The same columns as `SetupSystemsGrid`, but with the favourite image second, giving Systems2Col
// (Favourite 1, Name 2, Uid 3).
void SetupSystems2Grid(TGridModel& m) {
  Add(m, Col(K::RowNumber, kNo, 30));
  Add(m, Col(K::Image, QString(), 24));
  Add(m, Col(K::Text, QStringLiteral("Система питания"), 200));
  Add(m, Col(K::Number, QStringLiteral("UID"), 40).hidden());
  m.SetRowsDraggable(true);
}

// The row number column is hidden. Amount is a text column, and GroupSum and IsGroup are hidden.
// This table never sets row dragging.
void SetupSystemElementsGrid(TGridModel& m) {
  Add(m, Col(K::RowNumber, kNo, 30).hidden());
  Add(m, Col(K::Tree, QStringLiteral("Элемент"), 120));
  Add(m, Col(K::Text, QStringLiteral("мг./литр"), 80));
  Add(m, Col(K::Number, QString(), 50).hidden());
  Add(m, Col(K::CheckBox, QString(), 30).hidden());
}

// The hidden Id column is text, not a number, and keeps a width of 260 even though it is never
// shown.
void SetupStuffsGrid(TGridModel& m) {
  Add(m, Col(K::RowNumber, kNo, 30));
  Add(m, Col(K::Text, QStringLiteral("Название раствора"), 230).fill());
  Add(m, Col(K::Text, QStringLiteral("Тип"), 130));
  Add(m, Col(K::Text, QStringLiteral("Компоненты"), 80));
  Add(m, Col(K::Text, QStringLiteral("Элементы"), 70));
  Add(m, Col(K::Text, QStringLiteral("id"), 260).hidden());
  m.SetRowsDraggable(true);
}

// Dose and DoseTotal are text columns here, unlike the number Dose column of the components table.
void SetupViewComponentsGrid(TGridModel& m) {
  Add(m, Col(K::RowNumber, kNo, 30));
  Add(m, Col(K::Text, QStringLiteral("Бренд"), 90).font(kBrandColor));
  Add(m, Col(K::Text, QStringLiteral("Название компонента"), 200).fill());
  Add(m, Col(K::Text, QStringLiteral("Элементы"), 70));
  Add(m, Col(K::Text, QStringLiteral("г. мл./литр"), 80));
  Add(m, Col(K::Text, QStringLiteral("г. мл./ 00 л"), 100));
}

// All three list tables get the same five columns. `which` changes only captions: " №" for
// ViewElements, "Кол-во" instead of "%" for DialogElements, and visible names on the hidden Value
// and SortNo columns only for ComponentElements.
void SetupElementListGrid(TGridModel& m, TElementListGrid which) {
  const bool view = which == TElementListGrid::ViewElements;
  const bool dialog = which == TElementListGrid::DialogElements;
  const bool components = which == TElementListGrid::ComponentElements;
  Add(m, Col(K::RowNumber, view ? QStringLiteral(" №") : kNo, 30));
  Add(m, Col(K::Text, QStringLiteral("Элемент"), 70));
  Add(m, Col(K::Text, dialog ? QStringLiteral("Кол-во") : QStringLiteral("%"), 60));
  Add(m, Col(K::Number, components ? QStringLiteral("Value") : QString(), 50).hidden());
  Add(m, Col(K::Number, components ? QStringLiteral("SortNo") : QString(), 50).hidden());
}

// Score is drawn as a progress bar. The hidden ScoreKey column carries an object name.
void SetupTempStuffsGrid(TGridModel& m) {
  Add(m, Col(K::RowNumber, kNo, 30));
  Add(m, Col(K::Progress, QStringLiteral("Раствор"), 120).fill());
  Add(m, Col(K::Number, QStringLiteral("Компоненты"), 80).align(kCentre));
  Add(m, Col(K::Number, QString(), 50).hidden().name(QStringLiteral("NxNumberColumn8")));
}

void SetupNutritionChartGrid(TGridModel& m) {
  Add(m, Col(K::RowNumber, kNo, 30));
  // Unlike the components tables' Use column, this check box column is not marked editable.
  Add(m, Col(K::CheckBox, QStringLiteral("Использовать"), 85).shortCaption(kUseShort));
  Add(m, Col(K::Date, QStringLiteral("День"), 90));
  Add(m, Col(K::List, QStringLiteral("Раствор"), 200).name(QStringLiteral("NxListColumn1")));
  Add(m, Col(K::List, QStringLiteral("Вода"), 150));
  Add(m, Col(K::Text, QStringLiteral("Stuff id"), 260));
  m.SetRowsDraggable(true);
}

// Every column here is unsortable. The Dialog variant widens the tree to 131 and the actual column
// to 73; the other two use 115 and 70.
void SetupCompareGrid(TGridModel& m, TCompareGrid which) {
  const bool stuffs = which == TCompareGrid::Stuffs;
  const bool dialog = which == TCompareGrid::Dialog;
  // Column object names differ between the solutions tab and the other two.
  auto n = [stuffs](const char* a, const char* b) { return QString::fromLatin1(stuffs ? a : b); };
  Add(m, Col(K::RowNumber, stuffs ? QStringLiteral(" №") : kNo, 33).hidden()
             .name(n("NxIncrementColumn4", "NxIncrementColumn7")));
  Add(m, Col(K::Tree, QStringLiteral("Элемент"), dialog ? 131 : 115).noSort().fill()
             .name(n("nxtrclmn1", "nxtrclmnNxTextColumn15")));
  Add(m, Col(K::Text, QStringLiteral("Система"), 55).noSort().back(kCompareSystemColor)
             .name(n("NxTextColumn10", "NxTextColumn18")));
  // The amounts have at most 12 significant digits; the differences in
  // percent rarely pass a thousand.
  Add(m, Col(K::Text, stuffs ? QStringLiteral("Раствор") : QStringLiteral("Компоненты"), dialog ? 73 : 70)
             .noSort().header(kCentre).back(kCompareActualColor).reserve({QStringLiteral("000,000000000")})
             .name(n("NxTextColumn11", "NxTextColumn19")));
  Add(m, Col(K::Text, QStringLiteral("+\\-"), 55).noSort().header(kCentre).reserve({QStringLiteral("+ 1000%")})
             .name(n("NxTextColumn12", "NxTextColumn15")));
  Add(m, Col(K::Number, QStringLiteral("TSys"), 40).hidden().noSort().name(n("nxnmbrclmn3", "nxnmbrclmn1")));
  Add(m, Col(K::CheckBox, QString(), 22).hidden().noSort().name(n("NxCheckBoxColumn3", "NxCheckBoxColumn2")));
  Add(m, Col(K::Number, QStringLiteral("Cmp"), 50).hidden().noSort().name(n("nxnmbrclmn4", "nxnmbrclmn2")));
}

// Reads each row's object in the Group column as a `TZVElement` and counts those that head their
// group. Rows with no such object are skipped, so an empty table gives 0.
int CountGroupHeads(const TGridModel& elements) {
  int n = 0;
  for (int row = 0; row < elements.RowCount(); ++row) {
    const auto e = elements.CellObjectAs<TZVElement>(ElementsCol::Group, row);
    if (e && IsGroupHead(*e)) ++n;
  }
  return n;
}
