/*
 * Turns the grid tables and the overdose list into XML documents, returned as UTF-8 bytes. Each
 * public Save function hands a row type, a root name and a record-writing callable to
 * WriteTableText. That function sizes a TXmlText buffer and lets WriteTable walk the grid rows.
 * Record writers emit lines through TXmlText::Element and Close, which must be paired: an element
 * opened with children needs a Close at the same level after its children. Every attribute value
 * passes through AppendEscaped, which XmlEscapeAttribute also exposes.
 */
#include "storage/unt_xml_writers.h"

#include <initializer_list>
#include <utility>

#include "model/UnitFloatDecimals.h"
#include "model/unt_strings.h"
#include "grid/grid_model.h"
#include "grid/table_columns.h"

namespace {

// Works through the string one step at a time. The seven characters in the switch are replaced and
// skip the validity check entirely. Everything else is measured by XmlKeptLength, whose result is
// the number of code units to copy, so one step can advance i by more than one unit.
void AppendEscaped(QString& out, const QString& value) {
  const qsizetype n = value.size();
  const QChar* s = value.constData();
  for (qsizetype i = 0; i < n;) {
    const char16_t c = s[i].unicode();
    switch (c) {
      case u'&': out += QLatin1String("&amp;"); ++i; continue;
      case u'<': out += QLatin1String("&lt;"); ++i; continue;
      case u'>': out += QLatin1String("&gt;"); ++i; continue;
      case u'"': out += QLatin1String("&quot;"); ++i; continue;
      case u'\t': out += QLatin1String("&#9;"); ++i; continue;
      case u'\n': out += QLatin1String("&#10;"); ++i; continue;
      case u'\r': out += QLatin1String("&#13;"); ++i; continue;
      default: break;
    }
    // What XML 1.0 cannot hold is dropped (the rule the imports clean by).
    const qsizetype kept = XmlKeptLength(s, i, n);
    // A zero length means the unit at i cannot be carried. Advancing by one keeps the loop moving
    // and writes nothing in its place.
    if (kept == 0) {
      ++i;
      continue;
    }
    // DEL and U+0080-U+009F are kept but written as decimal character references, e.g. U+0085
    // becomes "&#133;".
    if (c >= 0x7F && c <= 0x9F) {
      out += QLatin1String("&#") + QString::number(int(c)) + u';';
    } else {
      out.append(s + i, kept);
    }
    i += kept;
  }
}

using TAttr = std::pair<QLatin1String, QString>;

// The text of one document, built line by line.
class TXmlText {
 public:
  explicit TXmlText(qsizetype reserve = 0) { m_text.reserve(reserve); }

  // An element on a line of its own at `level` tabs; with `hasChildren` its
  // start tag stays open for the child lines and Close() ends it.
  void Element(int level, QLatin1String name, std::initializer_list<TAttr> attrs, bool hasChildren) {
    Indent(level);
    m_text += u'<';
    m_text += name;
    for (const TAttr& a : attrs) {
      m_text += u' ';
      m_text += a.first;
      m_text += QLatin1String("=\"");
      AppendEscaped(m_text, a.second);
      m_text += u'"';
    }
    // An element opened with hasChildren true leaves its start tag open, so the caller must write
    // the matching Close at the same level. Every line starts with `level` tabs (level 2 gives
    // two) and ends with CR LF.
    m_text += hasChildren ? QLatin1String(">\r\n") : QLatin1String("/>\r\n");
  }
  void Close(int level, QLatin1String name) {
    Indent(level);
    m_text += QLatin1String("</");
    m_text += name;
    m_text += QLatin1String(">\r\n");
  }
  // Converts all the accumulated text at once; no byte-order mark or declaration is added.
  QByteArray Bytes() const { return m_text.toUtf8(); }

