#pragma once
// A drop-down list for names of any length (systems, waters, solutions,
// brands): a current name too long for the closed combo is cut at the end
// with "…" and shows whole as the tool tip; the open list is as wide as its
// longest item, within the screen. The list's items are drawn as an item
// view draws them, which also measures them by their texts. The closed
// combo asks for room for a few letters only, whatever its names.
#include <QComboBox>

class TElidedComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TElidedComboBox(QWidget* parent = nullptr);

  void showPopup() override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The current text as the closed combo draws it.
  QString ShownText(const QStyleOptionComboBox& option) const;
  // The width the open list needs to show every item whole.
  int ListWidthHint() const;
};
