// The watch over modal boxes that the widget tests share: a box the test
// cannot answer (its button missing) is recorded and closed, so that the
// test goes on to fail on what was recorded instead of waiting for the box.
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "support/modal_boxes.h"
#include "support/test_support.h"

namespace {

TEST(ModalBoxes, ABoxTheActionCannotAnswerIsRecordedAndClosed) {
  struct Case {
    const char* what;
    const char* button;  // the button the action presses
    bool answered;
  };
  for (const Case& c : {Case{"the button is there", "btnYes", true}, Case{"the button is missing", "btnNo", false}}) {
    SCOPED_TRACE(c.what);
    QMessageBox box(QMessageBox::Question, Q("Вопрос"), Q("Продолжить?"));
    box.setObjectName(Q("Question"));
    box.addButton(Q("Да"), QMessageBox::AcceptRole)->setObjectName(Q("btnYes"));
    TModalBoxes boxes([&c](QWidget* shown) {
      if (auto* button = shown->findChild<QPushButton*>(Q(c.button))) QTest::mouseClick(button, Qt::LeftButton);
    });
    box.exec();
    EXPECT_FALSE(box.isVisible());
    ASSERT_EQ(boxes.Seen().size(), 1);
    EXPECT_EQ(boxes.Only().ClassName, Q("QMessageBox"));
    EXPECT_EQ(boxes.Only().ObjectName, Q("Question"));
    EXPECT_EQ(boxes.Only().Title, Q("Вопрос"));
    EXPECT_EQ(boxes.Only().Text, Q("Продолжить?"));
    EXPECT_EQ(boxes.Only().Buttons, QStringList{Q("Да")});
    EXPECT_EQ(boxes.AnsweredOne(), c.answered);
    EXPECT_EQ(bool(AnsweredOneBox(boxes, Q("Question"))), c.answered);
    EXPECT_FALSE(AnsweredOneBox(boxes, Q("Another")));
  }
}

// A dialog that refuses to close (its check fails on every answer) is
// hidden, which ends its wait as well; the boxes that follow are met in
// turn, as many as the watch was told of.
TEST(ModalBoxes, ADialogThatRefusesToCloseIsHiddenAndTheNextIsMetToo) {
  class TStubborn : public QDialog {
   public:
    void done(int) override {}
  };
  TModalBoxes boxes({}, 2);
  TStubborn first;
  EXPECT_EQ(first.exec(), QDialog::Rejected);
  EXPECT_FALSE(first.isVisible());
  QDialog second;
  second.setObjectName(Q("second"));
  second.exec();
  ASSERT_EQ(boxes.Seen().size(), 2);
  EXPECT_TRUE(boxes.Seen()[0].ClosedByWatch);
  EXPECT_EQ(boxes.Seen()[1].ObjectName, Q("second"));
  EXPECT_TRUE(boxes.Seen()[1].ClosedByWatch);
}

}  // namespace
