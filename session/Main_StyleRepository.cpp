/*
 * Fills the shared grid look once, in the constructor, and afterwards only looks it up by name.
 * Styles carry the colours and fonts; sheets hold slots that refer to a style by its name, not by
 * pointer, so a slot is resolved by passing its Style text to the repository's style lookup.
 */
#include "session/Main_StyleRepository.h"


namespace {

const QColor kBranco(255, 255, 255);
const QColor kPreto(0, 0, 0);
const QColor kAzulSelecao(0x0A, 0x24, 0x6A);
const QColor kFaceBotao(0xD4, 0xD0, 0xC8);
const QColor kLinhaPar(0xF1, 0xF0, 0xED);
const QColor kCinza(128, 128, 128);
const QColor kAzulGrupo(0x3A, 0x6E, 0xA5);
const QColor kCabecalho(0xDE, 0xDE, 0xBC);
const QColor kTextoJanela(0, 0, 0);  // the system's window text colour in the classic scheme

// Builds the name from the number, so 5 becomes "cxStyle5"; a call that stops after the colours
// leaves the font empty, the size 0 and bold off, as styles 19 to 23 do.
TcxStyle Estilo(int n, QColor fundo, QColor texto, const char* fonte = "", int tamanho = 0, bool negrito = false) {
  return TcxStyle{QStringLiteral("cxStyle%1").arg(n), fundo, texto, QString::fromLatin1(fonte), tamanho, negrito};
}

}  // namespace

TStyleRepository::TStyleRepository() {
  styles_ = {
      Estilo(1, kFaceBotao, kPreto, "Tahoma", 10, true),
      Estilo(2, kBranco, kPreto, "Verdana", 8),
      Estilo(3, kLinhaPar, kPreto, "Verdana", 8),
      Estilo(4, kBranco, kPreto, "Verdana", 8),
      Estilo(5, kFaceBotao, kPreto, "Verdana", 8),
      Estilo(6, kCinza, kFaceBotao, "Verdana", 8),
      Estilo(7, kAzulGrupo, kBranco, "Verdana", 8),
      Estilo(8, kCabecalho, kTextoJanela, "Verdana", 8),
      Estilo(9, kAzulSelecao, kBranco, "Verdana", 8),
      Estilo(10, kFaceBotao, kPreto, "Verdana", 8),
      Estilo(11, kBranco, kAzulSelecao, "Verdana", 8),
      Estilo(12, kAzulSelecao, kBranco, "Verdana", 8),
      Estilo(13, kFaceBotao, kPreto, "Tahoma", 10),
      Estilo(14, kBranco, kPreto, "Tahoma", 10),
      Estilo(15, kLinhaPar, kPreto, "Tahoma", 10),
      Estilo(16, kFaceBotao, kPreto, "Tahoma", 10, true),
      Estilo(17, kCabecalho, kTextoJanela, "Tahoma", 10, true),
      Estilo(18, kAzulSelecao, kBranco, "Tahoma", 10, true),
      Estilo(19, kAzulGrupo, kBranco),
      Estilo(20, kCinza, kFaceBotao),
      Estilo(21, kBranco, kAzulSelecao),
      Estilo(22, kFaceBotao, kPreto),
      Estilo(23, kBranco, kPreto),
  };
  const std::vector<TcxStyleSheetSlot> slotsTabela = {
      {"Content", "cxStyle2"},       {"ContentEven", "cxStyle3"}, {"ContentOdd", "cxStyle4"},
      {"Inactive", "cxStyle9"},      {"Selection", "cxStyle12"},  {"Footer", "cxStyle5"},
      {"Group", "cxStyle6"},         {"GroupByBox", "cxStyle7"},  {"Header", "cxStyle8"},
      {"Indicator", "cxStyle10"},    {"Preview", "cxStyle11"},
  };
  TcxStyleSheet padrao{"Default", "Windows Standard", true, slotsTabela};
  TcxStyleSheet padraoBandas{"Default2", "Windows Standard", true, slotsTabela};
  // Each sheet copied the slot list, so this twelfth slot reaches only the banded sheet; it has to
  // be added before the sheets are copied into sheets_.
  padraoBandas.Slots.push_back({"BandHeader", "cxStyle13"});
  sheets_ = {padrao, padraoBandas};
}

// The match is exact and case-sensitive; the pointer refers into styles_ and lasts no longer than
// the repository, and an unknown name gives null.
const TcxStyle* TStyleRepository::Style(const QString& name) const {
  for (const TcxStyle& s : styles_)
    if (s.Name == name) return &s;
  return nullptr;
}

const TcxStyleSheet* TStyleRepository::StyleSheet(const QString& name) const {
  for (const TcxStyleSheet& s : sheets_)
    if (s.Name == name) return &s;
  return nullptr;
}
