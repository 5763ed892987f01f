/*
 * Builds and releases eight name-mapping tables held by module-wide pointers. Initialisation
 * allocates each list and fills it through Adiciona, which uses the data-set column as both lookup
 * key and stored column name; the lists own the entries. Release goes through Libera, which
 * empties and deletes a list and clears its pointer. Initialisation does not look at the old
 * pointers, so the release must run before the tables are built again.
 */
#include "session/UDeDadosParaJSON.h"

TListaDeDadosParaJSON* CamposLoteAbate = nullptr;
TListaDeDadosParaJSON* CamposNotaFiscalProdutor = nullptr;
TListaDeDadosParaJSON* CamposClassificacaoCarcaca = nullptr;
TListaDeDadosParaJSON* CamposCarcacaPesoLote = nullptr;
TListaDeDadosParaJSON* CamposCarcacaPeso = nullptr;
TListaDeDadosParaJSON* CamposCarcacaLote = nullptr;
TListaDeDadosParaJSON* CamposLoteFornecedor = nullptr;
TListaDeDadosParaJSON* CamposLadoCarcaca = nullptr;

// Takes over the entry and appends it without looking for an equal name. Entries sit behind their
// own pointers, so addresses given out by Objeto or Procura stay valid while the vector grows,
// until Liberar runs.
void TListaDeDadosParaJSON::Add(const QString& nome, std::unique_ptr<TDeDadosParaJSON> entrada) {
  itens_.emplace_back(nome, std::move(entrada));
}

