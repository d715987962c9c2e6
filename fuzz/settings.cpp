// libFuzzer target: the settings file, as an INI file and as the document
// reads it. The INI text saves and reads back to the same bytes; the
// document's settings, written back after reading, read and write again to
// the same file and the same settings.
#include <QFile>

#include "fuzz_support.h"
#include "document/document.h"
#include "model/prompter.h"
#include "storage/unt_inifile.h"

namespace {

QByteArray FileBytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The settings a document took from its file.
std::string Settings(const TDocument& d) {
  QStringList out;
  for (int i = 0; i < d.SettingsItems.Count(); ++i) out << d.SettingsItems.ValueText(i);
  out << d.RecentFiles.join(u';') << QString::number(d.CalcLiters);
  out << QString::number(d.StuffSystemExpanded) + QString::number(d.StuffWaterExpanded) +
             QString::number(d.CompsSystemExpanded) + QString::number(d.CompsWaterExpanded);
  return out.join(u'\n').toStdString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray input = FuzzInput(data, size);
  TIniFile ini;
  ini.LoadFromBytes(input);
  const QByteArray text = ini.ToBytes();
  TIniFile again;
  again.LoadFromBytes(text);
  FuzzCheck(again.ToBytes() == text, "the INI text read back saves differently");

  const QString file = FuzzFolder() + QStringLiteral("/settings.ini");
  QFile f(file);
  FuzzCheck(f.open(QIODevice::WriteOnly) && f.write(input) == input.size(), "cannot write the input");
  f.close();
  TDocument first;
  first.SettingsFileName = file;
  try {
    first.LoadSettings(false);
  } catch (const ECommandError&) {
    return 0;  // a file that cannot be written back
  }
  const QByteArray written = FileBytes(file);
  TDocument second;
  second.SettingsFileName = file;
  second.LoadSettings(false);
  FuzzCheck(FileBytes(file) == written, "the settings written back change when read and written again");
  FuzzCheck(Settings(second) == Settings(first), "the settings read back differ", Settings(first) + "\n----\n" +
                                                                                      Settings(second));
  return 0;
}
