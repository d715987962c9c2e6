/*
 * Keeps an INI file as the lines before the first header plus a list of sections, each holding its
 * header line as read and every line after it, so Lines rebuilds the file line for line. Loading
 * decodes the bytes, splits them into lines and puts each into the lead or the current section.
 * Reads find the first section, then the first key line, by SameKey, and split that line at its
 * first '='. Writes go through ensureSection and findKeyLine: they replace a key's line in place
 * or insert a new one before the section's trailing blank lines.
 */
#include "storage/unt_inifile.h"

#include <QFile>
#include <QFileInfo>

#include <QDir>

#include <cerrno>
#include <cmath>
#include <limits>

#include "model/UnitFloatDecimals.h"
#include "model/unt_strings.h"
#include "model/prompter.h"
#include "model/unt_text_decode.h"
#include "storage/file_write.h"

namespace {

QString OneLine(QString s) {
  // Replacing rather than removing keeps the words on either side of a line break apart.
  s.replace(QLatin1Char('\r'), QLatin1Char(' '));
  s.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return s;
}

bool IsHeaderLine(const QString& line, QString& name) {
  const QString t = line.trimmed();
  // The size check refuses a lone "[", which both starts and ends with a bracket; "[]" passes with
  // an empty name.
  if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return false;
  name = t.mid(1, t.size() - 2).trimmed();
  return true;
}

}  // namespace

// ---------------------------------------------------------------- text

QString TIniFile::DecodeText(const QByteArray& bytes) { return DecodeAnsiOrUtf8Text(bytes); }

void TIniFile::Clear() {
  m_lead.clear();
  m_sections.clear();
}

void TIniFile::LoadFromText(const QString& text) {
  Clear();
  QString t = text;
  // CR LF is folded first so it becomes one break, not two; a lone CR then counts as a break too.
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = t.split(QLatin1Char('\n'));
  // A text ending in a break splits into a final empty piece: "a\n" gives ["a", ""], which becomes
  // ["a"], so a load followed by a save adds no blank line.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the last line's end
  for (const QString& line : lines) {
    QString name;
    if (IsHeaderLine(line, name)) {
      // The header is kept as read, spacing included, and is written back unchanged.
      m_sections.push_back({name, line, {}});
    } else if (m_sections.empty()) {
      m_lead << line;
    } else {
      m_sections.back().Lines << line;
    }
  }
}

void TIniFile::LoadFromBytes(const QByteArray& bytes) { LoadFromText(DecodeText(bytes)); }

void TIniFile::LoadFromFile(const QString& fileName) {
  QFile f(fileName);
  // A missing file clears this object, unlike a failed read, which throws before anything is
  // changed.
  if (!f.exists()) {
    Clear();
    return;
  }
  // Qt's texts are English: the cause is told by the system error.
  auto unreadable = [&](int systemError) {
    return ECommandError(QStringLiteral("Не удалось прочитать файл настроек \"%1\":\n%2")
                             .arg(fileName, FileReadProblem(fileName, systemError)));
  };
  auto tooLarge = [&] {
    return EIniFileTooLarge(
        QStringLiteral("Файл настроек \"%1\" слишком велик (больше %2 байт).").arg(fileName).arg(kMaxFileSize));
  };
  // errno is reset so that the error reported is the one this open or read set.
  errno = 0;
  if (!f.open(QIODevice::ReadOnly)) throw unreadable(errno);
  if (f.size() > kMaxFileSize) throw tooLarge();
  errno = 0;
  // Reading one byte more than the limit catches a file whose reported size was within bounds but
  // which holds more.
  const QByteArray bytes = f.read(kMaxFileSize + 1);
  if (f.error() != QFileDevice::NoError) throw unreadable(errno);
  if (bytes.size() > kMaxFileSize) throw tooLarge();
  LoadFromBytes(bytes);
}

