/*
 * Shows a TInspectorModel as a two-column tree, with captions on the left and values on the right,
 * and edits the values in place. TInspectorItemModel adapts the source. It stores each item number
 * plus one as the index's internal id, turns every structural change of the source into a full
 * reset, and turns value or item changes into a dataChanged for that item's row.
 * TInspectorDelegate creates an editor that fits the item's kind and reports each new editor, so
 * the view can commit it or forget it later. The view writes the model's hidden and expanded
 * states into the tree, and it sets m_applying while doing so, so that its own expand and collapse
 * calls are not written back to the model.
 */
#include "ui/inspector_view.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStyle>

#include <algorithm>
#include <limits>

#include "model/UnitFloatDecimals.h"
#include "ui/grid_paint.h"

namespace {

// A negative decimals value gives free-form text through TrimFloatDecimals. Otherwise the text is
// fixed to that many places, and with zero places a trailing decimal separator is chopped, so the
// value shows as a bare integer.
QString numberText(double value, int decimals) {
  if (decimals < 0) return TrimFloatDecimals(value);
  QString s = FloatToFixedText(value, 15, decimals);
  if (decimals == 0 && s.endsWith(kDecimalSeparator)) s.chop(1);
  return s;
}

// Free text with the pick list beside it.
class TTextChoiceEditor : public QWidget {
 public:
  // The line edit takes all the stretch and the pick list keeps its natural width. The focus proxy
  // sends focus to the line edit. The filled background keeps the cell's own painting from showing
  // through.
  explicit TTextChoiceEditor(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    Edit = new QLineEdit(this);
    Edit->setFrame(false);
    Choice = new QComboBox(this);
    layout->addWidget(Edit, 1);
    layout->addWidget(Choice);
    setFocusProxy(Edit);
    setAutoFillBackground(true);
  }
  QLineEdit* Edit;
  QComboBox* Choice;
};

// The pick list. Its own keys and wheel, while it is closed, change only the
// choice it shows (Enter keeps it and Escape drops it, as in the other
// editors); a pick from the opened list calls `picked` with the editor.
class TChoiceEditor : public QComboBox {
 public:
  // activated also fires when keys or the wheel change the closed box. m_ownInput filters those
  // cases out, so only a pick from the opened list commits and closes.
  TChoiceEditor(QWidget* parent, std::function<void(QWidget*)> picked) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, [this, picked = std::move(picked)] {
      if (!m_ownInput) picked(this);
    });
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // The rollback restores the flag when the handler returns, so an activated signal emitted
    // inside the key handling is ignored.
    const QScopedValueRollback own(m_ownInput, true);
    QComboBox::keyPressEvent(event);
  }
  void wheelEvent(QWheelEvent* event) override {
    const QScopedValueRollback own(m_ownInput, true);
    QComboBox::wheelEvent(event);
  }

 private:
  bool m_ownInput = false;
};

}  // namespace

// ====================================================================== spin

TNumberSpinBox::TNumberSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
  // Ten internal places and the full double range keep QDoubleSpinBox from rounding or clamping a
  // value before the item's own decimals and limits are set.
  setDecimals(10);
  setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
}

void TNumberSpinBox::SetDisplayDecimals(int decimals) {
  m_decimals = decimals;
  // QDoubleSpinBox rounds its value to decimals(): keep the places shown.
  setDecimals(decimals < 0 ? 10 : decimals);
  // Setting the current value again makes it rounded under the new decimals. For example, 1.2345
  // becomes 1.23 with two places.
  setValue(value());
}

// Going through the shown text makes the reported number match what the user sees, not the extra
// places the box holds internally.
double TNumberSpinBox::ReportedValue() const { return valueFromText(textFromValue(value())); }

QString TNumberSpinBox::textFromValue(double value) const { return numberText(value, m_decimals); }

// Used by valueFromText, validate and fixup. Each affix is removed only when it is non-empty and
// actually present, and the rest is trimmed.
QString TNumberSpinBox::stripAffixes(const QString& text) const {
  QString s = text;
  if (!prefix().isEmpty() && s.startsWith(prefix())) s.remove(0, prefix().size());
  if (!suffix().isEmpty() && s.endsWith(suffix())) s.chop(suffix().size());
  return s.trimmed();
}

