#pragma once
// What the tests of every floor share: texts and printers, builders of
// records and of grid rows, a text dump of a whole database, and file
// helpers (reading and writing a file's bytes, a device that fails like a
// full disk, a file-size limit for the writes Qt does not make).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <csignal>
#include <ostream>
#include <string>
#include <sys/resource.h>

#include "grid/grid_model.h"
#include "grid/table_columns.h"
#include "model/UnitFloatDecimals.h"
#include "model/unt_types_consts.h"
#include "support/database_dump.h"

// ---- texts and printers ----

inline QString Q(const char* s) { return QString::fromUtf8(s); }

// GoogleTest shows a QString as its text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

// ---- records ----

// An element entry, or an element of the element table: symbol, group,
// value text, factor and description.
inline TZVElementPtr MakeEntry(const QString& name, const QString& group = {}, const QString& value = {},
                               Extended factor = 0, const QString& desc = {}) {
  auto e = std::make_shared<TZVElement>();
  e->EName = name;
  e->EGroup = group;
  e->EValue = value;
  e->EFactor = factor;
  e->EDesc = desc;
  return e;
}

// A component, a water, a nutrition system or a solution's component copy
// (the dose is the copy's SValue).
inline TZVSoilComponentPtr MakeRecord(const QString& name, const QString& brand = {}, AZVElement entries = {},
                                      const QString& dose = {}) {
  auto c = std::make_shared<TZVSoilComponent>();
  c->SName = name;
  c->SBreeder = brand;
  c->SValue = dose;
  c->SElements = std::move(entries);
  return c;
}

// A solution.
inline TZVStuffPtr MakeStuff(const QString& name, const QString& type = {}, AZVSoilComponent components = {}) {
  auto s = std::make_shared<TZVStuff>();
  s->SName = name;
  s->SType = type;
  s->SComponents = std::move(components);
  return s;
}

// ---- grid rows ----

// A row of the element table for a new element (symbol, group, description,
// factor): the element as the object of the group column, and the group,
// symbol, description and factor cells. Returns the element.
inline TZVElementPtr AddElementRow(TGridModel& elements, const QString& symbol, const QString& group,
                                   const QString& desc = {}, Extended factor = 0) {
  auto e = MakeEntry(symbol, group, {}, factor, desc);
  const int r = elements.AddRow();
  elements.SetCellObject(ElementsCol::Group, r, e);
  elements.SetCellText(ElementsCol::Group, r, e->EGroup);
  elements.SetCellText(ElementsCol::Name, r, e->EName);
  elements.SetCellText(ElementsCol::Desc, r, e->EDesc);
  elements.SetCellFloat(ElementsCol::Factor, r, double(e->EFactor));
  return e;
}

// A row of a record table (components, waters, systems, solutions) holding
// `rec` as the object of column 1, where each of them keeps its record;
// with `favCol`, that column gets the favourite image or the normal one.
inline int AddRecordRow(TGridModel& g, const TObjectRef& rec, int favCol = -1, bool fav = false) {
  const int r = g.AddRow();
  g.SetCellObject(1, r, rec);
  if (favCol >= 0) g.SetCellInt(favCol, r, fav ? kFavouriteImage : kNormalImage);
  return r;
}

// A row of the solutions table as a load writes it: the solution as the
// object of its name column, its name and type, and its id.
inline int AddStuffRow(TGridModel& stuffs, const TZVStuffPtr& stuff, const QString& id) {
  const int r = AddRecordRow(stuffs, stuff);
  stuffs.SetCellText(StuffsCol::Name, r, stuff->SName);
  stuffs.SetCellText(StuffsCol::Type, r, stuff->SType);
  stuffs.SetCellText(StuffsCol::Id, r, id);
  return r;
}

// ---- files ----

// The file's bytes; "<unreadable>" when it cannot be opened.
inline QByteArray ReadBytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline void WriteBytes(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// A device that takes `capacity` bytes and then fails every write, as a
// full disk does; `Written()` holds what it took.
class TFailDevice : public QIODevice {
 public:
  explicit TFailDevice(qint64 capacity) : m_capacity(capacity) {}
  const QByteArray& Written() const { return m_written; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    const qint64 taken = std::min(size, m_capacity - qint64(m_written.size()));
    if (taken < size) setErrorString(QStringLiteral("No space left on device"));
    if (taken <= 0) return -1;
    m_written.append(data, qsizetype(taken));
    return taken;
  }

 private:
  qint64 m_capacity;
  QByteArray m_written;
};

// While it lives, no file this process writes grows beyond `bytes` bytes, as
// on a full disk: a write past the limit fails (SIGXFSZ is ignored meanwhile).
// For the writes that libzip makes itself and for a whole command's writes;
// a device of Qt's own is tested with TFailDevice.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &m_saved) != 0) return;
    m_previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = m_saved;
    limited.rlim_cur = bytes;
    m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~TFileSizeLimit() {
    if (m_previous == SIG_ERR) return;
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_previous);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
  // False when the limit could not be set.
  bool Active() const { return m_active; }

 private:
  rlimit m_saved{};
  void (*m_previous)(int) = SIG_ERR;  // SIG_ERR: nothing was changed
  bool m_active = false;
};

// Lets the process map at most `room` bytes more than it has mapped now
// (RLIMIT_AS), until the guard goes: an allocation past that fails. Not
// active under AddressSanitizer, whose shadow memory needs the whole space.
class TAddressSpaceLimit {
 public:
  explicit TAddressSpaceLimit(qint64 room) {
#if !defined(__SANITIZE_ADDRESS__)
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly) || getrlimit(RLIMIT_AS, &m_saved) != 0) return;
    qint64 mappedKb = -1;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmSize:")) mappedKb = line.mid(7).trimmed().split(' ').value(0).toLongLong();
    if (mappedKb <= 0) return;
    rlimit limited = m_saved;
    limited.rlim_cur = rlim_t(mappedKb * 1024 + room);
    if (m_saved.rlim_max != RLIM_INFINITY && limited.rlim_cur > m_saved.rlim_max) return;
    m_active = setrlimit(RLIMIT_AS, &limited) == 0;
#else
    (void)room;
#endif
  }
  ~TAddressSpaceLimit() {
    if (m_active) setrlimit(RLIMIT_AS, &m_saved);
  }
  TAddressSpaceLimit(const TAddressSpaceLimit&) = delete;
  TAddressSpaceLimit& operator=(const TAddressSpaceLimit&) = delete;
  // False when the limit could not be set.
  bool Active() const { return m_active; }

 private:
  rlimit m_saved{};
  bool m_active = false;
};
