// The settings file: LoadSettings and SaveSettings of the document, and the
// recent-files list.
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <exception>

#include "model/UnitFloatDecimals.h"
#include "model/unt_colors.h"
#include "storage/unt_database.h"
#include "storage/unt_inifile.h"
#include "storage/unt_utils_paths.h"
#include "document/document.h"
#include "model/prompter.h"

namespace {

const QString kDatabase = QStringLiteral("database");
const QString kMisc = QStringLiteral("misc");
const QString kInternet = QStringLiteral("internet");
const QString kApplication = QStringLiteral("application");
const QString kMruEmptyFlag = QStringLiteral("mruEmptyFlag");
const QString kDefaultProxyAddr = QStringLiteral("127.0.0.1");
constexpr double kDefaultCalcLiters = 2;

// "mru" (Latin letters in any case) followed by a digit and anything else.
bool IsMruKey(const QString& key) {
  return key.size() >= 4 && key.left(3).compare(QLatin1String("mru"), Qt::CaseInsensitive) == 0 &&
         key[3] >= u'0' && key[3] <= u'9';
}

TColor ReadColor(const TIniFile& ini, const QString& section, const QString& key, TColor def) {
  TColor c = def;
  return SettingTextToColor(ini.ReadString(section, key, ColorToSettingText(def)), c) ? (c & 0xFFFFFF) : def;
}

// A stored selection: beyond the combo's last item selects nothing.
void ReadComboIndex(const TIniFile& ini, const QString& key, TComboModel& combo) {
  const int index = ini.ReadInteger(kApplication, key, -1);
  combo.SetSelectedIndex(index > combo.Count() - 1 ? -1 : index);
}

// Reads the settings file into `ini`. A file past the size limit is moved
// aside under another name and reads as empty, so that fresh settings are
// written where it was: the message that says so is returned. A file that
// cannot be read, or moved aside, throws ECommandError.
QString ReadSettingsFile(const QString& file, TIniFile& ini) {
  try {
    ini.LoadFromFile(file);
    return QString();
  } catch (const EIniFileTooLarge& e) {
    const QString aside = TIniFile::SetAside(file);
    if (aside.isEmpty()) throw ECommandError(e.text() + QStringLiteral(" Его не удалось переименовать."));
    ini.Clear();
    return e.text() + QStringLiteral(" Он сохранён под именем \"%1\", программа записывает новый файл настроек.")
                          .arg(aside);
  }
}

}  // namespace

QString TDocument::settingsFile() {
  if (!SettingsFileName.isEmpty()) return SettingsFileName;
  const QString file = GetSettingsFileName();
  if (file.isEmpty() && !m_noFolderReported) {
    m_noFolderReported = true;
    m_settingsNotice = QStringLiteral(
        "Не удалось создать папку для настроек программы. Программа работает с настройками по умолчанию; "
        "изменения настроек не будут сохранены.");
  }
  return file;
}

QString TDocument::defaultDatabaseFile() {
  const QString settings = settingsFile();
  if (settings.isEmpty()) return QString();
  return QDir::cleanPath(QFileInfo(settings).absoluteDir().filePath(QStringLiteral("database.zip")));
}

QString TDocument::TakeSettingsNotice() {
  QString notice;
  notice.swap(m_settingsNotice);
  return notice;
}

void TDocument::AddRecentFile(const QString& fileName) { RecentFiles = RecentFilesWith(RecentFiles, fileName); }

QStringList TDocument::RecentFilesWith(QStringList files, const QString& fileName) {
  if (fileName.isEmpty()) return files;
  const QString path = QDir::cleanPath(fileName);
  for (qsizetype i = files.size() - 1; i >= 0; --i) {
    if (QDir::cleanPath(files[i]) == path) files.removeAt(i);
  }
  files.prepend(path);
  while (files.size() > kMaxRecentFiles) files.removeLast();
  return files;
}