 private:
  void Indent(int level) {
    for (int i = 0; i < level; ++i) m_text += u'\t';
  }
  QString m_text;
};

const QLatin1String kElement("Element");
const QLatin1String kComponent("Component");
const QLatin1String kName("Name");
const QLatin1String kValue("Value");
const QLatin1String kElementsRoot("Elements");
const QLatin1String kComponentsRoot("Components");
const QLatin1String kWatersRoot("Waters"), kWater("Water");
const QLatin1String kSystemsRoot("Systems"), kSystem("System");
const QLatin1String kStuffsRoot("Stuffs"), kStuff("Stuff");

// Only a cell whose integer equals kFavouriteImage gives "1"; any other value gives "0".
QString FavText(const TGridModel& grid, int col, int row) {
  return grid.CellInt(col, row) == kFavouriteImage ? QStringLiteral("1") : QStringLiteral("0");
}

template <class X>
void WriteEntries(X& x, int level, const AZVElement& entries) {
  // Null entries are skipped and leave no line.
  for (const auto& e : entries) {
    if (!e) continue;
    x.Element(level, kElement, {{kName, e->EName}, {kValue, e->EValue}}, false);
  }
}

// One record of each member, at level 1 with its children.
template <class X>
void WriteElementRecord(X& x, const TZVElement& e) {
  // Element records never have children; the factor goes through FloatToStr.
  x.Element(1, kElement,
            {{kName, e.EName},
             {QLatin1String("Desc"), e.EDesc},
             {QLatin1String("Factor"), FloatToStr(e.EFactor)},
             {QLatin1String("Group"), e.EGroup}},
            false);
}

template <class X>
void WriteComponentRecord(X& x, const TZVSoilComponent& c, const QString& fav) {
  // The start tag stays open only when the component has element entries; otherwise it is
  // self-closing and no Close follows.
  const bool children = !c.SElements.empty();
  x.Element(1, kComponent, {{kName, c.SName}, {QLatin1String("Breeder"), c.SBreeder}, {QLatin1String("fav"), fav}},
            children);
  if (children) {
    WriteEntries(x, 2, c.SElements);
    x.Close(1, kComponent);
  }
}

// Waters and systems: Name, fav, element entries.
template <class X>
void WriteWaterLikeRecord(X& x, QLatin1String record, const TZVSoilComponent& c, const QString& fav) {
  // Same shape as a component record without Breeder; the caller passes the record name (Water or
  // System).
  const bool children = !c.SElements.empty();
  x.Element(1, record, {{kName, c.SName}, {QLatin1String("fav"), fav}}, children);
  if (children) {
    WriteEntries(x, 2, c.SElements);
    x.Close(1, record);
  }
}

template <class X>
void WriteStuffRecord(X& x, const TZVStuff& s) {
  // Children depend on at least one non-null component, so a stuff whose list holds only nulls is
  // written self-closing.
  bool children = false;
  for (const auto& c : s.SComponents) children = children || c != nullptr;
  x.Element(1, kStuff, {{kName, s.SName}, {QLatin1String("Type"), s.SType}}, children);
  if (!children) return;
  for (const auto& c : s.SComponents) {
    if (!c) continue;
    // Nested components sit at level 2 and carry Value instead of fav; their entries go to level
    // 3.
    const bool entries = !c->SElements.empty();
    x.Element(2, kComponent, {{kName, c->SName}, {QLatin1String("Breeder"), c->SBreeder}, {kValue, c->SValue}},
              entries);
    if (entries) {
      WriteEntries(x, 3, c->SElements);
      x.Close(2, kComponent);
    }
  }
  x.Close(1, kStuff);
}

// Root element with one record per row that carries a record of type T.
template <class T, class X, class WriteRecord>
void WriteTable(X& x, const TGridModel& grid, QLatin1String root, WriteRecord writeRecord) {
  // The first pass stops at the first row whose column 1 holds a T. With none, the root is written
  // alone, e.g. "<Stuffs/>" and CR LF.
  bool any = false;
  for (int row = 0; row < grid.RowCount() && !any; ++row) any = grid.CellObjectAs<T>(1, row) != nullptr;
  if (!any) {
    x.Element(0, root, {}, false);
    return;
  }
  x.Element(0, root, {}, true);
  for (int row = 0; row < grid.RowCount(); ++row) {
    // Rows without a T in column 1 are skipped. The row index is passed on so the callable can
    // read other cells of that row, such as the favourite column.
    if (auto rec = grid.CellObjectAs<T>(1, row)) writeRecord(x, *rec, row);
  }
  x.Close(0, root);
}

template <class T, class WriteRecord>
QByteArray WriteTableText(const TGridModel& grid, QLatin1String root, WriteRecord writeRecord) {
  // The reservation is only a capacity hint, e.g. 992 characters for 10 rows; the text grows past
  // it as needed.
  TXmlText x(qsizetype(grid.RowCount()) * 96 + 32);
  WriteTable<T>(x, grid, root, writeRecord);
  return x.Bytes();
}

template <class X>
void WriteOverdose(X& x, const AZVElement& overdose) {
  const QLatin1String root("Overdose");
  bool any = false;
  // Same rule as WriteTable: the root gets children only when some entry is non-null.
  for (const auto& e : overdose) any = any || e != nullptr;
  if (!any) {
    x.Element(0, root, {}, false);
    return;
  }
  x.Element(0, root, {}, true);
  WriteEntries(x, 1, overdose);
  x.Close(0, root);
}

// The record writers of the members as WriteTable takes them.
const auto kElementRecord = [](auto& x, const TZVElement& e, int) { WriteElementRecord(x, e); };
// The lambda holds a reference to the grid, so it may only run while that grid lives; the Save
// functions use it within the same call.
auto ComponentRecord(const TGridModel& g) {
  return [&g](auto& x, const TZVSoilComponent& c, int row) {
    WriteComponentRecord(x, c, FavText(g, ComponentsCol::Favourite, row));
  };
}
// The record name and favourite column are captured by value and the grid by reference, so one
// writer serves both waters and systems.
auto WaterLikeRecord(const TGridModel& g, QLatin1String record, int favCol) {
  return [&g, record, favCol](auto& x, const TZVSoilComponent& c, int row) {
    WriteWaterLikeRecord(x, record, c, FavText(g, favCol, row));
  };
}
const auto kStuffRecord = [](auto& x, const TZVStuff& s, int) { WriteStuffRecord(x, s); };

}  // namespace

