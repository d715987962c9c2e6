/*
 * Builds the solution dialog. Its left side holds the name and type fields, a toolbar, the element
 * list and the component table. Its right side holds the feeding-system and water combos, the
 * comparison table and a footer. The table and combo models are members handed to Logic, and every
 * widget handler wraps a Logic call in Guard, which runs it through RunGuarded with the dialog's
 * prompter. TStuffDialogEditor drives the one dialog from Forms(): Execute points Logic at the
 * document, loads the request, recomputes, runs Exec and reads the name and type back.
 */
#include "ui/unt_stuff_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/document.h"
#include "grid/table_columns.h"
#include "document/unt_brandfilter_table.h"
#include "document/unt_components.h"
#include "ui/checked_combo.h"
#include "ui/collapsible_panel.h"
#include "ui/combo_binding.h"
#include "ui/elided_combo.h"
#include "ui/grid_view.h"
#include "ui/unt_component_dialog.h"
#include "ui/unt_forms.h"
#include "ui/unt_images.h"

namespace {

// The hint serves as both tooltip and text, so a toolbar style that shows text still labels the
// button; the name must be Latin-1.
QToolButton* makeToolButton(QWidget* parent, const char* name, const QString& hint, const QIcon& icon) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setText(hint);
  b->setIcon(icon);
  b->setAutoRaise(true);
  return b;
}

// Bolds a copy of the label's own font, keeping its family and size.
QLabel* makeBoldLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace

