#include "storage/unt_xml_readers.h"

#include <QXmlStreamReader>

#include "model/UnitFloatDecimals.h"
#include "model/unt_utils.h"
#include "grid/grid_model.h"
#include "model/prompter.h"
#include "grid/table_columns.h"

namespace {

// `name` equals `lower` (ASCII, lower case) once its ASCII letters are
// lower-cased; any other character must match exactly.
bool SameAsciiLower(QStringView name, QLatin1String lower) {
  if (name.size() != lower.size()) return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    char16_t c = name[i].unicode();
    if (c >= u'A' && c <= u'Z') c = char16_t(c + (u'a' - u'A'));
    if (c != char16_t(uchar(lower.data()[i]))) return false;
  }
  return true;
}

// A pull reader over one member with the tolerances of the readers.
class TMemberReader {
 public:
  explicit TMemberReader(const QByteArray& data) : m_data(data), m_r(data) { m_r.setNamespaceProcessing(false); }

  // Moves onto the root's start tag. False when the document has no root
  // element (nothing but blanks, comments or a declaration); a document cut
  // off inside its first tag is damaged, not empty.
  bool OpenRoot() {
    qint64 complete = 0;  // characters up to the end of the last whole node
    while (!m_r.atEnd()) {
      switch (m_r.readNext()) {
        case QXmlStreamReader::StartElement:
          return true;
        case QXmlStreamReader::DTD:
          throw ECommandError(QStringLiteral(
              "Документ XML содержит объявление типа документа (DOCTYPE), такие документы не читаются."));
        case QXmlStreamReader::Invalid:
          break;
        default:
          complete = m_r.characterOffset();
          break;
      }
    }
    if (m_r.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
        QString::fromUtf8(m_data).mid(complete).trimmed().isEmpty())
      return false;
    ThrowIfError();
    return false;
  }

  // The next child element of the current element, other nodes skipped;
  // false at the current element's end tag.
  bool NextChild() {
    if (m_r.readNextStartElement()) return true;
    ThrowIfError();
    return false;
  }
  QString Name() const { return m_r.qualifiedName().toString(); }
  bool NameIs(QLatin1String lower) const { return SameAsciiLower(m_r.qualifiedName(), lower); }

  // The attribute of the current element named `lower` in any letter case;
  // empty when it has none.
  QString Attr(QLatin1String lower) const {
    const QXmlStreamAttributes attrs = m_r.attributes();
    for (const QXmlStreamAttribute& a : attrs)
      if (SameAsciiLower(a.qualifiedName(), lower)) return a.value().toString();
    return QString();
  }

  // Calls `read` on each child element named `name` of the current element;
  // `read` must leave the reader past the child's end tag. Other children
  // are skipped.
  template <class Read>
  void ForEachChild(QLatin1String name, Read&& read) {
    while (NextChild()) {
      if (NameIs(name))
        read();
      else
        Skip();
    }
  }

  // Past the end tag of the current element.
  void Skip() {
    m_r.skipCurrentElement();
    ThrowIfError();
  }

  // Reads what follows the root, so that a damaged end is not taken for a
  // complete document.
  void Finish() {
    while (!m_r.atEnd()) m_r.readNext();
    ThrowIfError();
  }

 private:
  void ThrowIfError() const {
    if (!m_r.hasError()) return;
    throw ECommandError(QStringLiteral("Документ XML повреждён (строка %1, позиция %2): %3")
                            .arg(m_r.lineNumber())
                            .arg(m_r.columnNumber())
                            .arg(m_r.errorString()));
  }

  QByteArray m_data;
  QXmlStreamReader m_r;
};

// Calls `read` on each record named `record` under the root of `data`, as
// TMemberReader::ForEachChild does; empty data or a document without a root
// has no records.
template <class Read>
void ReadRecords(const QByteArray& data, QLatin1String record, Read&& read) {
  if (data.isEmpty()) return;
  TMemberReader x(data);
  if (!x.OpenRoot()) return;
  x.ForEachChild(record, [&] { read(x); });
  x.Finish();
}

// Brackets the filling of a table so that a view hears of it once.
using TUpdateScope = TGridModel::TUpdateScope;

const QLatin1String kElement("element");
const QLatin1String kComponent("component");
const QLatin1String kName("name");
const QLatin1String kValue("value");

int FavImage(const TMemberReader& x) {
  return x.Attr(QLatin1String("fav")) == QLatin1String("1") ? kFavouriteImage : kNormalImage;
}

// The "element" entries of the current record. `withFactor`: components and
// solutions copy the factor of the element-table entry, waters and systems
// keep 0.
void ReadEntries(TMemberReader& x, AZVElement& entries, const TElementLookup& lookup, bool withFactor) {
  x.ForEachChild(kElement, [&] {
    const QString symbol = x.Attr(kName);
    const TZVElementPtr known = lookup(symbol);
    auto e = std::make_shared<TZVElement>();
    e->EName = symbol;
    if (known) {
      if (withFactor) e->EFactor = known->EFactor;
      e->EGroup = known->EGroup;
    }
    e->EValue = x.Attr(kValue);
    entries.push_back(std::move(e));
    x.Skip();
  });
}