// Escapes into a fresh empty string.
QString XmlEscapeAttribute(const QString& value) {
  QString out;
  AppendEscaped(out, value);
  return out;
}

QByteArray SaveElementsToXml(const TGridModel& elements) {
  return WriteTableText<TZVElement>(elements, kElementsRoot, kElementRecord);
}

QByteArray SaveComponentsToXml(const TGridModel& components) {
  return WriteTableText<TZVSoilComponent>(components, kComponentsRoot, ComponentRecord(components));
}

QByteArray SaveWatersToXml(const TGridModel& waters) {
  return WriteTableText<TZVSoilComponent>(waters, kWatersRoot, WaterLikeRecord(waters, kWater, WaterCol::Favourite));
}

QByteArray SaveSystemsToXml(const TGridModel& systems) {
  return WriteTableText<TZVSoilComponent>(systems, kSystemsRoot,
                                          WaterLikeRecord(systems, kSystem, SystemsCol::Favourite));
}

QByteArray SaveStuffsToXml(const TGridModel& stuffs) {
  return WriteTableText<TZVStuff>(stuffs, kStuffsRoot, kStuffRecord);
}

QByteArray SaveOverdoseToXml(const AZVElement& overdose) {
  TXmlText x(qsizetype(overdose.size()) * 40 + 32);
  WriteOverdose(x, overdose);
  return x.Bytes();
}