// Text that does not parse gives 0.0.
double TNumberSpinBox::valueFromText(const QString& text) const {
  Extended v = 0;
  return TryTextToFloat(stripAffixes(text), v) ? double(v) : 0.0;
}

// The input may be rewritten by TypedDecimalSeparators before checking. Empty text and a parsed
// number outside the range both count as Intermediate: the user can keep typing, and fixup clamps.
QValidator::State TNumberSpinBox::validate(QString& input, int& pos) const {
  Q_UNUSED(pos);
  TypedDecimalSeparators(input);
  const QString core = stripAffixes(input);
  if (core.isEmpty()) return QValidator::Intermediate;
  Extended v = 0;
  if (TryTextToFloat(core, v)) {
    return (v >= minimum() && v <= maximum()) ? QValidator::Acceptable : QValidator::Intermediate;
  }
  // A number still being typed: "-", "1,", "1e", "1e-".
  static const QRegularExpression partial(
      QStringLiteral("^[+-]?[0-9]*(%1[0-9]*)?([eE][+-]?[0-9]*)?$")
          .arg(QRegularExpression::escape(QString(kDecimalSeparator))));
  // Text that matches neither a number nor the partial pattern is refused outright as Invalid.
  return partial.match(core).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

// A value that parses is clamped into the range and rewritten with its prefix and suffix. Text
// that does not parse is left as it is.
void TNumberSpinBox::fixup(QString& input) const {
  Extended v = 0;
  if (!TryTextToFloat(stripAffixes(input), v)) return;
  const double d = std::clamp(double(v), minimum(), maximum());
  input = prefix() + textFromValue(d) + suffix();
}

// ====================================================================== adapter

TInspectorItemModel::TInspectorItemModel(QObject* parent) : QAbstractItemModel(parent) {}

// The whole switch happens inside one reset. Old connections are dropped first, so the previous
// source no longer drives this adapter. Adds and removes are mapped to full resets as well. When
// the source is destroyed, SetSource(nullptr) runs, so m_source never points at a dead object.
void TInspectorItemModel::SetSource(TInspectorModel* source) {
  beginResetModel();
  for (const auto& c : m_connections) disconnect(c);
  m_connections.clear();
  m_source = source;
  if (source) {
    auto begin = [this] { beginResetModel(); };
    auto end = [this] { endResetModel(); };
    m_connections << connect(source, &TInspectorModel::ModelAboutToBeReset, this, begin)
                  << connect(source, &TInspectorModel::ModelReset, this, end)
                  << connect(source, &TInspectorModel::ItemAboutToBeAdded, this, begin)
                  << connect(source, &TInspectorModel::ItemAdded, this, end)
                  << connect(source, &TInspectorModel::ItemsAboutToBeRemoved, this, begin)
                  << connect(source, &TInspectorModel::ItemsRemoved, this, end)
                  << connect(source, &TInspectorModel::ValueChanged, this, &TInspectorItemModel::itemDataChanged)
                  << connect(source, &TInspectorModel::ItemChanged, this, &TInspectorItemModel::itemDataChanged)
                  << connect(source, &QObject::destroyed, this, [this] { SetSource(nullptr); });
  }
  endResetModel();
}

// The internal id is item plus one, so item 0 gets id 1. The row comes from the source's RowOf.
// Only columns 0 and 1 exist.
QModelIndex TInspectorItemModel::IndexOfItem(int item, int column) const {
  if (!m_source || !m_source->IsValidIndex(item) || column < 0 || column > 1) return QModelIndex();
  return createIndex(m_source->RowOf(item), column, quintptr(item) + 1);
}

// Reverses IndexOfItem. It gives -1 for an invalid index, an index from another model, a missing
// source, or an item the source no longer has.
int TInspectorItemModel::ItemOf(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this || !m_source) return -1;
  const int item = int(index.internalId()) - 1;
  return m_source->IsValidIndex(item) ? item : -1;
}

