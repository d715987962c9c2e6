// Showing the database file in the file manager: which call gets what.

#include <gtest/gtest.h>

#include "ui/unt_shell.h"

#include <QDir>

namespace {

// Replaces both outside calls for one test and records what they receive.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousShow = SetShowItemsCall([this](const QStringList& uris, const QString& startupId) {
      ++showCalls;
      shownUris = uris;
      shownStartupId = startupId;
      return showItemsAnswer;
    });
    previousOpen = SetOpenUrlCall([this](const QUrl& url) {
      openedUrls.append(url);
      return openUrlAnswer;
    });
  }
  void TearDown() override {
    SetShowItemsCall(previousShow);
    SetOpenUrlCall(previousOpen);
  }

  bool showItemsAnswer = true;
  bool openUrlAnswer = true;
  int showCalls = 0;
  QStringList shownUris;
  QString shownStartupId = QStringLiteral("unset");
  QList<QUrl> openedUrls;
  TShowItemsCall previousShow;
  TOpenUrlCall previousOpen;
};

TEST_F(ShellTest, FileManagerReceivesTheEncodedFileUrlAndNothingElseRuns) {
  // Spaces, Cyrillic and shell characters travel as a URL, never as a command.
  const QString path = QStringLiteral("/tmp/мои базы/база; rm -rf ~ 'x'.zip");
  ShowFileInFileManager(path);
  ASSERT_EQ(showCalls, 1);
  ASSERT_EQ(shownUris.size(), 1);
  EXPECT_TRUE(shownUris[0].startsWith(QStringLiteral("file:///tmp/")));
  EXPECT_FALSE(shownUris[0].contains(QLatin1Char(' ')));
  EXPECT_EQ(QUrl(shownUris[0]).toLocalFile(), path);
  EXPECT_TRUE(shownStartupId.isEmpty());
  EXPECT_TRUE(openedUrls.isEmpty());
}

TEST_F(ShellTest, RelativePathIsMadeAbsolute) {
  ShowFileInFileManager(QStringLiteral("database.zip"));
  ASSERT_EQ(shownUris.size(), 1);
  EXPECT_EQ(QUrl(shownUris[0]).toLocalFile(), QDir::current().absoluteFilePath(QStringLiteral("database.zip")));
}

TEST_F(ShellTest, FolderIsOpenedWhenTheFileManagerCallFails) {
  showItemsAnswer = false;
  EXPECT_TRUE(ShowFileInFileManager(QStringLiteral("/tmp/мои базы/database.zip")));
  EXPECT_EQ(showCalls, 1);
  ASSERT_EQ(openedUrls.size(), 1);
  EXPECT_TRUE(openedUrls[0].isLocalFile());
  EXPECT_EQ(openedUrls[0].toLocalFile(), QStringLiteral("/tmp/мои базы"));

  openUrlAnswer = false;
  EXPECT_FALSE(ShowFileInFileManager(QStringLiteral("/tmp/мои базы/database.zip"))) << "nothing could show it";
}

TEST_F(ShellTest, EmptyPathDoesNothing) {
  ShowFileInFileManager(QString());
  EXPECT_EQ(showCalls, 0);
  EXPECT_TRUE(openedUrls.isEmpty());
}

TEST_F(ShellTest, EmptyReplacementRestoresTheDefaultCall) {
  const TShowItemsCall mine = SetShowItemsCall(nullptr);
  ASSERT_TRUE(static_cast<bool>(mine));
  const TShowItemsCall restored = SetShowItemsCall(mine);
  EXPECT_TRUE(static_cast<bool>(restored));
  // The restored default is the D-Bus call, not the test's function.
  EXPECT_NE(restored.target<bool (*)(const QStringList&, const QString&)>(), nullptr);
}

}  // namespace