QString TIniFile::SetAside(const QString& fileName) {
  const QFileInfo info(fileName);
  // A name without a suffix gets no dot: "data" becomes "data.too-large".
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  for (int n = 1; n <= 100; ++n) {
    const QString tag = n == 1 ? QStringLiteral(".too-large") : QStringLiteral(".too-large-%1").arg(n);
    const QString aside = info.dir().filePath(info.completeBaseName() + tag + suffix);
    // QFile::rename never replaces a file that is there.
    if (QFileInfo::exists(aside)) continue;
    // Only the first free name is tried; a failed rename returns empty rather than trying the next
    // one.
    return QFile::rename(fileName, aside) ? aside : QString();
  }
  // All 100 names are taken.
  return QString();
}

QStringList TIniFile::Lines() const {
  QStringList out = m_lead;
  for (const TSection& s : m_sections) {
    out << s.Header;
    out << s.Lines;
  }
  return out;
}

QByteArray TIniFile::ToBytes() const {
  const QStringList lines = Lines();
  // A file with no lines at all is written without a byte-order mark, as 0 bytes.
  if (lines.isEmpty()) return QByteArray();
  QByteArray out("\xEF\xBB\xBF");
  for (const QString& line : lines) {
    out += line.toUtf8();
    // Every line, the last included, ends in CR LF.
    out += "\r\n";
  }
  return out;
}

void TIniFile::SaveToFile(const QString& fileName) const { WriteWholeFile(fileName, ToBytes()); }

// ---------------------------------------------------------------- look-ups

bool TIniFile::splitLine(const QString& line, QString& key, QString& value) {
  const QString t = line.trimmed();
  // Comment markers are checked on the trimmed text, so an indented ";" line is still a comment.
  if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) return false;
  // Split at the first '=' so a value may itself contain '='; a line "=x" still counts as a key
  // line, with an empty key.
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) return false;
  key = line.left(eq).trimmed();
  value = line.mid(eq + 1).trimmed();
  return true;
}

const TIniFile::TSection* TIniFile::findSection(const QString& name) const {
  for (const TSection& s : m_sections)
    if (SameKey(s.Name, name)) return &s;
  return nullptr;
}

TIniFile::TSection* TIniFile::findSection(const QString& name) {
  for (TSection& s : m_sections)
    if (SameKey(s.Name, name)) return &s;
  return nullptr;
}

TIniFile::TSection& TIniFile::ensureSection(const QString& name) {
  if (TSection* s = findSection(name)) return *s;
  // A blank line sets a new section off from the text before it.
  QStringList& before = m_sections.empty() ? m_lead : m_sections.back().Lines;
  const bool anyText = !m_sections.empty() || !m_lead.isEmpty();
  const bool endsBlank = !before.isEmpty() && before.last().trimmed().isEmpty();
  // A blank line is added only when text comes before and does not already end blank, so repeated
  // new sections never stack blanks, and a new file starts directly with its header.
  if (anyText && !endsBlank) before << QString();
  m_sections.push_back({name, QLatin1Char('[') + name + QLatin1Char(']'), {}});
  return m_sections.back();
}

int TIniFile::findKeyLine(const TSection& s, const QString& key) {
  for (int i = 0; i < s.Lines.size(); ++i) {
    QString k, v;
    // The first matching line counts; a later duplicate is ignored by every read and write.
    if (splitLine(s.Lines[i], k, v) && SameKey(k, key)) return i;
  }
  return -1;
}

QStringList TIniFile::Sections() const {
  QStringList out;
  for (const TSection& s : m_sections) out << s.Name;
  return out;
}

bool TIniFile::SectionExists(const QString& section) const { return findSection(section) != nullptr; }

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  const TSection* s = findSection(section);
  return s && findKeyLine(*s, key) >= 0;
}

QStringList TIniFile::ReadSection(const QString& section) const {
  QStringList out;
  for (const auto& kv : ReadSectionValues(section)) out << kv.first;
  return out;
}