// A parent item of -1 stands for the root. A negative result from ChildAt, meaning a row out of
// range, gives an invalid index.
QModelIndex TInspectorItemModel::index(int row, int column, const QModelIndex& parent) const {
  if (!m_source || column < 0 || column > 1) return QModelIndex();
  int parentItem = -1;
  if (parent.isValid()) {
    parentItem = ItemOf(parent);
    if (parentItem < 0) return QModelIndex();
  }
  const int item = m_source->ChildAt(parentItem, row);
  return item < 0 ? QModelIndex() : createIndex(row, column, quintptr(item) + 1);
}

// Items whose ParentOf is negative are top-level. A parent index is always built in column 0.
QModelIndex TInspectorItemModel::parent(const QModelIndex& child) const {
  const int item = ItemOf(child);
  if (item < 0) return QModelIndex();
  const int p = m_source->ParentOf(item);
  return p < 0 ? QModelIndex() : IndexOfItem(p, 0);
}

// Only column 0 indexes have children, as QTreeView expects.
int TInspectorItemModel::rowCount(const QModelIndex& parent) const {
  if (!m_source) return 0;
  if (!parent.isValid()) return m_source->ChildCount(-1);
  if (parent.column() != 0) return 0;
  const int item = ItemOf(parent);
  return item < 0 ? 0 : m_source->ChildCount(item);
}

int TInspectorItemModel::columnCount(const QModelIndex&) const { return 2; }

// ItemIndexRole and the bold heading font apply to both columns. Column 0 gives the caption as
// both text and tool tip.
QVariant TInspectorItemModel::data(const QModelIndex& index, int role) const {
  const int item = ItemOf(index);
  if (item < 0) return QVariant();
  const TInspectorItem& it = m_source->Item(item);
  if (role == ItemIndexRole) return item;
  if (role == Qt::FontRole && it.Kind == TInspectorItemKind::Heading) {
    QFont f;
    f.setBold(true);
    return f;
  }
  if (index.column() == 0) {
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return it.Caption;
    return QVariant();
  }
  // A check box shows no text, only its check state. A colour gives its QColor both as the edit
  // value and as the decoration swatch. RightTextRole gives the choice text for a text choice and
  // the suffix for any other kind.
  switch (role) {
    case Qt::DisplayRole:
      if (it.Kind == TInspectorItemKind::CheckBox) return QVariant();
      return m_source->ValueText(item);
    case Qt::ToolTipRole:
      return it.Kind == TInspectorItemKind::CheckBox ? QVariant() : QVariant(m_source->ValueText(item));
    case Qt::EditRole:
      if (it.Kind == TInspectorItemKind::Color) return ColorToQColor(it.Color);
      return m_source->Value(item);
    case Qt::CheckStateRole:
      if (it.Kind == TInspectorItemKind::CheckBox) return it.Checked ? Qt::Checked : Qt::Unchecked;
      return QVariant();
    case Qt::DecorationRole:
      if (it.Kind == TInspectorItemKind::Color) return ColorToQColor(it.Color);
      return QVariant();
    case RightTextRole:
      if (it.Kind == TInspectorItemKind::TextChoice) return m_source->ChoiceText(item);
      return it.Suffix;
    default:
      return QVariant();
  }
}

// Only column 1 of an editable item takes data. The check state is turned into a bool. ChoiceRole
// sets the picked index of a text choice. The result is true once the value is handed to the
// source, whatever the source does with it.
bool TInspectorItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const int item = ItemOf(index);
  if (item < 0 || index.column() != 1 || !m_source->IsEditable(item)) return false;
  const TInspectorItemKind kind = m_source->Item(item).Kind;
  switch (role) {
    case Qt::CheckStateRole:
      if (kind != TInspectorItemKind::CheckBox) return false;
      m_source->setValueFromUser(item, static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked);
      return true;
    case Qt::EditRole:
      m_source->setValueFromUser(item, value);
      return true;
    case ChoiceRole:
      m_source->setChoiceFromUser(item, value.toInt());
      return true;
    default:
      return false;
  }
}

// An item is always selectable and enabled only when its Enabled flag is set. In column 1, an
// editable check box becomes checkable and every other editable kind becomes editable. Colours are
// included, so the view's edit override can open the picker.
Qt::ItemFlags TInspectorItemModel::flags(const QModelIndex& index) const {
  const int item = ItemOf(index);
  if (item < 0) return Qt::NoItemFlags;
  const TInspectorItem& it = m_source->Item(item);
  Qt::ItemFlags f = Qt::ItemIsSelectable;
  if (it.Enabled) f |= Qt::ItemIsEnabled;
  if (index.column() == 1 && m_source->IsEditable(item)) {
    f |= it.Kind == TInspectorItemKind::CheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
  }
  return f;
}