void TDocument::LoadSettings(bool openDatabase) {
  const QString file = settingsFile();
  TIniFile ini;
  bool readOk = true;
  if (!file.isEmpty()) {
    try {
      if (const QString notice = ReadSettingsFile(file, ini); !notice.isEmpty())
        m_settingsNotice = notice + QStringLiteral("\nПрограмма работает с настройками по умолчанию.");
    } catch (const ECommandError& e) {
      // The defaults apply; the file is not written back over.
      readOk = false;
      ini.Clear();
      m_settingsNotice = e.text() + QStringLiteral("\nПрограмма работает с настройками по умолчанию.");
    }
  }

  RecentFiles.clear();
  if (ini.ReadString(kDatabase, kMruEmptyFlag, QString()).isEmpty()) {
    for (const auto& [key, value] : ini.ReadSectionValues(kDatabase)) {
      if (IsMruKey(key) && !value.isEmpty()) RecentFiles << value;
    }
    while (RecentFiles.size() > kMaxRecentFiles) RecentFiles.removeLast();
  }

  // A failed open is reported after the rest of the settings are in place.
  std::exception_ptr openError;
  if (openDatabase) {
    // No database named: the default one beside the settings file. That
    // one is made from the template when it does not exist (the first
    // start, or after the user moved it away). Any other database that is
    // not there is reported and the default one opens in its place: its
    // path is never written to unless the user chooses it again.
    const QString defaultDatabase = defaultDatabaseFile();
    QString database = ini.ReadString(kDatabase, QStringLiteral("mru0"), QString());
    if (database.isEmpty()) database = defaultDatabase;
    auto isDefault = [&defaultDatabase](const QString& file) {
      return !defaultDatabase.isEmpty() &&
             QDir::cleanPath(QFileInfo(file).absoluteFilePath()) == QDir::cleanPath(defaultDatabase);
    };
    auto open = [this, &isDefault](const QString& file) {
      if (file.isEmpty()) return;
      if (!QFileInfo::exists(file) && isDefault(file)) CreateEmptyDatabaseArchive(file);
      LoadDatabaseArchive(file);
    };
    QString missing;
    try {
      open(database);
    } catch (const EDatabaseFileMissing& e) {
      if (isDefault(e.FileName())) openError = std::current_exception();
      else missing = e.FileName();
    } catch (...) {
      openError = std::current_exception();
    }
    if (!missing.isEmpty()) {
      QString text = EDatabaseFileMissing::MissingText(missing);
      try {
        if (!defaultDatabase.isEmpty()) {
          open(defaultDatabase);
          text += QStringLiteral("\nВместо него открыта база данных по умолчанию \"%1\".").arg(defaultDatabase);
        }
        openError = std::make_exception_ptr(ECommandNotice(text));
      } catch (...) {
        // The default database could not be opened either: both are told.
        openError = std::make_exception_ptr(
            ECommandError(text + QStringLiteral("\n\n") + ExceptionText(std::current_exception())));
      }
    }
  }

  TInspectorModel& items = SettingsItems;
  const TSettingsItemsIndex& x = SettingsIndex;
  int diff = ini.ReadInteger(kMisc, QStringLiteral("diffpercent"), kDefaultDiffPercent);
  if (diff != 0 && diff != 1) diff = kDefaultDiffPercent;
  items.SetChoiceIndex(x.NxComboBoxItemDiffView, diff);
  items.SetColor(x.NxColorItemSystem, ReadColor(ini, kMisc, QStringLiteral("syshighlight"), kDefaultSysHighlight));
  items.SetColor(x.NxColorItemComponents,
                 ReadColor(ini, kMisc, QStringLiteral("stufhighlight"), kDefaultStufHighlight));
  ApplyHighlightColors();

  items.SetNumber(x.NxSpinItemIncrement, ini.ReadFloat(kMisc, QStringLiteral("increment"), kDefaultIncrement));

  items.SetChecked(x.NxCheckBoxUseProxy, ini.ReadBool(kInternet, QStringLiteral("useproxy"), false));
  items.SetText(x.NxTextServer, ini.ReadString(kInternet, QStringLiteral("proxyaddr"), kDefaultProxyAddr));
  // Only "HTTP" (0) and "SOCKS4" (1) exist; any other value reads as 0.
  int proxyType = ini.ReadInteger(kInternet, QStringLiteral("proxytype"), 0);
  if (proxyType != 0 && proxyType != 1) proxyType = 0;
  items.SetChoiceIndex(x.NxTextServer, proxyType);
  items.SetNumber(x.NxSpinProxyPort, ini.ReadInteger(kInternet, QStringLiteral("proxyport"), kDefaultProxyPort));

  ReadComboIndex(ini, QStringLiteral("stuffsystem"), cbb1);
  ReadComboIndex(ini, QStringLiteral("stuffwater"), cbWater1);
  ReadComboIndex(ini, QStringLiteral("compssystem"), cbb2);
  ReadComboIndex(ini, QStringLiteral("compswater"), cbWater2);

  // true = expanded, whatever the keys' names say.
  StuffSystemExpanded = ini.ReadBool(kApplication, QStringLiteral("collapsestuffsystem"), true);
  StuffWaterExpanded = ini.ReadBool(kApplication, QStringLiteral("collapsestuffwater"), true);
  CompsSystemExpanded = ini.ReadBool(kApplication, QStringLiteral("collapsecompssystem"), true);
  CompsWaterExpanded = ini.ReadBool(kApplication, QStringLiteral("collapsecompswater"), true);

  const double liters = ini.ReadFloat(kApplication, QStringLiteral("calcfor"), kDefaultCalcLiters);
  CalcLiters = (std::isfinite(liters) && liters > 0) ? liters : kDefaultCalcLiters;

  // Written back as read: a first start creates the (empty) file at once.
  if (!file.isEmpty() && readOk) ini.SaveToFile(file);

  if (openError) std::rethrow_exception(openError);
}

