#pragma once
// The records every table holds: element entries, components (also waters,
// nutrition systems and the overdose list), solutions and brands, with the
// rules applied to element symbols.
#include <QString>
#include <memory>
#include <vector>

#include "model/UnitFloatDecimals.h"

// Common base of every object a grid cell, combo item or inspector item can
// refer to. Records are shared: they live while anything refers to them.
class TPersistent {
 public:
  virtual ~TPersistent() = default;
};
using TObjectRef = std::shared_ptr<TPersistent>;

class TZVElement : public TPersistent {
 public:
  QString EName;     // symbol or formula as entered
  QString EDesc;     // long name
  QString EValue;    // amount as number text (percent, mg/l or overdose percent)
  Extended EFactor = 0;  // oxide factor, used only when > 0
  QString EGroup;    // symbol of the group head

  // Milligrams per litre of this element supplied by `mg` mg of fertiliser per litre.
  Extended GetWeight(Extended mg) const;
};
using TZVElementPtr = std::shared_ptr<TZVElement>;
using AZVElement = std::vector<TZVElementPtr>;

class TZVSoilComponent : public TPersistent {
 public:
  QString SName;
  QString SBreeder;  // brand; empty means none
  QString SValue;    // dose text when part of a solution
  AZVElement SElements;

  // First entry whose symbol matches (Latin letters without case), else the
  // record's own null element (EName "-1"), the same object on every miss.
  TZVElementPtr GetElementByName(const QString& name) const;
  // Removes every entry whose symbol matches.
  void DeleteElementByName(const QString& name);

 private:
  mutable TZVElementPtr FNullElement;
};
using TZVSoilComponentPtr = std::shared_ptr<TZVSoilComponent>;
using AZVSoilComponent = std::vector<TZVSoilComponentPtr>;

class TZVStuff : public TPersistent {
 public:
  QString SName;
  QString SType;
  AZVSoilComponent SComponents;  // the solution's own copies, dose in SValue

  // Removes every copy whose name and brand both match (Latin letters without case).
  void DeleteComponentByNameBreeder(const QString& name, const QString& breeder);
};
using TZVStuffPtr = std::shared_ptr<TZVStuff>;

struct TBrand {
  QString Name;
  bool Visible = true;
  bool operator==(const TBrand&) const = default;
};
using TBrands = std::vector<TBrand>;

inline constexpr const char16_t* BaseElements[13] = {u"N",  u"P",  u"K",  u"Ca", u"Mg", u"S", u"B",
                                                     u"Fe", u"Mn", u"Zn", u"Cu", u"Mo", u"Co"};

inline const QString kNullElementName = QStringLiteral("-1");

void DeleteElementAt(AZVElement& arr, int index);
void DeleteSoilComponentAt(AZVSoilComponent& arr, int index);

bool IsBaseElement(const QString& symbol);
// An element heads its group when its group is its own symbol (exactly).
inline bool IsGroupHead(const TZVElement& e) { return e.EGroup == e.EName; }
QString DeriveElementGroup(const QString& formula);
bool IsNumeric(const QString& text);
int CountStuffElements(const TZVStuff& stuff);

// Copies: the component copy keeps name, brand, dose and a copy of every
// entry with all five fields.
TZVElementPtr CopyElement(const TZVElement& e);
TZVSoilComponentPtr CopySoilComponent(const TZVSoilComponent& c);