void TInspectorItemModel::itemDataChanged(int item) {
  if (!m_source || !m_source->IsValidIndex(item)) return;
  // Covers both columns of the item's row.
  emit dataChanged(IndexOfItem(item, 0), IndexOfItem(item, 1));
}

// ====================================================================== delegate

const TInspectorItem* TInspectorDelegate::itemOf(const QModelIndex& index) {
  // Gives null for an index of another model or for a stale item. The pointer refers into the
  // source and is valid only until the source changes.
  const auto* model = qobject_cast<const TInspectorItemModel*>(index.model());
  if (!model) return nullptr;
  const int item = model->ItemOf(index);
  return item < 0 ? nullptr : &model->Source()->Item(item);
}

void TInspectorDelegate::commitAndClose(QWidget* editor) {
  // Committing comes before closing, so the value reaches the model before the editor is
  // destroyed.
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QWidget* TInspectorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
  const TInspectorItem* it = itemOf(index);
  if (!it || index.column() != 1) return nullptr;
  // const_cast lets this const method emit the delegate's signals and connect its slots.
  auto* self = const_cast<TInspectorDelegate*>(this);
  QWidget* editor = nullptr;
  switch (it->Kind) {
    case TInspectorItemKind::Spin: {
      auto* spin = new TNumberSpinBox(parent);
      spin->setFrame(false);
      spin->SetDisplayDecimals(it->Decimals);
      if (it->HasLimits()) spin->setRange(it->Min, it->Max);
      // A step of zero or less falls back to 1. With keyboard tracking off, typing does not change
      // the value until the text is committed.
      spin->setSingleStep(it->Step > 0 ? it->Step : 1);
      spin->setKeyboardTracking(false);
      editor = spin;
      break;
    }
    case TInspectorItemKind::Choice: {
      // Only a pick from the opened list commits and closes; see TChoiceEditor.
      auto* combo = new TChoiceEditor(parent, [self](QWidget* picked) { self->commitAndClose(picked); });
      combo->addItems(it->Choices);
      editor = combo;
      break;
    }
    case TInspectorItemKind::TextChoice: {
      auto* tc = new TTextChoiceEditor(parent);
      tc->Choice->addItems(it->Choices);
      // Each part reports at once; the editor stays open. (A closing editor
      // loses the focus too, when its view has let it go.)
      const auto report = [self, tc, at = QPersistentModelIndex(index)] {
        // A report is made only while tc is still the view's widget at that index. After the view
        // has replaced or closed the editor, a late editingFinished or activated reaches nothing.
        // If the delegate's parent is not a view, nothing is reported.
        const auto* view = qobject_cast<const QAbstractItemView*>(self->parent());
        if (view && view->indexWidget(at) == tc) emit self->commitData(tc);
      };
      connect(tc->Choice, &QComboBox::activated, self, report);
      connect(tc->Edit, &QLineEdit::editingFinished, self, report);
      editor = tc;
      break;
    }
    case TInspectorItemKind::Text:
      editor = QStyledItemDelegate::createEditor(parent, option, index);
      break;
    case TInspectorItemKind::Heading:
    case TInspectorItemKind::CheckBox:
    case TInspectorItemKind::Color:
      return nullptr;  // check boxes toggle in place; colours use the view's picker
  }
  // Lets the view keep the open editor for CommitEdit.
  if (editor) emit self->EditorCreated(editor);
  return editor;
}

// The branches are ordered: the spin box first, then the text choice, which is matched with
// dynamic_cast, and then any QComboBox, which also catches TChoiceEditor. A ChoiceIndex that is
// not below the list's count clears the selection to -1.
void TInspectorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const TInspectorItem* it = itemOf(index);
  if (!it) return;
  if (auto* spin = qobject_cast<TNumberSpinBox*>(editor)) {
    spin->setValue(it->Number);
    // Selecting all the text makes the first typed key replace the old number.
    spin->selectAll();
  } else if (auto* tc = dynamic_cast<TTextChoiceEditor*>(editor)) {
    tc->Edit->setText(it->Text);
    tc->Choice->setCurrentIndex(it->ChoiceIndex < tc->Choice->count() ? it->ChoiceIndex : -1);
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    combo->setCurrentIndex(it->ChoiceIndex < combo->count() ? it->ChoiceIndex : -1);
  } else {
    QStyledItemDelegate::setEditorData(editor, index);
  }
}

void TInspectorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
  if (auto* spin = qobject_cast<TNumberSpinBox*>(editor)) {
    // The text is interpreted first, because with keyboard tracking off the typed text may not
    // have reached value() yet.
    spin->interpretText();
    model->setData(index, spin->ReportedValue(), Qt::EditRole);
  } else if (auto* tc = dynamic_cast<TTextChoiceEditor*>(editor)) {
    // The text goes in first. The choice is set only when one is picked.
    model->setData(index, tc->Edit->text(), Qt::EditRole);
    if (tc->Choice->currentIndex() >= 0) {
      model->setData(index, tc->Choice->currentIndex(), TInspectorItemModel::ChoiceRole);
    }
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // Nothing is committed while no entry is chosen.
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentIndex(), Qt::EditRole);
  } else {
    QStyledItemDelegate::setModelData(editor, model, index);
  }
}

void TInspectorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const {
  QRect r = option.rect;
  const TInspectorItem* it = itemOf(index);
  // The suffix stays visible beside the editor.
  if (it && it->Kind != TInspectorItemKind::TextChoice && !it->Suffix.isEmpty()) {
    // The right edge moves left by the suffix width plus the same 8 pixels that paint reserves.
    // For example, a 200-pixel cell with a 20-pixel suffix gives a 172-pixel editor. A text choice
    // is left out, because its right text is the choice, which its own pick list shows.
    r.setRight(r.right() - option.fontMetrics.horizontalAdvance(it->Suffix) - 8);
  }
  editor->setGeometry(r);
}

void TInspectorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  // Right-hand text is drawn only in column 1. Without it, the default painting is used.
  const QString right = index.column() == 1 ? index.data(TInspectorItemModel::RightTextRole).toString() : QString();
  if (right.isEmpty()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  const int rightWidth = opt.fontMetrics.horizontalAdvance(right) + 8;
  const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
  // The main text is elided to leave room for the right text. For example, a 150-pixel text rect
  // with a 30-pixel right text leaves 150 − 38 = 112 pixels. std::max keeps the width from going
  // negative.
  opt.text = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, std::max(0, textRect.width() - rightWidth));
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

  painter->save();
  // The pen follows the enabled and selected states, so the right text matches the colour of the
  // item's own text.
  const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                : QPalette::Text));
  painter->drawText(opt.rect.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, right);
  painter->restore();
}

// ====================================================================== view

TInspectorView::TInspectorView(QWidget* parent)
    : QTreeView(parent), m_adapter(new TInspectorItemModel(this)), m_delegate(new TInspectorDelegate(this)) {
  setModel(m_adapter);
  setItemDelegate(m_delegate);
  setHeaderHidden(true);
  // The value column stretches to the view's width, while the caption column is fitted.
  header()->setStretchLastSection(true);
  fitCaptionColumn();
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAllColumnsShowFocus(true);
  setUniformRowHeights(true);
  // CurrentChanged opens the editor of a row as soon as it becomes current. AnyKeyPressed goes
  // through the edit override, which checks the key per kind.
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);

  // Each editor the delegate creates is kept here, so that CommitEdit can commit it.
  connect(m_delegate, &TInspectorDelegate::EditorCreated, this, [this](QWidget* editor) { m_editor = editor; });
  // A reset shows every row collapsed, so the model's hidden and expanded states are applied
  // again.
  connect(m_adapter, &QAbstractItemModel::modelReset, this, &TInspectorView::applyAllStates);
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    // Records an expand the user makes in the model. Expands made while applying states are not
    // written back.
    if (m_applying || !Inspector()) return;
    Inspector()->SetExpanded(ItemAt(index), true);
  });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    TInspectorModel* m = Inspector();
    if (m_applying || !m) return;
    const int item = ItemAt(index);
    // A locked item is expanded again at once instead of collapsing. m_applying keeps that expand
    // from reaching the model.
    if (m->Item(item).ExpandLocked) {
      m_applying = true;
      expand(index);
      m_applying = false;
      return;
    }
    m->SetExpanded(item, false);
  });
}