// Logic receives the tables and item models that the views built below display and the handlers
// act on.
TfrmStuffDlg::TfrmStuffDlg(QWidget* parent)
    : QDialog(parent),
      Logic(Components2, ComponentElements2, CompareElements3, cbb3Items, cbWater3Items,
            JvCheckedComboBoxBreedersItems),
      m_messages(this),
      m_prompter(&m_messages) {
  setObjectName(QStringLiteral("frmStuffDlg"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowTitle(QStringLiteral("Раствор"));

  // The three tables are set up here, before any view is attached to them with setGridModel.
  SetupComponents2Grid(Components2);
  SetupElementListGrid(ComponentElements2, TElementListGrid::DialogElements);
  SetupCompareGrid(CompareElements3, TCompareGrid::Dialog);

  // ---------------------------------------------------------------- left part
  pnl7 = new QWidget(this);
  pnl7->setObjectName(QStringLiteral("pnl7"));

  edtStuffName = new QLineEdit(pnl7);
  edtStuffName->setObjectName(QStringLiteral("edtStuffName"));
  edtStuffType = new QLineEdit(pnl7);
  edtStuffType->setObjectName(QStringLiteral("edtStuffType"));
  auto* nameLabel = new QLabel(QStringLiteral("Название раствора:"), pnl7);
  // The buddy lets the label's shortcut move focus to the edit.
  nameLabel->setBuddy(edtStuffName);
  auto* typeLabel = new QLabel(QStringLiteral("Тип раствора:"), pnl7);
  typeLabel->setBuddy(edtStuffType);
  auto* band = new QGridLayout;
  band->addWidget(nameLabel, 0, 0);
  band->addWidget(edtStuffName, 0, 1);
  band->addWidget(typeLabel, 1, 0);
  band->addWidget(edtStuffType, 1, 1);
  band->setColumnStretch(1, 1);

  tlb2 = new QToolBar(pnl7);
  tlb2->setObjectName(QStringLiteral("tlb2"));
  tlb2->setIconSize(QSize(ToolImageSize, ToolImageSize));
  btnAddComponent = makeToolButton(tlb2, "btnAddComponent", QStringLiteral("Добавить новый компонент"),
                                   ToolImage(tlAdd));
  btnEditComponent = makeToolButton(tlb2, "btnEditComponent", QStringLiteral("Редактировать выбранный компонент"),
                                    ToolImage(tlEdit));
  btnDeleteComponent = makeToolButton(tlb2, "btnDeleteComponent", QStringLiteral("Удалить выбранный компонент"),
                                      ToolImage(tlDelete));
  btn8 = makeToolButton(tlb2, "btn8", QStringLiteral("Снять отметку с используемых компонентов"),
                        ToolImage(tlResetUse));
  JvCheckedComboBoxBreeders = new TCheckedComboBox(tlb2);
  JvCheckedComboBoxBreeders->setObjectName(QStringLiteral("JvCheckedComboBoxBreeders"));
  // Up to 13 entries show in the drop-down before it scrolls.
  JvCheckedComboBoxBreeders->setMaxVisibleItems(13);
  JvCheckedComboBoxBreeders->SetCheckedModel(&JvCheckedComboBoxBreedersItems);
  // Changes in the checked items go through JvCheckedComboBoxBreedersChange, and so through Guard.
  JvCheckedComboBoxBreedersItems.OnChange = [this] { JvCheckedComboBoxBreedersChange(); };
  // Actions the combo runs itself are guarded the same way as the dialog's handlers.
  JvCheckedComboBoxBreeders->Guard = [this](const std::function<void()>& action) { Guard(action); };
  JvCheckedComboBoxBreeders->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  JvCheckedComboBoxBreeders->setMinimumContentsLength(16);
  EditSearchComponents1 = new QLineEdit(tlb2);
  EditSearchComponents1->setObjectName(QStringLiteral("EditSearchComponents1"));
  EditSearchComponents1->setMaximumWidth(200);
  btn1 = makeToolButton(tlb2, "btn1", QStringLiteral("Поиск"), SmallImage(siSearchGo));
  // Nothing is selected in the component table yet.
  btnEditComponent->setEnabled(false);
  btnDeleteComponent->setEnabled(false);

  tlb2->addWidget(btnAddComponent);
  tlb2->addWidget(btnEditComponent);
  tlb2->addWidget(btnDeleteComponent);
  tlb2->addSeparator();
  tlb2->addWidget(btn8);
  tlb2->addSeparator();
  tlb2->addWidget(new QLabel(QStringLiteral("Показ:"), tlb2));
  tlb2->addWidget(JvCheckedComboBoxBreeders);
  tlb2->addSeparator();
  tlb2->addWidget(EditSearchComponents1);
  tlb2->addWidget(btn1);

  auto* elementsPanel = new QWidget(pnl7);
  elementsPanel->setObjectName(QStringLiteral("ElementsPanel"));
  nxtgrdComponentElements2 = new TNextGrid(elementsPanel);
  nxtgrdComponentElements2->setObjectName(QStringLiteral("nxtgrdComponentElements2"));
  nxtgrdComponentElements2->setGridModel(&ComponentElements2);
  cbGroupedView3 = new QCheckBox(QStringLiteral("Группировать элементы"), elementsPanel);
  cbGroupedView3->setObjectName(QStringLiteral("cbGroupedView3"));
  auto* elementsLayout = new QVBoxLayout(elementsPanel);
  elementsLayout->setContentsMargins(0, 0, 0, 0);
  elementsLayout->addWidget(nxtgrdComponentElements2, 1);
  elementsLayout->addWidget(cbGroupedView3);

  nxtgrdComponents2 = new TNextGrid(pnl7);
  nxtgrdComponents2->setObjectName(QStringLiteral("nxtgrdComponents2"));
  // Components2 cells can show icons from the small image list.
  nxtgrdComponents2->setImageList(SmallImages());
  nxtgrdComponents2->setGridModel(&Components2);

  ComponentsSplitter = new QSplitter(Qt::Horizontal, pnl7);
  ComponentsSplitter->setObjectName(QStringLiteral("ComponentsSplitter"));
  // Neither pane can be dragged down to nothing.
  ComponentsSplitter->setChildrenCollapsible(false);
  ComponentsSplitter->addWidget(elementsPanel);
  ComponentsSplitter->addWidget(nxtgrdComponents2);
  ComponentsSplitter->setStretchFactor(0, 0);
  // On resize, extra width goes to the component table; the element list keeps its width.
  ComponentsSplitter->setStretchFactor(1, 1);

  auto* leftLayout = new QVBoxLayout(pnl7);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addLayout(band);
  leftLayout->addWidget(tlb2);
  leftLayout->addWidget(ComponentsSplitter, 1);

  // --------------------------------------------------------------- right part
  RightPanel = new QWidget(this);
  RightPanel->setObjectName(QStringLiteral("RightPanel"));

  pnlSystem = new TCollapsiblePanel(QStringLiteral("Система питания"), RightPanel);
  pnlSystem->setObjectName(QStringLiteral("pnlSystem"));
  cbb3 = new TElidedComboBox(pnlSystem);
  cbb3->setObjectName(QStringLiteral("cbb3"));
  // The binding keeps cbb3 and cbb3Items in step; a user's choice reaches cbb3Change through the
  // model's UserSelected, connected below.
  new TComboBinding(cbb3, &cbb3Items, SmallImages());
  pnlSystem->ContentLayout()->addWidget(cbb3);

  pnlWater = new TCollapsiblePanel(QStringLiteral("Вода"), RightPanel);
  pnlWater->setObjectName(QStringLiteral("pnlWater"));
  cbWater3 = new TElidedComboBox(pnlWater);
  cbWater3->setObjectName(QStringLiteral("cbWater3"));
  new TComboBinding(cbWater3, &cbWater3Items, SmallImages());
  pnlWater->ContentLayout()->addWidget(cbWater3);

  auto* compareLabel =
      new QLabel(QStringLiteral("Таблица сравнения содержания элементов в растворе и системе питания"), RightPanel);
  compareLabel->setWordWrap(true);

  nxtgrdCompareElements3 = new TNextGrid(RightPanel);
  nxtgrdCompareElements3->setObjectName(QStringLiteral("nxtgrdCompareElements3"));
  nxtgrdCompareElements3->setGridModel(&CompareElements3);

  // Placeholder texts until Logic first reports its labels through ShowLabels.
  cxLabelStuffPrc3 = makeBoldLabel(QStringLiteral("0%"), RightPanel);
  cxLabelStuffPrc3->setObjectName(QStringLiteral("cxLabelStuffPrc3"));
  cxLabelStuffPrc3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cxLabel3 = new QLabel(QStringLiteral("NO3: 0%, NH4: 0%, NH2: 0%"), RightPanel);
  cxLabel3->setObjectName(QStringLiteral("cxLabel3"));
  auto* footer = new QHBoxLayout;
  footer->addWidget(new QLabel(QStringLiteral("Раствор:"), RightPanel));
  footer->addWidget(cxLabelStuffPrc3);
  footer->addWidget(makeBoldLabel(QStringLiteral("|"), RightPanel));
  footer->addWidget(cxLabel3, 1);

  auto* rightLayout = new QVBoxLayout(RightPanel);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(pnlSystem);
  rightLayout->addWidget(pnlWater);
  rightLayout->addWidget(compareLabel);
  rightLayout->addWidget(nxtgrdCompareElements3, 1);
  rightLayout->addLayout(footer);

  MainSplitter = new QSplitter(Qt::Horizontal, this);
  MainSplitter->setObjectName(QStringLiteral("MainSplitter"));
  MainSplitter->setChildrenCollapsible(false);
  MainSplitter->addWidget(pnl7);
  MainSplitter->addWidget(RightPanel);
  MainSplitter->setStretchFactor(0, 1);
  // Extra width goes to the left part; the right panel keeps its size.
  MainSplitter->setStretchFactor(1, 0);

  // ------------------------------------------------------------------ buttons
  btnOk = new QPushButton(QStringLiteral("Сохранить"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  // Neither button becomes the default by taking focus, so Enter is not turned into a click on
  // Save or Cancel that way.
  btnOk->setAutoDefault(false);
  btn2 = new QPushButton(QStringLiteral("Отмена"), this);
  btn2->setObjectName(QStringLiteral("btn2"));
  btn2->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  buttons->addWidget(btn2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MainSplitter, 1);
  layout->addLayout(buttons);

  connect(btnOk, &QPushButton::clicked, this, &TfrmStuffDlg::btnOkClick);
  // Cancel only rejects; nothing in the models is put back here.
  connect(btn2, &QPushButton::clicked, this, &QDialog::reject);

  // ------------------------------------------------------------------ handlers
  Logic.OnLabelsChanged = [this] { ShowLabels(); };
  nxtgrdComponents2->setCellColoring(
      [this](int col, int row) { return ComponentCellColor(Components2, col, row); });
  // Element rows get alternating colours from the row index alone.
  nxtgrdComponentElements2->setCellColoring([](int, int row) -> std::optional<TColor> { return ZebraColor(row); });
  connect(nxtgrdComponents2, &TNextGrid::cellChanged, this, &TfrmStuffDlg::nxtgrdComponents2Change);
  connect(nxtgrdComponents2, &TNextGrid::cellEdited, this, &TfrmStuffDlg::nxtgrdComponents2Edit);
  connect(nxtgrdComponents2, &TNextGrid::cellSelected, this, &TfrmStuffDlg::nxtgrdComponents2SelectCell);
  connect(nxtgrdComponents2, &TNextGrid::afterSort, this, &TfrmStuffDlg::nxtgrdComponents2AfterSort);
  // The filter catches the table's focus loss, which nxtgrdComponents2Exit turns into a button
  // refresh.
  nxtgrdComponents2->installEventFilter(this);
  // Only UserSelected is connected, and the chosen index is ignored; the handler rereads the
  // models.
  connect(&cbb3Items, &TComboModel::UserSelected, this, [this](int) { cbb3Change(); });
  connect(&cbWater3Items, &TComboModel::UserSelected, this, [this](int) { cbWater3Change(); });
  connect(btn1, &QToolButton::clicked, this, &TfrmStuffDlg::btn1Click);
  // Every keystroke in the search field remarks the matches.
  connect(EditSearchComponents1, &QLineEdit::textChanged, this, [this] { EditSearchComponents1Change(); });
  connect(btn8, &QToolButton::clicked, this, &TfrmStuffDlg::btn8Click);
  connect(cbGroupedView3, &QCheckBox::clicked, this, &TfrmStuffDlg::cbGroupedView3Click);
  connect(btnAddComponent, &QToolButton::clicked, this, &TfrmStuffDlg::btnAddComponentClick);
  connect(btnEditComponent, &QToolButton::clicked, this, &TfrmStuffDlg::btnEditComponentClick);
  connect(btnDeleteComponent, &QToolButton::clicked, this, &TfrmStuffDlg::btnDeleteComponentClick);

  resize(1135, 575);
  // Example: 1135 - 322 gives 813 pixels to the left part and 322 to the right.
  MainSplitter->setSizes({1135 - 322, 322});
  // Example: the element list gets 194 and the component table 1135 - 322 - 194 = 619.
  ComponentsSplitter->setSizes({194, 1135 - 322 - 194});
}

TfrmStuffDlg::~TfrmStuffDlg() {
  // The tables go before their views do.
  nxtgrdComponents2->setGridModel(nullptr);
  nxtgrdComponentElements2->setGridModel(nullptr);
  nxtgrdCompareElements3->setGridModel(nullptr);
}

// Every handler of this dialog runs through here, so a failure in any of them reaches the dialog's
// prompter through RunGuarded.
void TfrmStuffDlg::Guard(const std::function<void()>& handler) { RunGuarded(Prompter(), handler); }

void TfrmStuffDlg::ShowLabels() {
  cxLabelStuffPrc3->setText(Logic.MatchText);
  cxLabel3->setText(Logic.NitrogenText);
}

IComponentEditor* TfrmStuffDlg::CurrentComponentEditor() const {
  // A set ComponentEditor overrides the program's component dialog; either may be null, and the
  // callers then skip the action.
  if (ComponentEditor) return ComponentEditor;
  return Forms().frmComponentDlg;
}

void TfrmStuffDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

bool TfrmStuffDlg::eventFilter(QObject* watched, QEvent* event) {
  // Focus leaving the component table refreshes the edit and delete buttons; the event still goes
  // on to the base.
  if (watched == nxtgrdComponents2 && event->type() == QEvent::FocusOut) nxtgrdComponents2Exit();
  return QDialog::eventFilter(watched, event);
}

void TfrmStuffDlg::btnOkClick() {
  Guard([this] {
    // The check decides whether the dialog may close: Ok accepts, NoName puts focus on the name
    // field, NoComponents keeps the dialog open.
    switch (CheckStuffDialog(edtStuffName->text(), Components2, Prompter())) {
      case TStuffDlgCheck::Ok:
        accept();
        break;
      case TStuffDlgCheck::NoName:
        edtStuffName->setFocus();
        break;
      case TStuffDlgCheck::NoComponents:
        break;
    }
  });
}

void TfrmStuffDlg::FormShow() {
  Guard([this] { SetButtonsState2(); });
}

void TfrmStuffDlg::SetButtonsState2() {
  // Edit and delete always share one condition, taken from Logic.
  const bool on = Logic.EditDeleteEnabled();
  btnEditComponent->setEnabled(on);
  btnDeleteComponent->setEnabled(on);
}

void TfrmStuffDlg::btn1Click() {
  Guard([this] {
    // A negative row means nothing matched, and nothing changes.
    const int row = Logic.FindNext(EditSearchComponents1->text());
    if (row < 0) return;
    // Focus goes to the table first, so the selection that follows is shown in an active view.
    nxtgrdComponents2->setFocus();
    // The row found is selected as a click selects it.
    nxtgrdComponents2SelectCell(ComponentsCol::Name, row);
  });
}

void TfrmStuffDlg::EditSearchComponents1Change() {
  Guard([this] {
    Logic.MarkSearchMatches(EditSearchComponents1->text());
    // The view is repainted directly so the new marks are drawn.
    nxtgrdComponents2->viewport()->update();
  });
}

void TfrmStuffDlg::JvCheckedComboBoxBreedersChange() {
  Guard([this] { Logic.BrandFilterChanged(); });
}

void TfrmStuffDlg::btn8Click() {
  Guard([this] {
    Logic.Reset();
    // Repaints the table after Logic's reset.
    nxtgrdComponents2->viewport()->update();
  });
}

void TfrmStuffDlg::cbb3Change() {
  // The system combo and the water combo share one recalculation.
  Guard([this] { Logic.SystemOrWaterChanged(); });
}

void TfrmStuffDlg::cbWater3Change() {
  Guard([this] { Logic.SystemOrWaterChanged(); });
}

void TfrmStuffDlg::nxtgrdComponents2Change(int col, int row) {
  Guard([this, col, row] {
    // The table is repainted only when CellChanged reports that something changed.
    if (Logic.CellChanged(col, row)) nxtgrdComponents2->viewport()->update();
  });
}

void TfrmStuffDlg::nxtgrdComponents2Edit(int col, int row, const QString& text) {
  // The edited text goes to Logic as typed, with its cell.
  Guard([this, col, row, text] { Logic.DoseEdited(col, row, text); });
}

// The column is ignored; a negative row refreshes the buttons but shows no elements.
void TfrmStuffDlg::nxtgrdComponents2SelectCell(int, int row) {
  Guard([this, row] {
    SetButtonsState2();
    if (row >= 0) Logic.ShowElements(row, cbGroupedView3->isChecked());
  });
}

void TfrmStuffDlg::nxtgrdComponents2Exit() {
  Guard([this] { SetButtonsState2(); });
}

void TfrmStuffDlg::nxtgrdComponents2AfterSort(int) {
  Guard([this] {
    // After a sort the view returns to the first row, if there is one.
    if (Components2.RowCount() > 0) Components2.ScrollToRow(0);
  });
}

void TfrmStuffDlg::cbGroupedView3Click() {
  // Toggling the grouping redraws the elements of the currently selected component.
  Guard([this] { Logic.ShowElements(Components2.SelectedRow(), cbGroupedView3->isChecked()); });
}

void TfrmStuffDlg::btnAddComponentClick() {
  Guard([this] {
    // With no editor nothing is added, but the buttons are still refreshed.
    if (IComponentEditor* editor = CurrentComponentEditor()) Logic.AddComponent(*editor, Prompter());
    SetButtonsState2();
  });
}

void TfrmStuffDlg::btnEditComponentClick() {
  Guard([this] {
    if (IComponentEditor* editor = CurrentComponentEditor()) Logic.EditComponent(*editor, Prompter());
    SetButtonsState2();
  });
}

void TfrmStuffDlg::btnDeleteComponentClick() {
  Guard([this] {
    // Deleting needs no editor, only the prompter.
    Logic.DeleteComponent(Prompter());
    SetButtonsState2();
  });
}

// ---------------------------------------------------------------- the solution commands' view

std::function<int(QDialog&)> TStuffDialogEditor::DefaultExec = [](QDialog& d) { return d.exec(); };

// Exec is copied from DefaultExec here, so replacing DefaultExec affects only editors made
// afterwards.
TStuffDialogEditor::TStuffDialogEditor(TfrmStuffDlg* dialog, TDocument& document)
    : Exec(DefaultExec), m_dialog(dialog), m_doc(document) {}

// These expose the dialog's own models, so callers work on the same data the dialog shows.
TGridModel& TStuffDialogEditor::ComponentGrid() { return m_dialog->Components2; }
TGridModel& TStuffDialogEditor::ComponentElements() { return m_dialog->ComponentElements2; }
TCheckedComboModel& TStuffDialogEditor::BrandCombo() { return m_dialog->JvCheckedComboBoxBreedersItems; }

bool TStuffDialogEditor::Execute(TStuffDlgRequest& request) {
  TfrmStuffDlg& d = *m_dialog;
  // The document is set before anything is computed or shown.
  d.Logic.SetDocument(&m_doc);
  d.setWindowTitle(request.Caption);
  d.btnOk->setText(request.OkCaption);
  d.edtStuffName->setText(request.Name);
  d.edtStuffType->setText(request.Type);
  // The buttons reflect the current selection before the dialog opens.
  d.SetButtonsState2();
  // The tree and the labels show the opened mix before the first change.
  d.Logic.Recompute(true, true);
  // Anything but Accepted returns false and leaves the request as it was.
  if (Exec(d) != QDialog::Accepted) return false;
  // Only the name and type are written back into the request; the components stay in the dialog's
  // models.
  request.Name = d.edtStuffName->text();
  request.Type = d.edtStuffType->text();
  return true;
}

std::unique_ptr<IStuffEditor> MakeStuffDialogEditor(TDocument& d) {
  TfrmStuffDlg* dialog = Forms().frmStuffDlg;
  // Without the program's solution dialog there is no editor, and the caller gets nullptr.
  if (!dialog) return nullptr;
  return std::make_unique<TStuffDialogEditor>(dialog, d);
}
