#pragma once
// A panel with a caption bar that folds its contents away when clicked.
#include <QWidget>

class QToolButton;
class QVBoxLayout;

class TCollapsiblePanel : public QWidget {
  Q_OBJECT

 public:
  TCollapsiblePanel(const QString& caption, QWidget* parent = nullptr);

  QVBoxLayout* ContentLayout() const { return m_contentLayout; }
  bool Expanded() const { return m_expanded; }
  void SetExpanded(bool expanded);

 signals:
  void expandedChanged(bool expanded);

 private:
  QToolButton* m_header;
  QWidget* m_content;
  QVBoxLayout* m_contentLayout;
  bool m_expanded = true;
};
