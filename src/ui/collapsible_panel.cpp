/*
 * Builds a header button above a content widget and shows or hides that content. A header click
 * flips the state and emits expandedChanged. SetExpanded called from code changes the state and
 * the arrow without emitting, so restoring a saved state raises no signal.
 */
#include "ui/collapsible_panel.h"

#include <QToolButton>
#include <QVBoxLayout>

TCollapsiblePanel::TCollapsiblePanel(const QString& caption, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_header = new QToolButton(this);
  m_header->setObjectName(QStringLiteral("panelHeader"));
  m_header->setText(caption);
  m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_header->setArrowType(Qt::DownArrow);
  m_header->setAutoRaise(true);
  m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  layout->addWidget(m_header);
  m_content = new QWidget(this);
  m_contentLayout = new QVBoxLayout(m_content);
  m_contentLayout->setContentsMargins(4, 2, 4, 4);
  layout->addWidget(m_content);
  // The state changes before the signal, so a receiver reading Expanded() sees the new value.
  connect(m_header, &QToolButton::clicked, this, [this] {
    SetExpanded(!m_expanded);
    emit expandedChanged(m_expanded);
  });
}

void TCollapsiblePanel::SetExpanded(bool expanded) {
  m_expanded = expanded;
  m_content->setVisible(expanded);
  m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
}
