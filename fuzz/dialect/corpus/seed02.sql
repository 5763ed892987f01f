%SELECT T.*  FROM (
select l.id_linha_producao codigo, l.descricao nome, l.ativa ativo from kalmo_pcp.linha_producao l
) T 
/* Clausula WHERE */
WHERE Upper("NOME") LIKE 'AB%' 
/* Clausula ORDER BY */
 AND ATIVO = 1 