QList<QPair<QString, QString>> TIniFile::ReadSectionValues(const QString& section) const {
  QList<QPair<QString, QString>> out;
  const TSection* s = findSection(section);
  if (!s) return out;
  for (const QString& line : s->Lines) {
    QString k, v;
    if (splitLine(line, k, v)) out.append({k, v});
  }
  return out;
}

// ---------------------------------------------------------------- values

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const TSection* s = findSection(section);
  if (!s) return def;
  const int i = findKeyLine(*s, key);
  if (i < 0) return def;
  QString k, v;
  // The split is repeated only to extract the value; findKeyLine has already proven the line
  // splits.
  splitLine(s->Lines[i], k, v);
  return v;
}

bool TIniFile::TryParseInteger(const QString& text, int& out) {
  const QString t = text.trimmed();
  bool ok = false;
  qlonglong v = 0;
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    const QString digits = t.mid(2);
    if (digits.isEmpty()) return false;
    for (QChar c : digits)
      if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
    const qulonglong u = digits.toULongLong(&ok, 16);
    // Written by other programs as the bit pattern of a negative number too.
    if (!ok || u > 0xFFFFFFFFull) return false;
    // Reinterpreted as 32 bits: 0xFFFFFFFF gives -1 and 0x80000000 gives the smallest int.
    out = int(qint32(quint32(u)));
    return true;
  }
  if (t.isEmpty()) return false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c >= u'0' && c <= u'9') continue;
    // A sign counts only at the start and only when digits follow, so "-" alone is refused.
    if (i == 0 && (c == u'-' || c == u'+') && t.size() > 1) continue;
    return false;
  }
  v = t.toLongLong(&ok, 10);
  // Parsed as 64 bits, then range-checked: "2147483648" is refused; a string too long even for 64
  // bits fails toLongLong.
  if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = int(v);
  return true;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  int v = 0;
  // The empty default makes a missing key fail to parse, so it yields def like any unreadable
  // value.
  return TryParseInteger(ReadString(section, key, QString()), v) ? v : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  // Any non-zero integer is true ("2" included); def is passed as 1 or 0 so a missing key keeps
  // it.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double def) const {
  Extended v = 0;
  if (!TryTextToFloat(ReadString(section, key, QString()), v)) return def;
  const double d = double(v);
  // Infinity and NaN give the default even when the text parsed.
  return std::isfinite(d) ? d : def;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  // The name is trimmed because reading trims it too; the value is not, but reads drop its outer
  // blanks.
  const QString name = OneLine(key).trimmed();
  const QString line = name + QLatin1Char('=') + OneLine(value);
  TSection& s = ensureSection(OneLine(section).trimmed());
  const int i = findKeyLine(s, name);
  if (i >= 0) {
    // The whole line is replaced, so text after the old value on that line is lost.
    s.Lines[i] = line;
    return;
  }
  // After the section's last non-blank line, so that a blank line that
  // separates it from the next section stays at its end.
  int pos = int(s.Lines.size());
  while (pos > 0 && s.Lines[pos - 1].trimmed().isEmpty()) --pos;
  // For Lines ["a=1", "", ""], pos stops at 1, giving ["a=1", "b=2", "", ""].
  s.Lines.insert(pos, line);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value) {
  WriteString(section, key, FloatToStr(value));
}

void TIniFile::EraseSection(const QString& section) {
  for (auto it = m_sections.begin(); it != m_sections.end();) {
    // erase returns the next element, so every section of that name goes, together with the blank
    // lines it holds.
    if (SameKey(it->Name, section)) it = m_sections.erase(it);
    else ++it;
  }
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
  TSection* s = findSection(section);
  if (!s) return;
  const int i = findKeyLine(*s, key);
  // Only the first matching line goes; a later duplicate of the key then becomes the one that is
  // read.
  if (i >= 0) s->Lines.removeAt(i);
}