void TInspectorView::SetInspector(TInspectorModel* model) {
  // The view's own ItemChanged connection is replaced. The adapter's connection is made first
  // inside SetSource, so dataChanged arrives before applyItemState.
  for (const auto& c : m_sourceConnections) disconnect(c);
  m_sourceConnections.clear();
  m_adapter->SetSource(model);
  if (model) {
    m_sourceConnections << connect(model, &TInspectorModel::ItemChanged, this, &TInspectorView::applyItemState);
  }
  applyAllStates();
}

void TInspectorView::SetCaptionWidth(int width) {
  m_captionWidth = width;
  fitCaptionColumn();
}

void TInspectorView::fitCaptionColumn() {
  // Starts from the set caption width, scaled to the font, as the least width. It then widens to
  // fit each visible item's caption plus its indentation and padding, with headings measured in
  // bold.
  int width = ScaledGridWidth(m_captionWidth, font());
  if (const TInspectorModel* m = Inspector()) {
    const QFontMetrics plain(font());
    QFont headingFont = font();
    headingFont.setBold(true);
    const QFontMetrics heading(headingFont);
    for (int k = 0; k < m->Count(); ++k) {
      const TInspectorItem& it = m->Item(k);
      if (!it.Visible) continue;
      int depth = rootIsDecorated() ? 1 : 0;
      // The depth counts one level for the root decoration and one per ancestor. For example, a
      // 20-pixel indentation with one parent and root decoration gives 40 pixels.
      for (int p = m->ParentOf(k); p >= 0; p = m->ParentOf(p)) ++depth;
      const QFontMetrics& fm = it.Kind == TInspectorItemKind::Heading ? heading : plain;
      width = std::max(width, fm.horizontalAdvance(it.Caption) + indentation() * depth + kGridCellPadding);
    }
  }
  setColumnWidth(0, width);
}

