#pragma once
// The imports: one database XML file of any of the five record kinds, and
// the fertiliser list of the calculator page. Both merge into the tables
// under a merge mode the user chooses. The commands are TDocument methods,
// defined in unt_import.cpp; what they share with the window is here.
#include <QString>

#include <functional>

class IPrompter;

// Merge modes of the imports.
enum TMergeMode : int {
  mmNone = 0,                        // the question was cancelled: no import
  mmOverwrite = 1,                   // "1": a record already in the table is replaced
  mmNewOnly = 2,                     // "2": it is kept and the imported one dropped
  mmOverwriteExceptFavourites = 3,   // "3": replaced unless its row is a favourite
};

// The question's text; both "c" before "перезаписью" are Latin.
inline const QString kMergeModeQuestion = QStringLiteral(
    "1 - Импортировать новые данные c перезаписью старых. \r\n"
    "2 - Импортировать только новые данные. \r\n"
    "3 - Импортировать новые данные c перезаписью старых кроме избранных. ");

// Asks the merge-mode question: 1, 2 or 3, or mmNone when cancelled.
int AskMergeMode(IPrompter& prompter);

// What MergeImportedComponent did with a component.
enum TMergeResult : quint16 {
  mrKept = 0,      // the table is unchanged
  mrAdded = 1,     // appended as a new row
  mrReplaced = 2,  // the row of the same key got the imported record
};

// The root names of the five kinds, lower-cased.
inline const QString kStuffsRoot = QStringLiteral("stuffs");
inline const QString kComponentsRoot = QStringLiteral("components");
inline const QString kElementsRoot = QStringLiteral("elements");
inline const QString kSystemsRoot = QStringLiteral("systems");
inline const QString kWatersRoot = QStringLiteral("waters");

// The progress dialog of the web import (JvProgressDialog1) as the command
// sees it.
class IWebImportProgress {
 public:
  virtual ~IWebImportProgress() = default;
  // Shows the dialog with its caption and text, the bar at 0.
  virtual void Show(const QString& caption, const QString& text) = 0;
  // What the dialog's cancel does from now on; an empty function: nothing
  // (the button is disabled).
  virtual void SetCancel(std::function<void()> cancel) = 0;
  virtual void SetText(const QString& text) = 0;
  virtual void SetPosition(int position) = 0;  // 0 to 100
  virtual void Hide() = 0;
};
