/*
 * Builds the component dialog's widgets and runs the dialog modally for one component. Execute
 * fills the brand list, the brand text and the name from the request, runs exec, and hands back
 * the typed name and brand only when the dialog is accepted. The caller fills the element items
 * through Items. OK first commits any open edit in the inspector, then lets CheckComponentDialog
 * decide whether the dialog closes. showEvent widens the window so the element captions and values
 * fit.
 */
#include "ui/unt_component_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/combo_binding.h"
#include "ui/dialog_parts.h"
#include "ui/elided_combo.h"
#include "ui/inspector_view.h"
#include "ui/unt_prompter_ui.h"

#include <algorithm>

namespace {
// The width of the values beside the captions, for the 8-point Tahoma.
constexpr int kValueWidth = 120;
}  // namespace

TfrmComponentDlg::TfrmComponentDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmComponentDlg"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowTitle(QStringLiteral("Компонент"));

  cbbBreeders = new TElidedComboBox(this);
  cbbBreeders->setObjectName(QStringLiteral("cbbBreeders"));
  cbbBreeders->setEditable(true);
  // A typed brand is not added to the list; Execute reads it back as the combo's current text.
  cbbBreeders->setInsertPolicy(QComboBox::NoInsert);
  // The combo's list comes from BreederItems through this binding, so Execute refills BreederItems
  // rather than the combo.
  new TComboBinding(cbbBreeders, &BreederItems);
  auto* brandLabel = new QLabel(QStringLiteral("Бренд"), this);
  brandLabel->setBuddy(cbbBreeders);

  edt2 = new QLineEdit(this);
  edt2->setObjectName(QStringLiteral("edt2"));
  auto* nameLabel = new QLabel(QStringLiteral("Название компонента"), this);
  nameLabel->setBuddy(edt2);

  nxtnspctrComponentElements = new TInspectorView(this);
  nxtnspctrComponentElements->setObjectName(QStringLiteral("nxtnspctrComponentElements"));
  nxtnspctrComponentElements->SetInspector(&ElementItems);
  nxtnspctrComponentElements->SetCaptionWidth(170);

  const TDialogButtons buttons = MakeDialogButtons(this, QStringLiteral("OK"), QStringLiteral("btnOk"),
                                                   QStringLiteral("Отмена"), QStringLiteral("btnCancel"));
  btnOk = buttons.Ok;
  btnCancel = buttons.Cancel;

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(brandLabel);
  layout->addWidget(cbbBreeders);
  layout->addWidget(nameLabel);
  layout->addWidget(edt2);
  // Stretch factor 1: when the window is enlarged, only the inspector grows.
  layout->addWidget(nxtnspctrComponentElements, 1);
  layout->addLayout(buttons.Row);

  connect(btnOk, &QPushButton::clicked, this, &TfrmComponentDlg::btnOkClick);

  resize(346, 443);
}

TfrmComponentDlg::~TfrmComponentDlg() {
  // The items go before the view does.
  nxtnspctrComponentElements->SetInspector(nullptr);
}

bool TfrmComponentDlg::Execute(const TComponentDlgRequest& request, QString& name, QString& brand) {
  setWindowTitle(request.Caption);
  btnOk->setText(request.OkCaption);
  std::vector<TComboItem> brands;
  // Each brand becomes an item built from its text alone.
  for (const QString& b : request.Brands) brands.push_back({b, -1, {}});
  BreederItems.SetItems(std::move(brands), TComboKeep::Nothing);
  // The text is set after the list is refilled so the refill cannot replace it; the brand need not
  // be in the list.
  cbbBreeders->setEditText(request.Brand);
  edt2->setText(request.Name);
  edt2->setFocus();
  // When the dialog is cancelled or closed, name and brand are left untouched.
  if (exec() != QDialog::Accepted) return false;
  name = edt2->text();
  brand = cbbBreeders->currentText();
  return true;
}

void TfrmComponentDlg::showEvent(QShowEvent* event) {
  // Wide enough for the longest element caption and a value with its "%"
  // beside it: the window grows to it, within the screen, and never shrinks.
  const QMargins margins = layout()->contentsMargins();
  // For example, if the view needs 400 px and each margin is 9, need is 418; a 346-wide window
  // grows to 418, while one already 500 wide stays as it is.
  int need = nxtnspctrComponentElements->WidthShowingValues(kValueWidth) + margins.left() + margins.right();
  if (const QScreen* s = screen()) need = std::min(need, s->availableGeometry().width());
  if (width() < need) resize(need, height());
  QDialog::showEvent(event);
}

void TfrmComponentDlg::btnOkClick() {
  // Committed first so that a value still being typed in the inspector is in ElementItems when the
  // check reads it.
  nxtnspctrComponentElements->CommitEdit();
  TMessagePrompter messages(this);
  // The message-box prompter on the stack lives only for this click and is used when Prompter is
  // not set.
  IPrompter& prompter = Prompter ? *Prompter : messages;
  // NoName puts the focus back in the name edit, NoElements just leaves the dialog open, and only
  // Ok closes it.
  switch (CheckComponentDialog(edt2->text(), ElementItems, prompter)) {
    case TComponentDlgCheck::NoName:
      edt2->setFocus();
      return;
    case TComponentDlgCheck::NoElements:
      return;
    case TComponentDlgCheck::Ok:
      accept();
      return;
  }
}