int TInspectorView::WidthShowingValues(int valueWidth) const {
  // Adds the caption column, the value width (at least the header's least section size), the frame
  // on both sides and one scroll bar width.
  const int values = std::max(ScaledGridWidth(valueWidth, font()), header()->minimumSectionSize());
  return columnWidth(0) + values + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void TInspectorView::changeEvent(QEvent* event) {
  QTreeView::changeEvent(event);
  // A change of font or style changes the scaled widths and text sizes, so the column is fitted
  // again.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitCaptionColumn();
}

void TInspectorView::SelectItem(int item) {
  // Any open editor is committed first, so its value goes to the item it was editing before the
  // current row moves.
  CommitEdit();
  const QModelIndex index = IndexOfItem(item, 0);
  if (index.isValid()) setCurrentIndex(index);
}

int TInspectorView::SelectedItem() const { return ItemAt(currentIndex()); }

void TInspectorView::CommitEdit() {
  if (!m_editor) return;
  // m_editor is cleared before committing, so a re-entrant call or closeEditor cannot commit the
  // same editor twice.
  QWidget* editor = m_editor;
  m_editor = nullptr;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TInspectorView::EditItem(int item) {
  TInspectorModel* m = Inspector();
  if (!m || !m->IsEditable(item)) return;
  // Colours never open an inline editor; they use the picker.
  if (m->Item(item).Kind == TInspectorItemKind::Color) {
    pickColor(item);
    return;
  }
  const QModelIndex index = IndexOfItem(item, 1);
  // The CurrentChanged trigger opens the editor when the index changes. An explicit edit call is
  // made only when no editor opened, for example when the index was already current.
  if (currentIndex() != index) setCurrentIndex(index);  // opens the editor by itself
  if (state() != QAbstractItemView::EditingState) QAbstractItemView::edit(index);
}

// Decides whether a key pressed on the caption column should edit the value. The edit key always
// does. A spin box takes a single digit or one of ",.-+", a text kind takes any printable
// character that is not blank, and a choice, colour or heading takes none.
bool TInspectorView::keyEditsValue(int item, EditTrigger trigger, const QEvent* event) const {
  const TInspectorModel* m = Inspector();
  if (!m || item < 0) return false;
  if (trigger == EditKeyPressed) return true;
  if (trigger != AnyKeyPressed || !event || event->type() != QEvent::KeyPress) return false;
  const QString text = static_cast<const QKeyEvent*>(event)->text();
  switch (m->Item(item).Kind) {
    case TInspectorItemKind::Spin:
      return text.size() == 1 && (text[0].isDigit() || QStringLiteral(",.-+").contains(text[0]));
    case TInspectorItemKind::Text:
    case TInspectorItemKind::TextChoice:
      return !text.trimmed().isEmpty() && text[0].isPrint();
    case TInspectorItemKind::CheckBox:
      return true;  // the delegate toggles it on Space and ignores other keys
    case TInspectorItemKind::Heading:
    case TInspectorItemKind::Color:
    case TInspectorItemKind::Choice:
      return false;
  }
  return false;
}

bool TInspectorView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  TInspectorModel* m = Inspector();
  const int item = ItemAt(index);
  // Redirects an edit of the caption cell to the value cell when the key qualifies.
  if (index.column() == 0 && keyEditsValue(item, trigger, event)) return edit(index.siblingAtColumn(1), trigger, event);
  if (m && item >= 0 && index.column() == 1 && m->Item(item).Kind == TInspectorItemKind::Color) {
    // The colour dialog opens on a deliberate action only, not on moving through the rows.
    if (m->IsEditable(item) && (trigger == DoubleClicked || trigger == SelectedClicked ||
                                trigger == EditKeyPressed || trigger == AllEditTriggers)) {
      pickColor(item);
    }
    // A colour cell never opens an inline editor, whatever the trigger.
    return false;
  }
  return QTreeView::edit(index, trigger, event);
}

QModelIndex TInspectorView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  const QModelIndex next = QTreeView::moveCursor(cursorAction, modifiers);
  // Tab out of an editor goes on to the next value, as before.
  if (cursorAction == MoveNext || cursorAction == MovePrevious) return next;
  // Arrow and page moves land in column 0, so the row becomes current, not its value.
  return next.siblingAtColumn(0);
}

void TInspectorView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (editor == m_editor) m_editor = nullptr;  // whoever closes it: no later commit reaches it
  QTreeView::closeEditor(editor, hint);
}

void TInspectorView::pickColor(int item) {
  // QPointer because the dialog runs its own event loop, during which the model may be destroyed.
  // Both the model and the item are checked again afterwards. A cancelled dialog gives an invalid
  // colour and changes nothing. When m_colorPicker is set, it replaces QColorDialog.
  QPointer<TInspectorModel> m = Inspector();
  if (!m) return;
  const QColor current = ColorToQColor(m->Color(item));
  const QColor chosen = m_colorPicker ? m_colorPicker(current, this) : QColorDialog::getColor(current, this);
  if (!chosen.isValid() || !m || !m->IsValidIndex(item)) return;
  m->setValueFromUser(item, chosen);
}

void TInspectorView::applyItemState(int item) {
  TInspectorModel* m = Inspector();
  if (!m || !m->IsValidIndex(item)) return;
  // The caption or visibility may have changed, so the caption column is fitted again.
  fitCaptionColumn();
  const QModelIndex index = IndexOfItem(item, 0);
  const TInspectorItem& it = m->Item(item);
  // m_applying keeps the expanded and collapsed handlers from writing these calls back to the
  // model. A locked item always shows expanded.
  m_applying = true;
  setRowHidden(index.row(), index.parent(), !it.Visible);
  if (m->HasChildren(item)) setExpanded(index, it.Expanded || it.ExpandLocked);
  m_applying = false;
}

void TInspectorView::applyAllStates() {
  // Any tracked editor is forgotten, so CommitEdit does not commit into the reset model.
  m_editor = nullptr;
  TInspectorModel* m = Inspector();
  fitCaptionColumn();
  if (!m) return;
  // After a reset every row shows and is collapsed: only hidden items and
  // items with children need a word.
  for (int k = 0; k < m->Count(); ++k) {
    if (!m->Item(k).Visible || m->HasChildren(k)) applyItemState(k);
  }
}
