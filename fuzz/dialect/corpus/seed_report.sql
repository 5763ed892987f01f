Aselect t.*
  from (
select trim(user) usuario,
       t.id_linha_producao,
       lp.descricao descricao_linha,
       p.codigo_produto,
       p.descricao descricao_produto,
       pd.id_registro_abate,
       ra.data_abate,
       substr(pd.etiqueta_rastreabilidade,15,1) lado,
       nvl((select ha.valor_ph
              from kalmo_pec.historico_abertura_camara_item ha
             where ha.id_registro_abate = pd.id_registro_abate
               and ha.banda = substr(pd.etiqueta_rastreabilidade,15,1)), 0) ph,
       ra.sequencia_abate,
       gta.numero_gta,
       dia.numero_dia,
       e.nome pecuarista,
       pr.descricao propriedade,
       cid.descricao municipio,
       cid.uf,
       pd.peso,
       t.id_tabela_pcp ordem_producao,
       decode(nvl(:linha_producao,0), 0, '<Todas>', :linha_producao || ' - ' || (select l.descricao from kalmo_pcp.linha_producao l where l.id_linha_producao = :linha_producao)) p_linha_producao,
       decode(nvl(:ordem_producao,0), 0, '<Todas>', :ordem_producao) p_ordem_producao,
       decode(:data_producao_inicial, null, null, (to_char(:data_producao_inicial,'dd/mm/yyyy') || ' à ' || to_char(:data_producao_final,'dd/mm/yyyy'))) p_periodo_producao,
       decode(:data_abate, null, null, to_char(:data_abate,'dd/mm/yyyy')) p_data_abate,
       decode(nvl(:numero_caixa,0), 0, null, :numero_caixa) p_numero_caixa
  from kalmo_pcp.tabela_pcp t,
       kalmo_pcp.ordem_producao op,
       kalmo_pec.pesagem_desossa pd,
       kalmo_ven.produto p,
       kalmo_fis.empresa em,
       kalmo_pcp.linha_producao lp,
       kalmo_pcp.lote_entrada lo,
       kalmo_pec.registro_abate ra,
       kalmo_pec.dia dia,
       kalmo_pec.gta gta,
       kalmo_pec.nota_fiscal_produtor nfp,
       kalmo_ven.entidade e,
       kalmo_pec.propriedade_rural pr,
       kalmo_fin.cep c,
       kalmo_fin.cidade cid
 where t.id_tabela_pcp = op.id_tabela_pcp
   and t.codigo_empresa = em.codigo_empresa
   and op.id_ordem_producao = pd.id_ordem_producao
   and t.id_linha_producao = lp.id_linha_producao
   and pd.sequencial_produto = p.sequencial_produto
   and lo.id_lote_entrada = pd.id_lote_entrada
   and pd.id_registro_abate = ra.id_registro_abate
   and ra.id_dia = dia.id_dia
   and dia.id_gta = gta.id_gta
   and gta.id_nota_fiscal_produtor = nfp.id_nota_fiscal_produtor
   and nfp.id_entidade = e.id_entidade
   and nfp.id_propriedade_rural = pr.id_propriedade_rural
   and pr.cep = c.cep
   and c.codigo_cidade = cid.id_cidade
   and t.id_linha_producao = decode(nvl(:linha_producao,0), 0, t.id_linha_producao, :linha_producao)
   and t.id_tabela_pcp = decode(nvl(:ordem_producao,0), 0, t.id_tabela_pcp, :ordem_producao)
   and trunc(op.data) between nvl(:data_producao_inicial, trunc(op.data)) and nvl(:data_producao_final, trunc(op.data))
   and lo.numero_caixa = decode(nvl(:numero_caixa,0), 0, lo.numero_caixa, :numero_caixa)
   and ra.data_abate = decode(:data_abate, null, ra.data_abate, :data_abate)
union all
select trim(user) usuario,
       t.id_linha_producao,
       lp.descricao descricao_linha,
       p.codigo_produto,
       p.descricao descricao_produto,
       pd.id_registro_abate,
       ra.data_abate,
       substr(pd.etiqueta_rastreabilidade,15,1) lado,
       nvl((select ha.valor_ph
              from kalmo_pec.historico_abertura_camara_item ha
             where ha.id_registro_abate = pd.id_registro_abate
               and ha.banda = substr(pd.etiqueta_rastreabilidade,15,1)), 0) ph,
       ra.sequencia_abate,
       null numero_gta,
       '' numero_dia,
       e.nome pecuarista,
       pr.descricao propriedade,
       cid.descricao municipio,
       cid.uf,
       pd.peso,
       t.id_tabela_pcp ordem_producao,
       decode(nvl(:linha_producao,0), 0, '<Todas>', :linha_producao || ' - ' || (select l.descricao from kalmo_pcp.linha_producao l where l.id_linha_producao = :linha_producao)) p_linha_producao,
       decode(nvl(:ordem_producao,0), 0, '<Todas>', :ordem_producao) p_ordem_producao,
       decode(:data_producao_inicial, null, null, (to_char(:data_producao_inicial,'dd/mm/yyyy') || ' à ' || to_char(:data_producao_final,'dd/mm/yyyy'))) p_periodo_producao,
       decode(:data_abate, null, null, to_char(:data_abate,'dd/mm/yyyy')) p_data_abate,
       decode(nvl(:numero_caixa,0), 0, null, :numero_caixa) p_numero_caixa
  from kalmo_pcp.tabela_pcp t,
       kalmo_pcp.ordem_producao op,
       kalmo_pec.pesagem_desossa pd,
       kalmo_ven.produto p,
       kalmo_fis.empresa em,
       kalmo_pcp.linha_producao lp,
       kalmo_pcp.lote_entrada lo,
       kalmo_pec.registro_abate ra,
       kalmo_pec.lote_abate la,
       kalmo_pec.ordem_compra_gado oc,
       kalmo_ven.entidade e,
       kalmo_pec.propriedade_rural pr,
       kalmo_fin.cep c,
       kalmo_fin.cidade cid
 where t.id_tabela_pcp = op.id_tabela_pcp
   and t.codigo_empresa = em.codigo_empresa
   and op.id_ordem_producao = pd.id_ordem_producao
   and t.id_linha_producao = lp.id_linha_producao
   and pd.sequencial_produto = p.sequencial_produto
   and lo.id_lote_entrada = pd.id_lote_entrada
   and pd.id_registro_abate = ra.id_registro_abate
   and ra.id_lote_abate = la.id_lote_abate
   and la.id_ordem_compra_gado = oc.id_ordem_compra_gado
   and oc.id_entidade_proprietario = e.id_entidade
   and oc.id_propriedade_rural = pr.id_propriedade_rural
   and pr.cep = c.cep
   and c.codigo_cidade = cid.id_cidade
   and not exists (select 1
                     from kalmo_pec.dia d,
                          kalmo_pec.gta g,
                          kalmo_pec.recebimento_gado r
                    where d.id_gta = g.id_gta
                      and g.id_recebimento_gado = r.id_recebimento_gado
                      and r.id_ordem_compra_gado = la.id_ordem_compra_gado)
   and t.id_linha_producao = decode(nvl(:linha_producao,0), 0, t.id_linha_producao, :linha_producao)
   and t.id_tabela_pcp = decode(nvl(:ordem_producao,0), 0, t.id_tabela_pcp, :ordem_producao)
   and trunc(op.data) between nvl(:data_producao_inicial, trunc(op.data)) and nvl(:data_producao_final, trunc(op.data))
   and lo.numero_caixa = decode(nvl(:numero_caixa,0), 0, lo.numero_caixa, :numero_caixa)
   and ra.data_abate = decode(:data_abate, null, ra.data_abate, :data_abate)
union all
select trim(user) usuario,
       t.id_linha_producao,
       lp.descricao descricao_linha,
       p.codigo_produto,
       p.descricao descricao_produto,
       pd.id_registro_abate,
       rir.data_abate,
       substr(pd.etiqueta_rastreabilidade,15,1) lado,
       rir.valor_ph ph,
       rir.sequencia_abate,
       null numero_gta,
       rir.dia numero_dia,
       '' pecuarista,
       '' propriedade,
       '' municipio,
       '' uf,
       pd.peso,
       t.id_tabela_pcp ordem_producao,
       decode(nvl(:linha_producao,0), 0, '<Todas>', :linha_producao || ' - ' || (select l.descricao from kalmo_pcp.linha_producao l where l.id_linha_producao = :linha_producao)) p_linha_producao,
       decode(nvl(:ordem_producao,0), 0, '<Todas>', :ordem_producao) p_ordem_producao,
       decode(:data_producao_inicial, null, null, (to_char(:data_producao_inicial,'dd/mm/yyyy') || ' à ' || to_char(:data_producao_final,'dd/mm/yyyy'))) p_periodo_producao,
       decode(:data_abate, null, null, to_char(:data_abate,'dd/mm/yyyy')) p_data_abate,
       decode(nvl(:numero_caixa,0), 0, null, :numero_caixa) p_numero_caixa
  from kalmo_pcp.tabela_pcp t,
       kalmo_pcp.ordem_producao op,
       kalmo_pec.pesagem_desossa pd,
       kalmo_ven.produto p,
       kalmo_fis.empresa em,
       kalmo_pcp.linha_producao lp,
       kalmo_pcp.lote_entrada lo,
       kalmo_ven.item_recepcao_produto ir,
       kalmo_pcp.recepcao_item_rastreado rir
 where t.id_tabela_pcp = op.id_tabela_pcp
   and t.codigo_empresa = em.codigo_empresa
   and op.id_ordem_producao = pd.id_ordem_producao
   and t.id_linha_producao = lp.id_linha_producao
   and pd.sequencial_produto = p.sequencial_produto
   and lo.id_lote_entrada = pd.id_lote_entrada
   and pd.id_registro_abate is null
   and lo.id_item_recepcao_produto = ir.id_item_recepcao_produto
   and ir.id_recepcao_item_rastreado = rir.id_recepcao_item_rastreado
   and t.id_linha_producao = decode(nvl(:linha_producao,0), 0, t.id_linha_producao, :linha_producao)
   and t.id_tabela_pcp = decode(nvl(:ordem_producao,0), 0, t.id_tabela_pcp, :ordem_producao)
   and trunc(op.data) between nvl(:data_producao_inicial, trunc(op.data)) and nvl(:data_producao_final, trunc(op.data))
   and lo.numero_caixa = decode(nvl(:numero_caixa,0), 0, lo.numero_caixa, :numero_caixa)
   and rir.data_abate = decode(:data_abate, null, rir.data_abate, :data_abate)
       ) t
 order by t.sequencia_abate