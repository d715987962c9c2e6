#include "storage/unt_database.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>

#include "storage/file_write.h"
#include "storage/unt_brandfilter.h"
#include "storage/unt_xml_readers.h"
#include "model/prompter.h"
#include "grid/table_columns.h"

// The template archive is a resource of the core library, which is linked
// statically: its registration has to be pulled in by name.
static void InitDatabaseTemplateResource() {
  static std::once_flag once;
  std::call_once(once, [] { Q_INIT_RESOURCE(database_template); });
}

namespace {

constexpr zip_uint32_t kDeflateLevel = 6;

// The largest old archive a save reads (to keep the members it does not
// write): far above any database, whose members together are at most
// kMaxDatabaseArchiveSize before compression.
constexpr qint64 kMaxRewrittenArchiveSize = 4 * kMaxDatabaseArchiveSize;

// libzip's own texts are English: each of its codes in the user's words.
QString ZipCodeText(int code) {
  switch (code) {
    case ZIP_ER_MULTIDISK: return QStringLiteral("многотомные архивы ZIP не поддерживаются");
    case ZIP_ER_RENAME: return QStringLiteral("не удалось заменить файл записанным");
    case ZIP_ER_CLOSE: return QStringLiteral("не удалось закрыть файл");
    case ZIP_ER_SEEK: return QStringLiteral("ошибка позиционирования в файле");
    case ZIP_ER_READ: return QStringLiteral("ошибка чтения файла");
    case ZIP_ER_WRITE: return QStringLiteral("ошибка записи файла");
    case ZIP_ER_CRC: return QStringLiteral("контрольная сумма не совпадает");
    case ZIP_ER_NOENT: return QStringLiteral("файл не найден");
    case ZIP_ER_EXISTS: return QStringLiteral("файл уже существует");
    case ZIP_ER_OPEN: return QStringLiteral("не удалось открыть файл");
    case ZIP_ER_TMPOPEN: return QStringLiteral("не удалось создать временный файл");
    case ZIP_ER_ZLIB: return QStringLiteral("ошибка сжатия данных");
    case ZIP_ER_MEMORY: return QStringLiteral("не хватает памяти");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("метод сжатия не поддерживается");
    case ZIP_ER_EOF: return QStringLiteral("файл обрывается раньше времени");
    case ZIP_ER_NOZIP: return QStringLiteral("файл не является архивом ZIP");
    case ZIP_ER_INCONS: return QStringLiteral("архив ZIP повреждён");
    case ZIP_ER_REMOVE: return QStringLiteral("не удалось удалить файл");
    case ZIP_ER_RDONLY: return QStringLiteral("архив доступен только для чтения");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("зашифрованные архивы не поддерживаются");
    default: return QStringLiteral("ошибка архива ZIP (код %1)").arg(code);
  }
}

// A libzip error with the system error behind it, where there is one.
QString ZipErrorText(const zip_error_t* error) {
  const int systemError = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
  QString text = ZipCodeText(zip_error_code_zip(error));
  if (systemError != 0) text += QStringLiteral(" (системная ошибка %1)").arg(systemError);
  return text;
}

QString ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  const QString text = ZipErrorText(&error);
  zip_error_fini(&error);
  return text;
}

// An open archive; discarded (nothing written) unless closed on purpose.
class TZip {
 public:
  TZip() = default;
  explicit TZip(zip_t* z) : m_z(z) {}
  ~TZip() {
    if (m_z) zip_discard(m_z);
  }
  TZip(const TZip&) = delete;
  TZip& operator=(const TZip&) = delete;
  zip_t* get() const { return m_z; }
  explicit operator bool() const { return m_z != nullptr; }
  // zip_close: writes the changes into the archive's source (the archives
  // written are built in memory); on failure the archive stays open and is
  // discarded later.
  bool Close(QString* error) {
    if (zip_close(m_z) == 0) {
      m_z = nullptr;
      return true;
    }
    if (error) *error = ZipErrorText(zip_get_error(m_z));
    return false;
  }

 private:
  zip_t* m_z = nullptr;
};

