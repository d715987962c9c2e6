// Qt's own dialogs and buttons in Russian, like the rest of the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTranslator>

#include "ui/unt_translations.h"

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

TEST(QtTranslations, StandardButtonsAndFileDialogsSpeakRussian) {
  // A null result fails the test, and the message names the folder where Qt's catalogues are
  // looked up.
  QTranslator* translator = InstallQtTranslations(*qApp);
  ASSERT_NE(translator, nullptr) << "Qt's Russian catalogue in "
                                 << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
  QDialogButtonBox box(QDialogButtonBox::Open | QDialogButtonBox::Save | QDialogButtonBox::Cancel);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), Q("Отмена"));
  EXPECT_EQ(box.button(QDialogButtonBox::Open)->text(), Q("Открыть"));
  EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), Q("Сохранить"));
  // translate() is checked directly for file and colour dialog texts, since those dialogs are not
  // opened here.
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), Q("Сохранить как"));
  EXPECT_EQ(QCoreApplication::translate("QColorDialog", "Select Color"), Q("Выбор цвета"));
  // The translator is removed and deleted so it does not outlive this test.
  QCoreApplication::removeTranslator(translator);
  delete translator;
}

}  // namespace
