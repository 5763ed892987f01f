/*
 * Builds the column lists that turn the rows of a data set into a spreadsheet: each entry ties a
 * field name to its heading, cell type, decimals and width. The lists hold no data and are made
 * anew on each call, so callers share no state. The deboning list goes to writeRows in Exporta,
 * the recall list to the preview's rows writer in B_VisualizaClick.
 */
#include "reports/U_RRastreabilidadePlanilhas.h"

namespace reports {
namespace {

using Kind = SpreadsheetColumn::Kind;

// The heading is read as UTF-8 because it may carry accents: "ç" takes two bytes, which Latin-1
// would show as two wrong characters. Field names here are plain ASCII, so Latin-1 reads them
// unchanged.
SpreadsheetColumn coluna(const char* campo, const char* titulo, Kind tipo, int decimais, double largura) {
  return {QString::fromLatin1(campo), QString::fromUtf8(titulo), tipo, decimais, largura};
}

}  // namespace

// Exporta uses this one list for CSV and XLSX alike, so a change here reaches both. NUMERO_DIA
// goes out as text under the heading "SISBOV", while codes and the slaughter sequence are numbers
// without decimals.
std::vector<SpreadsheetColumn> ColunasPlanilhaDesossa() {
  return {
      coluna("ORDEM_PRODUCAO", "Ordem Produção", Kind::Number, 0, 14),
      coluna("DESCRICAO_LINHA", "Linha Produção", Kind::Text, 0, 24),
      coluna("CODIGO_PRODUTO", "Produto", Kind::Number, 0, 10),
      coluna("DESCRICAO_PRODUTO", "Descrição", Kind::Text, 0, 28),
      coluna("PECUARISTA", "Pecuarista", Kind::Text, 0, 30),
      coluna("PROPRIEDADE", "Propriedade", Kind::Text, 0, 28),
      coluna("MUNICIPIO", "Municipio", Kind::Text, 0, 20),
      coluna("UF", "UF", Kind::Text, 0, 5),
      coluna("DATA_ABATE", "Data Abate", Kind::Date, 0, 12),
      coluna("SEQUENCIA_ABATE", "Seq.Abate", Kind::Number, 0, 10),
      coluna("LADO", "Carcaça", Kind::Text, 0, 8),
      coluna("NUMERO_DIA", "SISBOV", Kind::Text, 0, 18),
      coluna("PH", "P.H.", Kind::Number, 2, 8),
      coluna("PESO", "Peso", Kind::Number, 2, 10),
  };
}

// ANIMAIS is a single text cell per row, hence the widest column at 60.
std::vector<SpreadsheetColumn> ColunasPlanilhaReversa() {
  return {
      coluna("ORDEM_PRODUCAO", "Ordem Produção", Kind::Number, 0, 14),
      coluna("DESCRICAO_LINHA", "Linha Produção", Kind::Text, 0, 24),
      coluna("NUMERO_CAIXA", "Caixa", Kind::Number, 0, 12),
      coluna("DESCRICAO_CAMARA", "Câmara", Kind::Text, 0, 22),
      coluna("DESCRICAO_END_ALMOXARIFADO", "Endereço", Kind::Text, 0, 22),
      coluna("ID_PALLET", "Pallet", Kind::Number, 0, 8),
      coluna("CODIGO_PRODUTO", "Produto", Kind::Number, 0, 10),
      coluna("DESCRICAO_PRODUTO", "Descrição", Kind::Text, 0, 28),
      coluna("PESAGENS", "Pesagens", Kind::Number, 0, 10),
      coluna("PESO", "Peso", Kind::Number, 2, 12),
      coluna("ANIMAIS", "Animais (SISBOV)", Kind::Text, 0, 60),
  };
}

// Order, line and product columns repeat the headings and widths of the other two lists; change
// them in all three to keep the sheets alike.
std::vector<SpreadsheetColumn> ColunasPlanilhaConferencia() {
  return {
      coluna("ORDEM_PRODUCAO", "Ordem Produção", Kind::Number, 0, 14),
      coluna("DESCRICAO_LINHA", "Linha Produção", Kind::Text, 0, 24),
      coluna("SITUACAO", "Situação", Kind::Text, 0, 18),
      coluna("MOTIVO", "Motivo", Kind::Text, 0, 40),
      coluna("FALTA", "Falta", Kind::Text, 0, 40),
      coluna("RAMOS", "Ramos", Kind::Text, 0, 8),
      coluna("CODIGO_PRODUTO", "Produto", Kind::Number, 0, 10),
      coluna("DESCRICAO_PRODUTO", "Descrição", Kind::Text, 0, 28),
      coluna("NUMERO_CAIXA", "Caixa", Kind::Number, 0, 12),
      coluna("ETIQUETA", "Etiqueta", Kind::Text, 0, 22),
      coluna("LADO", "Carcaça", Kind::Text, 0, 8),
      coluna("PESO", "Peso", Kind::Number, 2, 10),
      coluna("DATA_ABATE", "Data Abate", Kind::Date, 0, 12),
      coluna("SEQUENCIA_ABATE", "Seq.Abate", Kind::Number, 0, 10),
      coluna("NUMERO_DIA", "SISBOV", Kind::Text, 0, 18),
      coluna("ABERTURAS", "Aberturas de Câmara", Kind::Number, 0, 10),
  };
}

}  // namespace reports
