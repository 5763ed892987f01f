#pragma once
// The SQL texts of the deboning traceability window, as its form resource
// holds them: the production lines (Q_Linha), the report rows (Q_Relatorio),
// the boxes of a production order (Q_Caixas) and the lookup of production
// orders of the order field's lookup button. Each is a list of lines, run
// verbatim on the suite's Oracle database or on the embedded database.
#include <QStringList>

namespace reports {

// Q_Linha: active production lines of the permitted companies, the current
// company's first (columns ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO,
// CAMPO_ORDEM).
QStringList SqlLinha();

// Q_Relatorio: the traced weighings, three branches under UNION ALL, ordered
// by slaughter sequence. Parameters: linha_producao, ordem_producao,
// data_producao_inicial, data_producao_final, data_abate, numero_caixa.
QStringList SqlRelatorio();

// Q_Caixas: boxes with cold chamber, pallet and warehouse address.
// Parameters: ordem_producao, numero_caixa (0 turns a filter off).
QStringList SqlCaixas();

// The lookup of production orders of a company (parameter empresa), with
// the row 0 "< Todas >"; columns "Ordem Produção" and "Descrição".
QStringList SqlOrdemProducaoLookup();

}  // namespace reports