// Opens an archive for reading after the archive check; null with the
// reason in `why` when it fails.
zip_t* OpenForReading(const QString& fileName, QString* why) {
  const QFileInfo info(fileName);
  if (!info.exists()) {
    if (why) *why = QStringLiteral("файл не найден");
    return nullptr;
  }
  if (!info.isFile()) {
    if (why) *why = QStringLiteral("это не файл");
    return nullptr;
  }
  if (info.size() == 0) {
    if (why) *why = QStringLiteral("файл пуст");
    return nullptr;
  }
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!z && why) {
    *why = code == ZIP_ER_NOZIP ? QStringLiteral("файл не является архивом ZIP")
                                : QStringLiteral("архив ZIP не читается: %1").arg(ZipErrorText(code));
  }
  return z;
}

// Extracts one member whole; empty and *found false when there is none.
// Its bytes are taken from `budget`, before it is extracted when the
// archive tells its size, and while it is extracted.
QByteArray ReadMember(zip_t* z, const char* member, bool* found, TReadBudget& budget) {
  if (found) *found = false;
  const zip_int64_t index = zip_name_locate(z, member, 0);
  if (index < 0) return {};
  if (found) *found = true;
  zip_stat_t st;
  zip_stat_init(&st);
  qint64 expected = 0;
  if (zip_stat_index(z, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
    budget.CheckMemberBytes(qint64(std::min<zip_uint64_t>(st.size, std::numeric_limits<qint64>::max())), true);
    expected = qint64(st.size);
  }
  zip_file_t* file = zip_fopen_index(z, zip_uint64_t(index), 0);
  if (!file) throw ECommandError(ZipErrorText(zip_get_error(z)));
  QByteArray data;
  data.reserve(qsizetype(expected));
  char buffer[64 * 1024];
  for (;;) {
    const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
    if (n < 0) {
      const QString error = ZipErrorText(zip_file_get_error(file));
      zip_fclose(file);
      throw ECommandError(error);
    }
    if (n == 0) break;
    try {
      budget.CheckMemberBytes(data.size() + n);
    } catch (...) {
      zip_fclose(file);
      throw;
    }
    data.append(buffer, qsizetype(n));
  }
  if (const int code = zip_fclose(file); code != 0) throw ECommandError(ZipErrorText(code));
  budget.TakeMemberBytes(data.size());
  return data;
}

// The members of a database in the order the reader takes them, with what
// each XML member holds.
struct TMemberOrder {
  const char* Name;
  TXmlMemberKind Kind;
};
constexpr TMemberOrder kReadOrder[] = {
    {DatabaseMember::Elements, TXmlMemberKind::Elements}, {DatabaseMember::Components, TXmlMemberKind::Components},
    {DatabaseMember::Waters, TXmlMemberKind::Waters},     {DatabaseMember::Stuffs, TXmlMemberKind::Stuffs},
    {DatabaseMember::Systems, TXmlMemberKind::Systems},   {DatabaseMember::Overdose, TXmlMemberKind::Overdose},
    {DatabaseMember::BrandFilter, TXmlMemberKind::Other},
};

// A member that the reader refuses: its name and why.
struct TMemberFailure {
  const char* Member;
  std::exception_ptr Why;
};

// The reader of a database: each member's bytes (`bytesOf`, which takes
// their size from the budget), counted against the budget's limits as its
// reader counts them (of the brand filter, its entries) and, with `tables`,
// read into them; then the group cells of waters and systems, for the group
// heads the element table ends with. Throws TMemberFailure naming the
// member that fails.
void ReadMembers(const std::function<QByteArray(const char* member, TReadBudget& budget)>& bytesOf,
                 TReadBudget& budget, TDatabaseTables* tables, const TElementLookup& lookup) {
  qint64 waters = 0, systems = 0;  // the rows of the two tables with group columns
  for (const TMemberOrder& m : kReadOrder) {
    try {
      const QByteArray data = bytesOf(m.Name, budget);
      const qint64 records = budget.Records();
      if (m.Kind == TXmlMemberKind::Other) {
        if (std::uint32_t count = 0; ReadBrandCount(data, count)) budget.CheckBrandCount(count);
        if (tables) tables->BrandFilter = data;
      } else if (!tables) {
        if (!data.isEmpty()) CountXmlMember(data, m.Kind, budget);
      } else {
        TDatabaseTables& t = *tables;
        switch (m.Kind) {
          case TXmlMemberKind::Elements: LoadElementsFromXml(data, t.Elements, &budget); break;
          case TXmlMemberKind::Components: LoadComponentsFromXml(data, t.Components, lookup, &budget); break;
          case TXmlMemberKind::Waters: LoadWatersFromXml(data, t.Waters, lookup, &budget); break;
          case TXmlMemberKind::Stuffs: LoadStuffsFromXml(data, t.Stuffs, lookup, &budget); break;
          case TXmlMemberKind::Systems: LoadSystemsFromXml(data, t.Systems, t.Systems2, lookup, &budget); break;
          case TXmlMemberKind::Overdose: LoadOverdoseFromXml(data, t.Overdose, &budget); break;
          case TXmlMemberKind::Other: break;
        }
      }
      if (m.Kind == TXmlMemberKind::Waters) waters = budget.Records() - records;
      if (m.Kind == TXmlMemberKind::Systems) systems = budget.Records() - records;
    } catch (...) {
      throw TMemberFailure{m.Name, std::current_exception()};
    }
  }
  // Every symbol is known now: the water and wide system tables get a
  // column per group head.
  try {
    budget.CheckGroupCells(waters, QStringLiteral("вод"));
  } catch (...) {
    throw TMemberFailure{DatabaseMember::Waters, std::current_exception()};
  }
  try {
    budget.CheckGroupCells(systems, QStringLiteral("систем питания"));
  } catch (...) {
    throw TMemberFailure{DatabaseMember::Systems, std::current_exception()};
  }
}

// The table each member holds, as the messages name it.
QString TableName(const char* member) {
  const QString m = QString::fromLatin1(member);
  if (m == QLatin1String(DatabaseMember::Elements)) return QStringLiteral("Элементы");
  if (m == QLatin1String(DatabaseMember::Components)) return QStringLiteral("Компоненты");
  if (m == QLatin1String(DatabaseMember::Waters)) return QStringLiteral("Воды");
  if (m == QLatin1String(DatabaseMember::Systems)) return QStringLiteral("Системы питания");
  if (m == QLatin1String(DatabaseMember::Stuffs)) return QStringLiteral("Растворы");
  if (m == QLatin1String(DatabaseMember::Overdose)) return QStringLiteral("Передозировка");
  return QStringLiteral("Фильтр брендов");
}

}  // namespace

