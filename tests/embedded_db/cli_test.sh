#!/usr/bin/env bash
# rastreio demo-db and rastreio sql as a user runs them: settings made and
# kept private, no password printed, results as tab-separated text, changes
# committed, errors on standard error with a non-zero exit.
set -uo pipefail
rastreio="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
unset RASTREIO_USER RASTREIO_PASSWORD RASTREIO_ROLE_PASSWORD
failures=0
check() {  # name, expected, actual
  if [ "$2" != "$3" ]; then
    echo "FAIL $1"; echo "  expected: $(printf '%q' "$2")"; echo "  actual:   $(printf '%q' "$3")"
    failures=$((failures + 1))
  fi
}

out="$("$rastreio" demo-db --out "$work/demo.db" --weighings 2000 --seed 5)" || { echo "FAIL demo-db"; exit 1; }
settings="$XDG_CONFIG_HOME/rastreio/settings.conf"
check "settings file private" "600" "$(stat -c %a "$settings")"
password="$(sed -n 's/^RASTREIO_PASSWORD=//p' "$settings")"
role="$(sed -n 's/^RASTREIO_ROLE_PASSWORD=//p' "$settings")"
check "passwords made" "16 29" "${#password} ${#role}"
case "$out" in *"$password"*|*"$role"*) echo "FAIL demo-db printed a password"; failures=$((failures + 1)) ;; esac
case "$out" in *"$settings"*) ;; *) echo "FAIL demo-db does not name the settings file"; failures=$((failures + 1)) ;; esac

sql() { "$rastreio" sql --server "$work/demo.db" --company 1 "$@"; }
check "count" "$(printf 'N\n2000')" "$(sql -e "select count(*) n from kalmo_pec.pesagem_desossa")"
check "formats" "$(printf 'A\tB\tC\tD\tE\n7\t1234.5\t05/03/2024 00:00:00\t\t1')" \
  "$(sql -e "select 7 a, 1234.5 b, DATE '2024-03-05' c, null d, KALMO.PKG_KALMO.GET_EMPRESA e from dual")"
check "server numbers" "$(printf 'A\tB\tC\tD\n.3\t9223372036854775808\t-.25\t1.01')" \
  "$(sql -e "select 0.1 + 0.2 a, 9223372036854775807 + 1 b, -1 / 4 c, round(1.005, 2) d from dual")"
check "stdin with /" "$(printf 'X\n1\nY\n2')" "$(printf 'select 1 x\n  from dual\n/\nselect 2 y from dual\n/\n' | sql)"
sql -e "update kalmo_ven.produto set descricao = 'Teste' where sequencial_produto = 1" || failures=$((failures + 1))
check "committed" "$(printf 'DESCRICAO\nTeste')" "$(sql -e "select descricao from kalmo_ven.produto where sequencial_produto = 1")"

err="$(sql -e "select nada from dual" 2>&1 >/dev/null)"; status=$?
check "bad statement exit" "1" "$status"
check "bad statement message" 'rastreio sql: ORA-00904: "NADA": invalid identifier' "$err"
err="$(sql -e "select :x from dual" 2>&1 >/dev/null)"
check "unbound parameter" "rastreio sql: ORA-01008: not all variables bound (:x)" "$err"
"$rastreio" sql --server "$work/missing.db" -e "select 1 from dual" 2>/dev/null
check "missing file exit" "1" "$?"
check "missing file not created" "no" "$([ -e "$work/missing.db" ] && echo yes || echo no)"
RASTREIO_ROLE_PASSWORD=WRONG "$rastreio" sql --server "$work/demo.db" -e "select 1 from dual" 2>/dev/null
check "wrong role password exit" "1" "$?"
"$rastreio" sql --server "$work/demo.db" --password x -e "select 1 from dual" 2>/dev/null
check "no password option" "2" "$?"

if [ "$failures" -ne 0 ]; then echo "$failures failed"; exit 1; fi
echo "cli: all checks passed"
