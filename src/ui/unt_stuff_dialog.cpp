#include "ui/unt_stuff_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "tables/table_columns.h"
#include "tables/unt_brandfilter_table.h"
#include "ui/checked_combo.h"
#include "ui/collapsible_panel.h"
#include "ui/combo_binding.h"
#include "ui/grid_view.h"
#include "ui/unt_images.h"

namespace {

QToolButton* makeToolButton(QWidget* parent, const char* name, const QString& hint, const QIcon& icon) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setText(hint);
  b->setIcon(icon);
  b->setAutoRaise(true);
  return b;
}

QLabel* makeBoldLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace

TfrmStuffDlg::TfrmStuffDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmStuffDlg"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowTitle(QStringLiteral("Раствор"));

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
  JvCheckedComboBoxBreeders->setMaxVisibleItems(13);
  JvCheckedComboBoxBreeders->SetCheckedModel(&JvCheckedComboBoxBreedersItems);
  JvCheckedComboBoxBreedersItems.OnChange = [this] { ApplyBrandFilter(Components2, JvCheckedComboBoxBreedersItems); };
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
  nxtgrdComponents2->setImageList(SmallImages());
  nxtgrdComponents2->setGridModel(&Components2);

  ComponentsSplitter = new QSplitter(Qt::Horizontal, pnl7);
  ComponentsSplitter->setObjectName(QStringLiteral("ComponentsSplitter"));
  ComponentsSplitter->setChildrenCollapsible(false);
  ComponentsSplitter->addWidget(elementsPanel);
  ComponentsSplitter->addWidget(nxtgrdComponents2);
  ComponentsSplitter->setStretchFactor(0, 0);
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
  cbb3 = new QComboBox(pnlSystem);
  cbb3->setObjectName(QStringLiteral("cbb3"));
  new TComboBinding(cbb3, &cbb3Items, SmallImages());
  pnlSystem->ContentLayout()->addWidget(cbb3);

  pnlWater = new TCollapsiblePanel(QStringLiteral("Вода"), RightPanel);
  pnlWater->setObjectName(QStringLiteral("pnlWater"));
  cbWater3 = new QComboBox(pnlWater);
  cbWater3->setObjectName(QStringLiteral("cbWater3"));
  new TComboBinding(cbWater3, &cbWater3Items, SmallImages());
  pnlWater->ContentLayout()->addWidget(cbWater3);

  auto* compareLabel =
      new QLabel(QStringLiteral("Таблица сравнения содержания элементов в растворе и системе питания"), RightPanel);
  compareLabel->setWordWrap(true);

  nxtgrdCompareElements3 = new TNextGrid(RightPanel);
  nxtgrdCompareElements3->setObjectName(QStringLiteral("nxtgrdCompareElements3"));
  nxtgrdCompareElements3->setGridModel(&CompareElements3);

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
  MainSplitter->setStretchFactor(1, 0);

  // ------------------------------------------------------------------ buttons
  btnOk = new QPushButton(QStringLiteral("Сохранить"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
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
  connect(btn2, &QPushButton::clicked, this, &QDialog::reject);

  resize(1135, 575);
  MainSplitter->setSizes({1135 - 322, 322});
  ComponentsSplitter->setSizes({194, 1135 - 322 - 194});
}

TfrmStuffDlg::~TfrmStuffDlg() {
  // The tables go before their views do.
  nxtgrdComponents2->setGridModel(nullptr);
  nxtgrdComponentElements2->setGridModel(nullptr);
  nxtgrdCompareElements3->setGridModel(nullptr);
}

void TfrmStuffDlg::btnOkClick() { accept(); }