TDatabaseTables::TDatabaseTables() {
  SetupElementsGrid(Elements);
  SetupComponentsGrid(Components);
  SetupWaterGrid(Waters);
  SetupSystemsGrid(Systems);
  SetupSystems2Grid(Systems2);
  SetupStuffsGrid(Stuffs);
}

bool CheckArchive(const QString& fileName, QString* why) {
  const TZip zip(OpenForReading(fileName, why));
  return bool(zip);
}

QByteArray ReadArchiveMember(const QString& fileName, const QString& member, bool* found) {
  QString why;
  const TZip zip(OpenForReading(fileName, &why));
  if (!zip) throw ECommandError(QStringLiteral("Не удалось открыть архив \"%1\": %2.").arg(fileName, why));
  TReadBudget budget;
  return ReadMember(zip.get(), member.toUtf8().constData(), found, budget);
}

QStringList ArchiveMemberNames(const QString& fileName) {
  QString why;
  const TZip zip(OpenForReading(fileName, &why));
  if (!zip) throw ECommandError(QStringLiteral("Не удалось открыть архив \"%1\": %2.").arg(fileName, why));
  QStringList names;
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    if (const char* name = zip_get_name(zip.get(), zip_uint64_t(i), 0)) names << QString::fromUtf8(name);
  }
  return names;
}

