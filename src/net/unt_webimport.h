#pragma once
// The reading side of the web import: the calculator page's fertiliser list
// turned into components.
//
// The page publishes its list as a script object between two markers. The
// object is cut out and read as a flat sequence of quoted tokens: "id" starts
// a fertiliser, "title" and "vendor" name it, each "element_id" and
// "quantity" pair adds an element, and "actual_elements" completes it.
//
// The parser never throws and never stops half-way on a malformed page; what
// it cannot read it leaves out. Its scans only move forward: the time it
// takes grows with the page's size, whatever the page holds. It fills the records it can know by itself
// (name, brand, element symbol and percentage); the look-up of each symbol in
// the element table and the merge into the components table belong to the
// document, which takes them through the hooks below, in page order.
//
// The command runs, in this order:
//   body    = THttpClient::Get(WebImportRequest(proxy))   -> failure: FormatHttpFailure, counts 0 and 0
//   cut     = CutNutrientsText(PageTextFromBody(body))
//   parsed  = ParseNutrientsText(cut, hooks)              -> OnRecordStart: a fertiliser starts
//                                                            OnElement: fill EFactor, EGroup
//                                                            OnProgress: the dialog's position
//                                                            OnRecord: merge when accepted, count
//   message = FormatWebImportResult(counts)
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

#include "model/unt_types_consts.h"
#include "net/unt_http_client.h"

inline const QString kNutrientsStartMarker = QStringLiteral("window.nutrients = {");
inline const QString kNutrientsEndMarker = QStringLiteral("window.nutrientsOrder = [");

// Texts of the command.
inline const QString kWebImportCaptionPrefix = QStringLiteral("Импорт базы данных удобрений с ");  // + host
inline const QString kWebImportConnectingText = QStringLiteral("Соединение ...");
inline const QString kWebImportParsingText = QStringLiteral("Импорт ...");

// The calculator page at WebImportUrl() through the given proxy: 30 s to
// connect, 120 s in all, up to 5 redirects, a body of at most 32 MiB.
THttpRequest WebImportRequest(const TProxySettings& proxy);

// The body as the text the cut is taken from: decoded (a byte-order mark
// selects the encoding, else the program's reading rule), its lines (ended
// by CR LF, LF or CR) each followed by CR LF.
QString PageTextFromBody(const QByteArray& body);

// The text between the markers: from right after kNutrientsStartMarker to 5
// characters before kNutrientsEndMarker. Empty when either marker is missing
// or the second does not come far enough after the first.
QString CutNutrientsText(const QString& pageText);
// The same cut, taken from a page text that is not needed afterwards,
// without copying it.
QString CutNutrientsText(QString&& pageText);

// Key kinds of tokens, compared exactly, with case.
enum TKeyKind : int {
  kkValue = 0,           // any other text
  kkId = 1,              // "id": a new fertiliser
  kkTitle = 2,           // "title": the next token is the title
  kkVendor = 3,          // "vendor": the next token is the vendor
  kkFilteringString = 4, // "filtering_string": the next token is skipped
  kkElements = 5,        // "elements"
  kkElementId = 6,       // "element_id": the unquoted number after it selects the element
  kkQuantity = 7,        // "quantity": the next token is the element's percentage
  kkActualElements = 8,  // "actual_elements": the fertiliser is complete
};
int GetKeyKind(QStringView token);

// The token between the first double quote after `start` and the next one.
// Positions count characters from 1: End is the closing quote's position, or
// `start` itself when no further token exists. A backslash does not protect
// a quote.
struct TQuotedToken {
  qsizetype End = 0;
  QStringView Token;  // a view into the searched text
};
TQuotedToken GetNextQuotedToken(QStringView text, qsizetype start);

// The text with every "\u" and four hexadecimal digits replaced by that
// UTF-16 code unit; a "\u" without four such digits and every other
// backslash sequence stay as they are.
QString UnescapeUnicode(QStringView text);

// The number of "\"id\"" in the text, each hit searched for after the last.
int CountNutrientRecords(QStringView text);

// The site's element symbol of an id from 1 to 49 (ids without a symbol of
// their own give their number); empty for any other id.
QString GetElementNameById(int id);

// Strips each known brand prefix the title starts with, trying all 17 in
// order against the name as it stands, and sets the brand of the last hit.
void SplitBrandFromTitle(TZVSoilComponent& component);
// "Буйские уд-я" becomes "Буйские Удобрения" (exact comparison).
void NormalizeBrandName(TZVSoilComponent& component);
// False for a name starting with "МАСТЕР Цвет -".
bool IsComponentAccepted(const TZVSoilComponent& component);

struct TNutrientsParseHooks {
  // A fertiliser starts ("id"); the one before it, if it was not completed,
  // is dropped.
  std::function<void()> OnRecordStart;
  // Each element as it is added to its fertiliser, in page order, also those
  // of fertilisers that are then excluded or never completed: EName and
  // EValue are set, EFactor and EGroup are the element table's to fill.
  std::function<void(TZVElement& element)> OnElement;
  // The progress position, 0 to 100, after each completed fertiliser.
  std::function<void(int position)> OnProgress;
  // Each completed fertiliser, after its brand split and rename, right after
  // its OnProgress: `accepted` is IsComponentAccepted. The record is the
  // callee's to keep or copy.
  std::function<void(const TZVSoilComponentPtr& component, bool accepted)> OnRecord;
};

struct TNutrientsParseResult {
  AZVSoilComponent Components;  // the accepted fertilisers, in page order
  int Total = 0;                // CountNutrientRecords: the progress bar's 100 %
  int Completed = 0;            // fertilisers completed, accepted or not
  int Excluded = 0;             // completed but not accepted
  // The characters the parse's scans passed over, each scan counted on its
  // own (the line-break removal, the record count, the token and element-id
  // scans): a few times the text's size, whatever the page holds.
  qint64 Scanned = 0;
};

// Reads the cut text (its CR LF pairs removed first) and reports every
// completed fertiliser.
TNutrientsParseResult ParseNutrientsText(const QString& cutText, const TNutrientsParseHooks& hooks = {});

// The progress position after `done` of `total` fertilisers: done / total ×
// 100 rounded half to even, kept within 0 to 100; 100 when total is 0.
int NutrientsProgressPosition(int done, int total);

// The command's result, in the order the import reports them.
struct TWebImportCounts {
  int Replaced = 0;
  int Added = 0;
};
// "Добавлено компонентов - <added>\r\nОбновлено компонентов - <replaced>".
QString FormatWebImportResult(const TWebImportCounts& counts);