void TDocument::SaveSettings() {
  const QString file = settingsFile();
  if (file.isEmpty()) return;  // no per-user folder: nothing is stored
  TIniFile ini;
  if (const QString notice = ReadSettingsFile(file, ini); !notice.isEmpty()) m_settingsNotice = notice;

  ini.EraseSection(kDatabase);
  if (RecentFiles.isEmpty()) {
    ini.WriteString(kDatabase, kMruEmptyFlag, QStringLiteral("Empty"));
  } else {
    for (int i = 0; i < RecentFiles.size(); ++i)
      ini.WriteString(kDatabase, QStringLiteral("mru%1").arg(i), RecentFiles[i]);
  }

  const TInspectorModel& items = SettingsItems;
  const TSettingsItemsIndex& x = SettingsIndex;
  ini.WriteInteger(kMisc, QStringLiteral("diffpercent"), items.ChoiceIndex(x.NxComboBoxItemDiffView));
  ini.WriteString(kMisc, QStringLiteral("syshighlight"), ColorToSettingText(items.Color(x.NxColorItemSystem)));
  ini.WriteString(kMisc, QStringLiteral("stufhighlight"), ColorToSettingText(items.Color(x.NxColorItemComponents)));
  ini.WriteString(kMisc, QStringLiteral("increment"), FormatFloatTrim(items.Number(x.NxSpinItemIncrement)));

  ini.WriteBool(kInternet, QStringLiteral("useproxy"), items.Checked(x.NxCheckBoxUseProxy));
  ini.WriteString(kInternet, QStringLiteral("proxyaddr"), items.Text(x.NxTextServer));
  ini.WriteInteger(kInternet, QStringLiteral("proxytype"), items.ChoiceIndex(x.NxTextServer));
  ini.WriteInteger(kInternet, QStringLiteral("proxyport"), int(std::lround(qBound(-2147483648.0, items.Number(x.NxSpinProxyPort), 2147483647.0))));

  ini.WriteInteger(kApplication, QStringLiteral("stuffsystem"), cbb1.SelectedIndex());
  ini.WriteInteger(kApplication, QStringLiteral("stuffwater"), cbWater1.SelectedIndex());
  ini.WriteInteger(kApplication, QStringLiteral("compssystem"), cbb2.SelectedIndex());
  ini.WriteInteger(kApplication, QStringLiteral("compswater"), cbWater2.SelectedIndex());
  ini.WriteBool(kApplication, QStringLiteral("collapsestuffsystem"), StuffSystemExpanded);
  ini.WriteBool(kApplication, QStringLiteral("collapsestuffwater"), StuffWaterExpanded);
  ini.WriteBool(kApplication, QStringLiteral("collapsecompssystem"), CompsSystemExpanded);
  ini.WriteBool(kApplication, QStringLiteral("collapsecompswater"), CompsWaterExpanded);
  ini.WriteFloat(kApplication, QStringLiteral("calcfor"), CalcLiters);

  ini.SaveToFile(file);
}
