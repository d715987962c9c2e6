// The sizes the writers count without writing are the bytes they write:
// the check of a save and the tally of an import rely on them.
#include <gtest/gtest.h>

#include "grid/grid_model.h"
#include "grid/table_columns.h"
#include "storage/unt_xml_writers.h"
#include "support/test_support.h"

namespace {

// Texts the escaping changes in every way: entities, character references,
// dropped characters, two-, three- and four-byte UTF-8.
QStringList HardTexts() {
  const QChar lone[] = {QChar(0xD800)};
  const QChar pair[] = {QChar(0xD83D), QChar(0xDE00)};
  return {Q(""),
          Q("plain"),
          Q("& < > \" ' amp"),
          Q("tab\tline\ncr\r"),
          Q("ctl\x01\x1f") + QChar(0xFFFE) + QChar(0xFFFF),
          Q("del\x7f") + QChar(0x80) + QChar(0x9F) + QChar(0xA0),
          Q("Сульфат магния"),
          Q("硝酸钾"),
          QString(lone, 1) + Q("x") + QString(QChar(0xDC00)),
          QString(pair, 2) + Q("&"),
          QString(1000, QChar(u'&'))};
}

TEST(XmlSizes, EveryMemberAndRecordCountsTheBytesItsWriterWrites) {
  TGridModel elements, components, waters, systems, stuffs;
  SetupElementsGrid(elements);
  SetupComponentsGrid(components);
  SetupWaterGrid(waters);
  SetupSystemsGrid(systems);
  SetupStuffsGrid(stuffs);
  AZVElement overdose;
  // Empty tables: the root alone.
  EXPECT_EQ(ElementsXmlSize(elements), SaveElementsToXml(elements).size());
  EXPECT_EQ(StuffsXmlSize(stuffs), SaveStuffsToXml(stuffs).size());
  EXPECT_EQ(OverdoseXmlSize(overdose), SaveOverdoseToXml(overdose).size());

  const QStringList texts = HardTexts();
  qint64 componentRecords = 0;
  for (int i = 0; i < texts.size(); ++i) {
    const QString& t = texts[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(XmlAttributeSize(t), XmlEscapeAttribute(t).toUtf8().size());
    AddElementRow(elements, t, t, t, i * 0.125L);
    AZVElement entries;
    for (int k = 0; k <= i % 3; ++k) entries.push_back(MakeEntry(t, {}, t + QString::number(k)));
    const auto c = MakeRecord(t, t, entries, t);
    AddRecordRow(components, c, ComponentsCol::Favourite, i % 2 == 0);
    componentRecords += ComponentXmlSize(*c);
    AddRecordRow(waters, MakeRecord(t, {}, entries), WaterCol::Favourite, i % 2 == 1);
    AddRecordRow(systems, MakeRecord(t, {}, i % 2 ? entries : AZVElement{}), SystemsCol::Favourite, false);
    AddRecordRow(stuffs, MakeStuff(t, t, i % 2 ? AZVSoilComponent{c, MakeRecord(t)} : AZVSoilComponent{}));
    overdose.push_back(MakeEntry(t, {}, t));
  }
  AddRecordRow(components, nullptr);  // a row without a record is not written
  EXPECT_EQ(ElementsXmlSize(elements), SaveElementsToXml(elements).size());
  EXPECT_EQ(ComponentsXmlSize(components), SaveComponentsToXml(components).size());
  EXPECT_EQ(WatersXmlSize(waters), SaveWatersToXml(waters).size());
  EXPECT_EQ(SystemsXmlSize(systems), SaveSystemsToXml(systems).size());
  EXPECT_EQ(StuffsXmlSize(stuffs), SaveStuffsToXml(stuffs).size());
  EXPECT_EQ(OverdoseXmlSize(overdose), SaveOverdoseToXml(overdose).size());
  // The records' own sizes add up to the member but for its root's lines.
  EXPECT_EQ(componentRecords + qint64(sizeof "<Components>\r\n</Components>\r\n") - 1,
            SaveComponentsToXml(components).size());
}

}  // namespace