int TListaDeDadosParaJSON::IndexOf(const QString& nome) const {
  // Searches from the front and ignores case, so among equal names the first one added wins; in
  // CamposClassificacaoCarcaca, "DATA_ABATE" finds "data_abate" at index 3.
  for (int i = 0; i < Count(); ++i)
    if (itens_[i].first.compare(nome, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TDeDadosParaJSON* TListaDeDadosParaJSON::Procura(const QString& nome) const {
  // The -1 of a missing name has to be caught here, since Objeto reads through at(), which would
  // throw for it.
  int i = IndexOf(nome);
  return i < 0 ? nullptr : Objeto(i);
}

int TListaDeDadosParaJSON::Liberar() {
  int falhas = 0;
  for (auto& item : itens_) {
    try {
      item.second.reset();
    } catch (...) {
      ++falhas;
    }
  }
  // The pointers are already empty at this point, so clearing only drops the names and leaves a
  // list that can be filled again.
  itens_.clear();
  return falhas;
}

namespace {

// The column of the data set is also the entry's name in its table.
void Adiciona(TListaDeDadosParaJSON& tabela, const char* coluna, const char* campoApi, TJSONTipoCampo tipo) {
  // The column text goes in twice, as list key and inside the entry; a later SetNomeColunaDataSet
  // changes only the entry, and Procura goes on using the old key.
  tabela.Add(QString::fromLatin1(coluna), std::make_unique<TDeDadosParaJSON>(QString::fromLatin1(coluna),
                                                                             QString::fromLatin1(campoApi), tipo));
}

void Libera(TListaDeDadosParaJSON*& tabela) {
  TListaDeDadosParaJSON* lista = tabela;
  // The module-wide pointer is cleared before anything is destroyed, so it never refers to a
  // half-released list, and a second call finds null and returns.
  tabela = nullptr;
  if (!lista) return;
  lista->Liberar();
  delete lista;
}

}  // namespace

void InicializaDeDadosParaJSON() {
  using enum TJSONTipoCampo;

  // Slaughter lot with its farm and producer. Entries are typed as text apart from three dates and
  // the integer QUANTIDADE, so even SEQUENCIA is tpString here.
  CamposLoteAbate = new TListaDeDadosParaJSON;
  Adiciona(*CamposLoteAbate, "NUMERO_ORDEM_PRODUCAO", "nr_op", tpString);
  Adiciona(*CamposLoteAbate, "DATA_ABATE", "dt_abate", tpDate);
  Adiciona(*CamposLoteAbate, "CNPJ_FRIGORIFICO", "cnpj_emp_destino", tpString);
  Adiciona(*CamposLoteAbate, "PROPRIEDADE_RURAL", "faz_nome", tpString);
  Adiciona(*CamposLoteAbate, "NUMERO_CAR", "faz_num_car", tpString);
  Adiciona(*CamposLoteAbate, "INCRA", "faz_num_incra", tpString);
  // Five fields of this table have a single space as column name. They share one key, so Procura("
  // ") gives only this first one, at index 6; the others, such as faz_num_sisbov at index 10, are
  // reached by position.
  Adiciona(*CamposLoteAbate, " ", "faz_num_lar_lau", tpString);
  Adiciona(*CamposLoteAbate, " ", "faz_num_licenca_ambiental", tpString);
  Adiciona(*CamposLoteAbate, " ", "faz_num_licenca_operacao", tpString);
  Adiciona(*CamposLoteAbate, "NIRF", "faz_num_nirf", tpString);
  Adiciona(*CamposLoteAbate, " ", "faz_num_sisbov", tpString);
  Adiciona(*CamposLoteAbate, "PROPRIEDADE_ENDERECO", "faz_endereco", tpString);
  Adiciona(*CamposLoteAbate, "PROPRIEDADE_CIDADE", "faz_cidade", tpString);
  Adiciona(*CamposLoteAbate, "PROPRIEDADE_ESTADO", "faz_estado", tpString);
  Adiciona(*CamposLoteAbate, "PROPRIEDADE_CEP", "faz_cep", tpString);
  Adiciona(*CamposLoteAbate, "ID_LOTE_ECOTRACE", "nr_lote_abate", tpString);
  Adiciona(*CamposLoteAbate, "SEQUENCIA", "nr_escala_abate", tpString);
  Adiciona(*CamposLoteAbate, "SEQUENCIA_INICIAL_LOTE", "nr_seq_abate", tpString);
  Adiciona(*CamposLoteAbate, "CURRAIS", "nr_currais", tpString);
  Adiciona(*CamposLoteAbate, "SIGLA", "mercado", tpString);
  Adiciona(*CamposLoteAbate, "QUANTIDADE", "qtde", tpInteger);
  Adiciona(*CamposLoteAbate, "ESPECIE", "tipo_animal", tpString);
  Adiciona(*CamposLoteAbate, "GTAS", "gtas", tpString);
  Adiciona(*CamposLoteAbate, "NOME_PRODUTOR", "prod_nome_razaosocial", tpString);
  Adiciona(*CamposLoteAbate, "CNPJ_PROPRIEDADE", "prod_cpf_cnpj", tpString);
  Adiciona(*CamposLoteAbate, "INSCRICAO_PRODUTOR", "prod_num_ie", tpString);
  Adiciona(*CamposLoteAbate, "NUMERO_RG", "prod_rg", tpString);
  Adiciona(*CamposLoteAbate, "RG_ORGAO_EMISSOR", "prod_rg_orgaoemissor", tpString);
  Adiciona(*CamposLoteAbate, "DATA_NASCIMENTO_FORNECEDOR", "prod_dt_nascimento", tpDate);
  Adiciona(*CamposLoteAbate, "ENDERECO", "prod_endereco", tpString);
  Adiciona(*CamposLoteAbate, "CIDADE", "prod_cidade", tpString);
  Adiciona(*CamposLoteAbate, "UF", "prod_estado", tpString);
  Adiciona(*CamposLoteAbate, "CEP", "prod_cep", tpString);
  Adiciona(*CamposLoteAbate, "E_MAIL", "prod_email", tpString);
  Adiciona(*CamposLoteAbate, " ", "dt_alteracao_escala", tpDate);
  Adiciona(*CamposLoteAbate, "NUMERO_MONITORAMENTO_TAC", "id_monitoramento", tpString);

  CamposNotaFiscalProdutor = new TListaDeDadosParaJSON;
  Adiciona(*CamposNotaFiscalProdutor, "CHAVE_ACESSO", "chave", tpString);
  Adiciona(*CamposNotaFiscalProdutor, "NUMERO_NOTA_FISCAL_PRODUTOR", "numero", tpString);
  Adiciona(*CamposNotaFiscalProdutor, "SERIE", "serie", tpString);

  // The value type cannot be told from the id_ prefix: id_destino_mercado is tpNumeric and
  // id_empresa_abate is tpString, while the other id_ columns are tpInteger.
  CamposClassificacaoCarcaca = new TListaDeDadosParaJSON;
  Adiciona(*CamposClassificacaoCarcaca, "id_acabamento", "in_id_acabamento", tpInteger);
  Adiciona(*CamposClassificacaoCarcaca, "id_conformacao", "in_id_conformacao", tpInteger);
  Adiciona(*CamposClassificacaoCarcaca, "id_contusao", "in_flag_contusao", tpInteger);
  Adiciona(*CamposClassificacaoCarcaca, "data_abate", "in_dt_abate", tpDate);
  Adiciona(*CamposClassificacaoCarcaca, "id_destino_abate", "in_id_destino_abate", tpInteger);
  Adiciona(*CamposClassificacaoCarcaca, "id_destino_mercado", "in_id_destino_mercado", tpNumeric);
  Adiciona(*CamposClassificacaoCarcaca, "st_genero_animal", "in_st_genero_animal", tpString);
  Adiciona(*CamposClassificacaoCarcaca, "st_forn_cpf_cnpj", "in_st_forn_cpf_cnpj", tpString);
  Adiciona(*CamposClassificacaoCarcaca, "id_escala_abate", "in_nr_escala_abate", tpInteger);
  Adiciona(*CamposClassificacaoCarcaca, "id_empresa_abate", "in_id_empresa_abate", tpString);
  Adiciona(*CamposClassificacaoCarcaca, "st_forn_ie", "in_st_forn_ie", tpString);
  Adiciona(*CamposClassificacaoCarcaca, "id_status_integracao", "in_id_status_integracao", tpInteger);
  Adiciona(*CamposClassificacaoCarcaca, "nr_banda", "in_nr_banda", tpInteger);
  Adiciona(*CamposClassificacaoCarcaca, "id_maturidade", "in_id_maturidade", tpInteger);
  Adiciona(*CamposClassificacaoCarcaca, "nr_lote_abate", "in_nr_lote_abate", tpString);
  Adiciona(*CamposClassificacaoCarcaca, "id_raca", "in_id_raca", tpInteger);
  Adiciona(*CamposClassificacaoCarcaca, "nr_sequencial", "in_nr_sequencial", tpInteger);
  Adiciona(*CamposClassificacaoCarcaca, "nr_sequencial_final", "in_nr_sequencial_final", tpInteger);
  Adiciona(*CamposClassificacaoCarcaca, "st_sisbov", "in_st_sisbov", tpString);
  Adiciona(*CamposClassificacaoCarcaca, "st_chip", "in_st_chip", tpString);
  Adiciona(*CamposClassificacaoCarcaca, "peso", "in_peso", tpNumeric);
  Adiciona(*CamposClassificacaoCarcaca, "in_dif", "in_dif", tpString);
  Adiciona(*CamposClassificacaoCarcaca, "cod_barra_ind", "in_cod_barra_ind", tpString);

  // Here SEQUENCIA is an integer named in_nr_sequencial, whereas CamposLoteAbate maps the same
  // column to nr_escala_abate as text; a mapping must not be copied between tables by column name
  // alone.
  CamposCarcacaPesoLote = new TListaDeDadosParaJSON;
  Adiciona(*CamposCarcacaPesoLote, "DATA_ABATE", "in_dt_abate", tpDate);
  Adiciona(*CamposCarcacaPesoLote, "SEQUENCIA", "in_nr_sequencial", tpInteger);
  Adiciona(*CamposCarcacaPesoLote, "CARCACA", "in_nr_banda", tpInteger);
  Adiciona(*CamposCarcacaPesoLote, "PESO", "in_peso", tpNumeric);
  Adiciona(*CamposCarcacaPesoLote, "ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString);

  // The same mappings as CamposCarcacaPesoLote without the lot.
  CamposCarcacaPeso = new TListaDeDadosParaJSON;
  Adiciona(*CamposCarcacaPeso, "DATA_ABATE", "in_dt_abate", tpDate);
  Adiciona(*CamposCarcacaPeso, "SEQUENCIA", "in_nr_sequencial", tpInteger);
  Adiciona(*CamposCarcacaPeso, "CARCACA", "in_nr_banda", tpInteger);
  Adiciona(*CamposCarcacaPeso, "PESO", "in_peso", tpNumeric);

  // The same mappings as CamposCarcacaPesoLote without the weight.
  CamposCarcacaLote = new TListaDeDadosParaJSON;
  Adiciona(*CamposCarcacaLote, "DATA_ABATE", "in_dt_abate", tpDate);
  Adiciona(*CamposCarcacaLote, "SEQUENCIA", "in_nr_sequencial", tpInteger);
  Adiciona(*CamposCarcacaLote, "CARCACA", "in_nr_banda", tpInteger);
  Adiciona(*CamposCarcacaLote, "ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString);

  // Seven of these eight columns also appear in CamposClassificacaoCarcaca, but the service names
  // start with v_ instead of in_: data_abate is v_dt_abate here and in_dt_abate there.
  CamposLoteFornecedor = new TListaDeDadosParaJSON;
  Adiciona(*CamposLoteFornecedor, "data_abate", "v_dt_abate", tpDate);
  Adiciona(*CamposLoteFornecedor, "st_forn_cpf_cnpj", "v_forn_cpf_cnpj", tpString);
  Adiciona(*CamposLoteFornecedor, "st_forn_ie", "v_forn_ie", tpString);
  Adiciona(*CamposLoteFornecedor, "forn_nfs", "v_forn_nfes", tpString);
  Adiciona(*CamposLoteFornecedor, "nr_lote_abate", "v_nr_lote_abate", tpString);
  Adiciona(*CamposLoteFornecedor, "nr_sequencial", "v_nr_sequencial", tpInteger);
  Adiciona(*CamposLoteFornecedor, "nr_sequencial_final", "v_nr_sequencial_final", tpInteger);
  Adiciona(*CamposLoteFornecedor, "id_escala_abate", "v_nr_escala_abate", tpInteger);

  // The date column is dt_abate here, not DATA_ABATE, and the side is in_nr_lado rather than
  // in_nr_banda.
  CamposLadoCarcaca = new TListaDeDadosParaJSON;
  Adiciona(*CamposLadoCarcaca, "dt_abate", "in_dt_abate", tpDate);
  Adiciona(*CamposLadoCarcaca, "nr_sequencial", "in_nr_sequencial", tpInteger);
  Adiciona(*CamposLadoCarcaca, "nr_lote_abate", "in_nr_lote_abate", tpString);
  Adiciona(*CamposLadoCarcaca, "nr_lado", "in_nr_lado", tpInteger);
}

// Null tables are skipped, so this may run before the initialisation or twice in a row.
void FinalizaDeDadosParaJSON() {
  Libera(CamposLoteAbate);
  Libera(CamposNotaFiscalProdutor);
  Libera(CamposClassificacaoCarcaca);
  Libera(CamposCarcacaPesoLote);
  Libera(CamposCarcacaPeso);
  Libera(CamposCarcacaLote);
  Libera(CamposLoteFornecedor);
  Libera(CamposLadoCarcaca);
}