// Waters and systems: one record per "water" or "system".
void ReadWaterLike(const QByteArray& data, TGridModel& grid, QLatin1String record, int favCol,
                   const TElementLookup& lookup) {
  const TUpdateScope update(grid);
  grid.ClearRows();
  ReadRecords(data, record, [&](TMemberReader& x) {
    auto c = std::make_shared<TZVSoilComponent>();
    c->SName = x.Attr(kName);
    const int fav = FavImage(x);
    ReadEntries(x, c->SElements, lookup, false);
    const int row = grid.AddRow();
    grid.SetCellObject(1, row, c);
    grid.SetCellInt(favCol, row, fav);
    grid.SetCellText(1, row, c->SName);
  });
}

}  // namespace

void LoadElementsFromXml(const QByteArray& data, TGridModel& elements) {
  const TUpdateScope update(elements);
  elements.ClearRows();
  ReadRecords(data, kElement, [&](TMemberReader& x) {
    auto e = std::make_shared<TZVElement>();
    e->EName = x.Attr(kName);
    e->EDesc = x.Attr(QLatin1String("desc"));
    e->EFactor = TextToFloat(x.Attr(QLatin1String("factor")));
    e->EGroup = x.Attr(QLatin1String("group"));
    const int row = elements.AddRow();
    elements.SetCellObject(ElementsCol::Group, row, e);
    elements.SetCellText(ElementsCol::Group, row, e->EGroup);
    elements.SetCellText(ElementsCol::Name, row, e->EName);
    elements.SetCellText(ElementsCol::Desc, row, e->EDesc);
    elements.SetCellFloat(ElementsCol::Factor, row, static_cast<double>(e->EFactor));
    x.Skip();
  });
}

void LoadComponentsFromXml(const QByteArray& data, TGridModel& components, const TElementLookup& lookup) {
  const TUpdateScope update(components);
  components.ClearRows();
  ReadRecords(data, kComponent, [&](TMemberReader& x) {
    auto c = std::make_shared<TZVSoilComponent>();
    c->SName = x.Attr(kName);
    c->SBreeder = x.Attr(QLatin1String("breeder"));
    const int fav = FavImage(x);
    ReadEntries(x, c->SElements, lookup, true);
    const int row = components.AddRow();
    components.SetCellObject(ComponentsCol::Use, row, c);
    components.SetCellInt(ComponentsCol::Favourite, row, fav);
    components.SetCellText(ComponentsCol::Brand, row, c->SBreeder);
    components.SetCellText(ComponentsCol::Name, row, c->SName);
    components.SetCellText(ComponentsCol::Elements, row, QString::number(c->SElements.size()));
  });
}

void LoadWatersFromXml(const QByteArray& data, TGridModel& waters, const TElementLookup& lookup) {
  ReadWaterLike(data, waters, QLatin1String("water"), WaterCol::Favourite, lookup);
}

void LoadSystemsFromXml(const QByteArray& data, TGridModel& systems, TGridModel& systems2,
                        const TElementLookup& lookup) {
  systems2.ClearRows();
  ReadWaterLike(data, systems, QLatin1String("system"), SystemsCol::Favourite, lookup);
}

void LoadStuffsFromXml(const QByteArray& data, TGridModel& stuffs, const TElementLookup& lookup) {
  const TUpdateScope update(stuffs);
  stuffs.ClearRows();
  ReadRecords(data, QLatin1String("stuff"), [&](TMemberReader& x) {
    auto s = std::make_shared<TZVStuff>();
    s->SName = x.Attr(kName);
    s->SType = x.Attr(QLatin1String("type"));
    x.ForEachChild(kComponent, [&] {
      auto c = std::make_shared<TZVSoilComponent>();
      c->SName = x.Attr(kName);
      c->SBreeder = x.Attr(QLatin1String("breeder"));
      c->SValue = x.Attr(kValue);
      ReadEntries(x, c->SElements, lookup, true);
      s->SComponents.push_back(std::move(c));
    });
    const int row = stuffs.AddRow();
    stuffs.SetCellObject(StuffsCol::Name, row, s);
    stuffs.SetCellText(StuffsCol::Name, row, s->SName);
    stuffs.SetCellText(StuffsCol::Type, row, s->SType);
    stuffs.SetCellText(StuffsCol::Components, row, QString::number(s->SComponents.size()));
    stuffs.SetCellText(StuffsCol::Elements, row, QString::number(CountStuffElements(*s)));
    stuffs.SetCellText(StuffsCol::Id, row, CreateGuidString());
  });
}

QString ReadXmlRootName(const QByteArray& data) {
  if (data.isEmpty()) return QString();
  TMemberReader x(data);
  return x.OpenRoot() ? x.Name() : QString();
}

void LoadOverdoseFromXml(const QByteArray& data, AZVElement& overdose) {
  overdose.clear();
  ReadRecords(data, kElement, [&](TMemberReader& x) {
    auto e = std::make_shared<TZVElement>();
    e->EName = x.Attr(kName);
    e->EValue = x.Attr(kValue);
    overdose.push_back(std::move(e));
    x.Skip();
  });
}