void ReadDatabaseTables(const QString& fileName, TDatabaseTables& t, const TElementLookup& lookup,
                        const TReadLimits& limits) {
  QString why;
  const TZip zip(OpenForReading(fileName, &why));
  if (!zip)
    throw ECommandNotice(QStringLiteral("Файл \"%1\" не является базой данных программы: %2.\n"
                                        "Он не открыт и не будет изменён.")
                             .arg(fileName, why));
  TReadBudget budget(limits);
  try {
    ReadMembers([&](const char* member, TReadBudget& b) { return ReadMember(zip.get(), member, nullptr, b); },
                budget, &t, lookup);
  } catch (const TMemberFailure& f) {
    throw ECommandError(DatabaseMemberErrorText(fileName, QString::fromLatin1(f.Member), ExceptionText(f.Why)));
  }
}

void CheckDatabaseMembers(const TArchiveMembers& members, const TReadLimits& limits) {
  TReadBudget budget(limits);
  auto bytesOf = [&](const char* member, TReadBudget& b) {
    const QString name = QString::fromLatin1(member);
    const auto it = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == name; });
    if (it == members.end()) return QByteArray();
    b.TakeMemberBytes(it->second.size());
    return it->second;
  };
  try {
    ReadMembers(bytesOf, budget, nullptr, {});
  } catch (const TMemberFailure& f) {
    throw ELimitExceeded(QStringLiteral("Таблица \"%1\" (%2): %3")
                             .arg(TableName(f.Member), QString::fromLatin1(f.Member), ExceptionText(f.Why)));
  }
}

QString DatabaseMemberErrorText(const QString& fileName, const QString& member, const QString& why) {
  return QStringLiteral("Не удалось прочитать \"%1\" из базы данных \"%2\":\n%3\n\n"
                        "База данных не открыта, программа не будет сохранять в этот файл.")
      .arg(member, fileName, why);
}

namespace {

// A ZIP source whose reference is ours (zip_source_keep): freed at the end.
struct TKeptSource {
  zip_source_t* source = nullptr;
  ~TKeptSource() {
    if (source) zip_source_free(source);
  }
};

// The archive that zip_close wrote into `source`; empty with the reason in
// `why` when it cannot be read back.
QByteArray WrittenArchive(zip_source_t* source, QString* why) {
  // An archive without members: libzip leaves no data at all, and the file
  // gets the bytes of an empty archive.
  static const QByteArray kEmptyArchive = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
  if (zip_source_is_deleted(source)) return kEmptyArchive;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(source, &st) < 0 || !(st.valid & ZIP_STAT_SIZE) ||
      st.size > zip_uint64_t(std::numeric_limits<qsizetype>::max())) {
    *why = ZipErrorText(zip_source_error(source));
    return {};
  }
  QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
  if (zip_source_open(source) < 0) {
    *why = ZipErrorText(zip_source_error(source));
    return {};
  }
  const zip_int64_t n = zip_source_read(source, bytes.data(), st.size);
  if (n < 0 || zip_uint64_t(n) != st.size) *why = ZipErrorText(zip_source_error(source));
  zip_source_close(source);
  return why->isEmpty() ? bytes : QByteArray();
}

}  // namespace

