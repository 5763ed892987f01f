#pragma once
// The suite's shared grid look, kept as data: 23 styles and the two style
// sheets "Default" (table views) and "Default2" (banded table views, which add
// the band header style). No window of this module draws with them.
#include <QColor>
#include <QString>
#include <vector>

struct TcxStyle {
  QString Name;         // cxStyle1 ... cxStyle23
  QColor Color;         // background
  QColor TextColor;
  QString FontName;     // empty: no font of its own
  int FontSize = 0;     // points
  bool Bold = false;
};

struct TcxStyleSheetSlot {
  QString Slot;   // "Content", "ContentEven", ...
  QString Style;  // name of the style in the repository
};

struct TcxStyleSheet {
  QString Name;     // "Default", "Default2"
  QString Caption;  // "Windows Standard"
  bool BuiltIn = true;
  std::vector<TcxStyleSheetSlot> Slots;
};

class TStyleRepository {
 public:
  TStyleRepository();
  const std::vector<TcxStyle>& Styles() const { return styles_; }
  const std::vector<TcxStyleSheet>& StyleSheets() const { return sheets_; }
  const TcxStyle* Style(const QString& name) const;
  const TcxStyleSheet* StyleSheet(const QString& name) const;

 private:
  std::vector<TcxStyle> styles_;
  std::vector<TcxStyleSheet> sheets_;
};
