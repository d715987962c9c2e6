// The main window's comparison views: the user's choice in the system and
// water combos, and the match and nitrogen labels shown from the document.
#include <QLabel>

#include "ui/unt_main_form.h"

void TNutrivex::ConnectCompareViews() {
  connect(&m_doc.cbb1, &TComboModel::UserSelected, this, [this](int) { cbb1Change(); });
  connect(&m_doc.cbWater1, &TComboModel::UserSelected, this, [this](int) { cbWater1Change(); });
  connect(&m_doc.cbb2, &TComboModel::UserSelected, this, [this](int) { cbb2Change(); });
  connect(&m_doc.cbWater2, &TComboModel::UserSelected, this, [this](int) { cbWater2Change(); });
  connect(&m_doc, &TDocument::labelsChanged, this, &TNutrivex::ShowCompareLabels);
  // Other tables, no selection: the edit and delete buttons follow.
  connect(&m_doc, &TDocument::tablesReplaced, this, [this] { Guard([this] { SetButtonsState(); }); });
  ShowCompareLabels();
}

void TNutrivex::ShowCompareLabels() {
  cxLabelStuffPrc1->setText(m_doc.StuffMatchText);
  cxLabelStuffPrc2->setText(m_doc.ComponentsMatchText);
  cxLabel5->setText(m_doc.StuffNitrogenText);
  cxLabel3->setText(m_doc.ComponentsNitrogenText);
}

void TNutrivex::cbb1Change() {
  Guard([this] { m_doc.cbb1Change(); });
}

void TNutrivex::cbWater1Change() {
  Guard([this] { m_doc.cbWater1Change(); });
}

void TNutrivex::cbb2Change() {
  Guard([this] { m_doc.cbb2Change(); });
}

void TNutrivex::cbWater2Change() {
  Guard([this] { m_doc.cbWater2Change(); });
}
