#include "storage/unt_xml_writers.h"

#include <initializer_list>
#include <utility>

#include "model/UnitFloatDecimals.h"
#include "model/unt_strings.h"
#include "grid/grid_model.h"
#include "grid/table_columns.h"

namespace {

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
    if (kept == 0) {
      ++i;
      continue;
    }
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
    m_text += hasChildren ? QLatin1String(">\r\n") : QLatin1String("/>\r\n");
  }
  void Close(int level, QLatin1String name) {
    Indent(level);
    m_text += QLatin1String("</");
    m_text += name;
    m_text += QLatin1String(">\r\n");
  }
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

QString FavText(const TGridModel& grid, int col, int row) {
  return grid.CellInt(col, row) == kFavouriteImage ? QStringLiteral("1") : QStringLiteral("0");
}

void WriteEntries(TXmlText& x, int level, const AZVElement& entries) {
  for (const auto& e : entries) {
    if (!e) continue;
    x.Element(level, kElement, {{kName, e->EName}, {kValue, e->EValue}}, false);
  }
}

// Root element with one record per row that carries a record of type T.
template <class T, class WriteRecord>
QByteArray WriteTable(const TGridModel& grid, QLatin1String root, WriteRecord writeRecord) {
  TXmlText x(qsizetype(grid.RowCount()) * 96 + 32);
  bool any = false;
  for (int row = 0; row < grid.RowCount() && !any; ++row) any = grid.CellObjectAs<T>(1, row) != nullptr;
  if (!any) {
    x.Element(0, root, {}, false);
    return x.Bytes();
  }
  x.Element(0, root, {}, true);
  for (int row = 0; row < grid.RowCount(); ++row) {
    if (auto rec = grid.CellObjectAs<T>(1, row)) writeRecord(x, *rec, row);
  }
  x.Close(0, root);
  return x.Bytes();
}

// Waters and systems: Name, fav, element entries.
QByteArray WriteWaterLike(const TGridModel& grid, QLatin1String root, QLatin1String record, int favCol) {
  return WriteTable<TZVSoilComponent>(grid, root, [&](TXmlText& x, const TZVSoilComponent& c, int row) {
    const bool children = !c.SElements.empty();
    x.Element(1, record, {{kName, c.SName}, {QLatin1String("fav"), FavText(grid, favCol, row)}}, children);
    if (children) {
      WriteEntries(x, 2, c.SElements);
      x.Close(1, record);
    }
  });
}

}  // namespace

QString XmlEscapeAttribute(const QString& value) {
  QString out;
  AppendEscaped(out, value);
  return out;
}

QByteArray SaveElementsToXml(const TGridModel& elements) {
  return WriteTable<TZVElement>(elements, QLatin1String("Elements"), [](TXmlText& x, const TZVElement& e, int) {
    x.Element(1, kElement,
              {{kName, e.EName},
               {QLatin1String("Desc"), e.EDesc},
               {QLatin1String("Factor"), FloatToStr(e.EFactor)},
               {QLatin1String("Group"), e.EGroup}},
              false);
  });
}

QByteArray SaveComponentsToXml(const TGridModel& components) {
  return WriteTable<TZVSoilComponent>(
      components, QLatin1String("Components"), [&](TXmlText& x, const TZVSoilComponent& c, int row) {
        const bool children = !c.SElements.empty();
        x.Element(1, kComponent,
                  {{kName, c.SName},
                   {QLatin1String("Breeder"), c.SBreeder},
                   {QLatin1String("fav"), FavText(components, ComponentsCol::Favourite, row)}},
                  children);
        if (children) {
          WriteEntries(x, 2, c.SElements);
          x.Close(1, kComponent);
        }
      });
}

QByteArray SaveWatersToXml(const TGridModel& waters) {
  return WriteWaterLike(waters, QLatin1String("Waters"), QLatin1String("Water"), WaterCol::Favourite);
}

QByteArray SaveSystemsToXml(const TGridModel& systems) {
  return WriteWaterLike(systems, QLatin1String("Systems"), QLatin1String("System"), SystemsCol::Favourite);
}

QByteArray SaveStuffsToXml(const TGridModel& stuffs) {
  const QLatin1String stuff("Stuff");
  return WriteTable<TZVStuff>(stuffs, QLatin1String("Stuffs"), [&](TXmlText& x, const TZVStuff& s, int) {
    bool children = false;
    for (const auto& c : s.SComponents) children = children || c != nullptr;
    x.Element(1, stuff, {{kName, s.SName}, {QLatin1String("Type"), s.SType}}, children);
    if (!children) return;
    for (const auto& c : s.SComponents) {
      if (!c) continue;
      const bool entries = !c->SElements.empty();
      x.Element(2, kComponent,
                {{kName, c->SName}, {QLatin1String("Breeder"), c->SBreeder}, {kValue, c->SValue}}, entries);
      if (entries) {
        WriteEntries(x, 3, c->SElements);
        x.Close(2, kComponent);
      }
    }
    x.Close(1, stuff);
  });
}

QByteArray SaveOverdoseToXml(const AZVElement& overdose) {
  const QLatin1String root("Overdose");
  TXmlText x(qsizetype(overdose.size()) * 40 + 32);
  bool any = false;
  for (const auto& e : overdose) any = any || e != nullptr;
  if (!any) {
    x.Element(0, root, {}, false);
    return x.Bytes();
  }
  x.Element(0, root, {}, true);
  WriteEntries(x, 1, overdose);
  x.Close(0, root);
  return x.Bytes();
}