TFileState WriteArchiveMembers(const QString& fileName, const TArchiveMembers& members,
                               const std::optional<TFileState>& unchanged) {
  const bool existed = QFileInfo::exists(fileName);
  // The cause, then what is left on disk.
  auto fail = [&](const QString& why) {
    QString text = QStringLiteral("Не удалось сохранить базу данных \"%1\": %2.").arg(fileName, why);
    if (QFileInfo::exists(fileName))
      text += existed ? QStringLiteral(" Прежний файл базы данных не изменён.") : QString();
    else
      text += existed ? QStringLiteral(" Прежнего файла базы данных на диске больше нет.")
                      : QStringLiteral(" Файла базы данных на диске нет.");
    return ECommandError(text);
  };
  // The archive is built in memory: a failure here has touched no file.
  auto zipFail = [&](zip_t* z) { return fail(ZipErrorText(zip_get_error(z))); };
  if (fileName.trimmed().isEmpty()) throw fail(QStringLiteral("не задано имя файла"));
  // Checked before the old archive is read, and once more when it is written.
  if (const TFileState now = FileStateOf(fileName); unchanged && now.Exists && now != *unchanged)
    throw EFileChangedOnDisk(fileName);

  // The old archive, whose other members the new one keeps. A file that
  // exists but is no archive is never written over.
  QByteArray old;
  const QFileInfo info(fileName);
  if (info.isFile() && info.size() > 0) {
    if (info.size() > kMaxRewrittenArchiveSize)
      throw fail(QStringLiteral("прежний файл больше %1 МБ").arg(kMaxRewrittenArchiveSize / (1024 * 1024)));
    QFile file(fileName);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
      throw fail(QStringLiteral("не удалось прочитать прежний файл: %1").arg(FileReadProblem(fileName, errno)));
    old = file.read(kMaxRewrittenArchiveSize + 1);
    if (file.error() != QFileDevice::NoError)
      throw fail(QStringLiteral("не удалось прочитать прежний файл: %1").arg(FileReadProblem(fileName, errno)));
  }
  zip_error_t error;
  zip_error_init(&error);
  TKeptSource buffer{zip_source_buffer_create(old.isEmpty() ? nullptr : old.constData(), zip_uint64_t(old.size()), 0,
                                              &error)};
  zip_t* opened = nullptr;
  if (buffer.source) {
    // The archive takes the source over; the kept reference is ours, for
    // the bytes written at zip_close.
    zip_source_keep(buffer.source);
    opened = zip_open_from_source(buffer.source, old.isEmpty() ? ZIP_CREATE | ZIP_TRUNCATE : 0, &error);
    if (!opened) zip_source_free(buffer.source);  // the archive's reference, which it did not take
  }
  TZip zip(opened);
  if (!zip) {
    const QString why = zip_error_code_zip(&error) == ZIP_ER_NOZIP
                            ? QStringLiteral("файл существует, но не является архивом ZIP")
                            : ZipErrorText(&error);
    zip_error_fini(&error);
    throw fail(why);
  }
  zip_error_fini(&error);
  for (const auto& [name, data] : members) {
    const QByteArray utf8 = name.toUtf8();
    // A member of that name goes and the new one is added after the others:
    // libzip keeps the old member's compression settings on a replaced entry.
    const zip_int64_t index = zip_name_locate(zip.get(), utf8.constData(), 0);
    if (index >= 0 && zip_delete(zip.get(), zip_uint64_t(index)) < 0) throw zipFail(zip.get());
    zip_source_t* source = zip_source_buffer(zip.get(), data.constData(), zip_uint64_t(data.size()), 0);
    if (!source) throw zipFail(zip.get());
    const zip_int64_t added = zip_file_add(zip.get(), utf8.constData(), source, ZIP_FL_ENC_UTF_8);
    if (added < 0) {
      zip_source_free(source);
      throw zipFail(zip.get());
    }
    // Deflate at zlib's usual level: the maximum that libzip would otherwise
    // choose takes several times as long for a few per cent less.
    if (zip_set_file_compression(zip.get(), zip_uint64_t(added), ZIP_CM_DEFLATE, kDeflateLevel) < 0)
      throw zipFail(zip.get());
  }
  QString why;
  if (!zip.Close(&why)) throw fail(why);
  const QByteArray bytes = WrittenArchive(buffer.source, &why);
  if (!why.isEmpty()) throw fail(why);
  try {
    return WriteWholeFile(fileName, bytes, {unchanged});
  } catch (const EFileWriteError& e) {
    throw fail(e.Why());
  }
}

void ExtractResourceToFile(const QString& fileName, const QString& resourceName) {
  InitDatabaseTemplateResource();
  QFile resource(QStringLiteral(":/") + resourceName);
  if (!resource.open(QIODevice::ReadOnly))
    throw ECommandError(QStringLiteral("В программе нет ресурса \"%1\".").arg(resourceName));
  WriteWholeFile(fileName, resource.readAll());
}

void CreateEmptyDatabaseArchive(const QString& fileName) { ExtractResourceToFile(fileName, kEmptyDatabaseResource); }
