#pragma once
// What both grid views of the program (a tree view and a table view) do
// alike around the user's input: they tell the user's mouse and key events
// from changes made by code, and repaint the selection in the colour that
// matches the focus when the focus comes or goes.
#include <QColor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/grid_paint.h"

// Raises a counter for the span of a scope.
class TCountScope {
 public:
  explicit TCountScope(int& count) : m_count(count) { ++m_count; }
  ~TCountScope() { --m_count; }
  TCountScope(const TCountScope&) = delete;
  TCountScope& operator=(const TCountScope&) = delete;

 private:
  int& m_count;
};

template <class View>
class TGridViewBase : public View {
 public:
  using View::View;

  QColor selectionColor() const { return GridSelectionColor(paintsFocused()); }
  bool paintsFocused() const { return GridPaintsFocused(this); }

 protected:
  // True while a mouse or key event of the user is being handled.
  bool inUserInput() const { return m_userInput > 0; }
  // Sets the palette's selection colours to selectionColor().
  virtual void updateSelectionPalette() = 0;

  void mousePressEvent(QMouseEvent* event) override { asUserInput([&] { View::mousePressEvent(event); }); }
  void mouseMoveEvent(QMouseEvent* event) override { asUserInput([&] { View::mouseMoveEvent(event); }); }
  void mouseReleaseEvent(QMouseEvent* event) override { asUserInput([&] { View::mouseReleaseEvent(event); }); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { asUserInput([&] { View::mouseDoubleClickEvent(event); }); }
  void keyPressEvent(QKeyEvent* event) override { asUserInput([&] { View::keyPressEvent(event); }); }
  void focusInEvent(QFocusEvent* event) override {
    View::focusInEvent(event);
    updateSelectionPalette();
    this->viewport()->update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    View::focusOutEvent(event);
    updateSelectionPalette();
    this->viewport()->update();
  }

 private:
  template <class Handle>
  void asUserInput(Handle&& handle) {
    const TCountScope u(m_userInput);
    handle();
  }

  int m_userInput = 0;
};
