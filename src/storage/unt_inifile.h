#pragma once
// A small INI file ("[section]" headers, "key=value" lines) that keeps the
// file as it was: sections and lines stay in their order, comments and blank
// lines are kept, and a changed key is rewritten in its place.
//
// Section and key names are matched like the classic INI interface: the
// Latin letters a-z without case, every other character exactly. Names and
// values are read without the blanks around them. When a name occurs more
// than once, the first occurrence counts.
//
// Reading: a UTF-8 byte-order mark means UTF-8; without one the text is
// UTF-8 when it is valid UTF-8, otherwise Windows-1251.
// Writing: UTF-8 with a byte-order mark, CR LF after every line, through a
// temporary file in the same folder that replaces the target only when the
// whole text was written (a failed save leaves the old file as it was). A
// file with no lines at all is written as 0 bytes.
//
// Values never span lines: WriteString replaces every CR and LF in a value
// (and in a section or key name) with a space before it is stored.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

#include "model/prompter.h"

// A file that TIniFile::LoadFromFile refuses for its size.
class EIniFileTooLarge : public ECommandError {
 public:
  using ECommandError::ECommandError;
};

class TIniFile {
 public:
  // The largest file LoadFromFile reads; a bigger one is refused.
  static constexpr qint64 kMaxFileSize = 1 << 20;

  TIniFile() = default;

  // A missing file reads as empty. A file that exists but cannot be read
  // throws ECommandError, one larger than kMaxFileSize EIniFileTooLarge;
  // both leave this object as it was.
  void LoadFromFile(const QString& fileName);
  // Moves `fileName` out of the way under a name beside it that is free
  // ("settings.ini" becomes "settings.too-large.ini", or
  // "settings.too-large-2.ini", ...): the new name, or empty when the file
  // could not be moved.
  static QString SetAside(const QString& fileName);
  void LoadFromBytes(const QByteArray& bytes);
  void LoadFromText(const QString& text);
  // Writes ToBytes() as described above; throws ECommandError on failure.
  void SaveToFile(const QString& fileName) const;
  QByteArray ToBytes() const;
  QStringList Lines() const;  // the whole file, line by line
  void Clear();

  // Bytes to text by the reading rule above (model/unt_text_decode.h).
  static QString DecodeText(const QByteArray& bytes);

  QStringList Sections() const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  // The keys of a section in file order; with their values (the text after
  // the first "=").
  QStringList ReadSection(const QString& section) const;
  QList<QPair<QString, QString>> ReadSectionValues(const QString& section) const;

  // The default when the key is missing; an empty value is returned as it is.
  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  // Decimal with an optional sign, or 0x followed by hexadecimal digits;
  // anything else (also a number beyond the int range) gives the default.
  int ReadInteger(const QString& section, const QString& key, int def) const;
  // An integer, true when not 0.
  bool ReadBool(const QString& section, const QString& key, bool def) const;
  // The program's number text; an empty or unreadable value gives the default.
  double ReadFloat(const QString& section, const QString& key, double def) const;

  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteBool(const QString& section, const QString& key, bool value);  // "1" / "0"
  void WriteFloat(const QString& section, const QString& key, double value);  // FloatToStr

  void EraseSection(const QString& section);  // every section of that name
  void DeleteKey(const QString& section, const QString& key);

  // Parses an integer value by the ReadInteger rule.
  static bool TryParseInteger(const QString& text, int& out);

 private:
  struct TSection {
    QString Name;
    QString Header;      // the header line as read or written
    QStringList Lines;   // every line after the header, up to the next one
  };

  const TSection* findSection(const QString& name) const;
  TSection* findSection(const QString& name);
  TSection& ensureSection(const QString& name);
  static int findKeyLine(const TSection& s, const QString& key);
  // Splits a key line; false for blank, comment and other lines.
  static bool splitLine(const QString& line, QString& key, QString& value);

  QStringList m_lead;  // lines before the first section
  std::vector<TSection> m_sections;
};
