#!/usr/bin/env bash
# The company helper: a company database from the scripts, with or without the demo sales; the
# server list when absent; an existing database never replaced unasked; bad company codes
# refused; as root, a group whose members can write the database and the logs, read it with
# Firebird's own tools afterwards, and post one after the other with the command.
#   crear_empresa_test.sh REPO COMMAND
set -uo pipefail
helper="$1/packaging/contabiliza-contado-crear-empresa"
command=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {  # check WHAT ACTUAL EXPECTED
  if [[ "$2" == "$3" ]]; then passed=$((passed + 1)); else
    echo "FAIL: $1: got '$2', expected '$3'"; failed=$((failed + 1)); fi
}
query() {  # query DATABASE SQL [COMMAND...]: the value isql-fb prints, run through COMMAND
  local db=$1 sql=$2
  shift 2
  printf 'SET HEADING OFF;\n%s;\n' "$sql" | "$@" isql-fb -q -user SYSDBA "$db" 2>&1 | tr -d ' \n'
}
# The test's own queries keep their engine's locks apart from the machine's shared lock folder.
value() { query "$1" "$2" env FIREBIRD_LOCK="$work/lock"; }

"$helper" "$work/vacia" 01 >/dev/null
db="$work/vacia/datos/01/talvora.fdb"
check "empty company: rates" "$(value "$db" "SELECT COUNT(*) FROM TARIFA_IVA")" 3
check "empty company: no sales" "$(value "$db" "SELECT COUNT(*) FROM FACTURA")" 0
check "empty company: the procedure" "$(value "$db" "SELECT COUNT(*) FROM RDB\$PROCEDURES WHERE
  RDB\$PROCEDURE_NAME = 'CONTADO_QUELMO_PREF'")" 1
check "server list" "$(od -An -c "$work/vacia/SERVIDORES.cfg" | tr -d ' \n')" "$work/vacia\r\n"

"$helper" "$work/vacia" 01 >/dev/null 2>&1
check "an existing database is kept: status" "$?" 1
check "an existing database is kept: its contents" "$(value "$db" "SELECT COUNT(*) FROM TARIFA_IVA")" 3
"$helper" --demo --reemplazar "$work/vacia" 01 >/dev/null
check "replaced on request by the demo company, its sales up to today" \
  "$(value "$db" "SELECT MAX(FACT_FECHA) FROM FACTURA")" "$(date +%Y-%m-%d)"

for code in "" "../x" "a b" "01;"; do
  "$helper" "$work/malo" "$code" >/dev/null 2>&1
  check "company code '$code' refused" "$?" 2
done
check "nothing made for refused codes" "$(ls "$work/malo/datos" 2>/dev/null | wc -l)" 0

if [[ $(id -u) -eq 0 ]]; then
  group=contabiliza-prueba-$$
  user=contab-prueba-$$
  other=contab-otro-$$
  # Each with a primary group of their own, as adduser makes them.
  useradd -M -U -s /usr/sbin/nologin "$user"
  useradd -M -U -s /usr/sbin/nologin "$other"
  trap 'userdel "$user"; userdel "$other"; groupdel "$group" 2>/dev/null; rm -rf "$work"' EXIT
  chmod 755 "$work"
  # Firebird's shared lock folder as /tmp/firebird is on a machine where it does not exist yet (the
  # machine's own stays untouched): root's engine would make it firebird-only, so the helper must
  # leave it alone for the members' tools to make it.
  mkdir -m 1777 "$work/tmp"
  export FIREBIRD_LOCK="$work/tmp/firebird"
  "$helper" --grupo "$group" "$work/grupo" 01 >/dev/null
  usermod -a -G "$group" "$user"
  usermod -a -G "$group" "$other"
  gdb="$work/grupo/datos/01/talvora.fdb"
  check "a member writes the database" \
    "$(su -s /bin/sh "$user" -c "test -w '$gdb' && test -w '$work/grupo/ERRORES.TXT' && echo yes")" yes
  check "a new file in the company folder goes to the group" \
    "$(su -s /bin/sh "$user" -c "touch '$work/grupo/datos/01/x' && stat -c %G '$work/grupo/datos/01/x'")" \
    "$group"
  check "others cannot read the database" "$(stat -c %a "$gdb")" 660
  check "Firebird's shared lock folder is not made by the helper" \
    "$(if [[ -e $FIREBIRD_LOCK ]]; then ls -ld "$FIREBIRD_LOCK"; else echo absent; fi)" absent
  # The README's query: each member's isql-fb with a lock folder of their own. In the shared one
  # the first member's engine would leave files only their own group can open.
  for member in "$user" "$other"; do
    install -d -m 700 -o "$member" "$work/lock-$member"
    check "member $member reads the journal with isql-fb afterwards" \
      "$(query "$gdb" "SELECT COUNT(*) FROM ASIENTO" setpriv --reuid="$member" --regid="$member" \
        --init-groups env FIREBIRD_LOCK="$work/lock-$member")" 0
  done
  check "root reads the journal with isql-fb afterwards" "$(query "$gdb" "SELECT COUNT(*) FROM ASIENTO")" 0

  # Two members, each with Debian's default umask, post one after the other: both postings are
  # recorded, in the record the helper made and in one the first poster's command creates.
  other=contab-otro-$$
  useradd -M -N -s /usr/sbin/nologin "$other"
  usermod -a -G "$group" "$other"
  trap 'userdel "$user"; userdel "$other"; groupdel "$group" 2>/dev/null; rm -rf "$work"' EXIT
  "$helper" --demo --reemplazar --grupo "$group" "$work/grupo" 01 >/dev/null
  mkdir -p "$work/xdg/KVN"
  printf '[General]\nDirectorio=%s\n' "$work/grupo" >"$work/xdg/KVN/TalvoraSuite.conf"
  record="$work/grupo/CONTABILIZACIONES.jsonl"
  post() {  # post USER PREFIX: the member's command, its exit status
    setpriv --reuid="$1" --regid="$group" --init-groups env XDG_CONFIG_DIRS="$work/xdg" \
      FIREBIRD_LOCK="$work/tmp/lock-$1" CONTABILIZA_CLAVE=x sh -c 'umask 022; exec "$0" "$@" >/dev/null' "$command" --compania 01 \
      --usuario SYSDBA --prefijo "$2" --desde 2026-10-01 --hasta 2026-10-31
    echo $?
  }
  check "the helper's record is the group's" "$(stat -c '%a %G' "$record")" "664 $group"
  check "the first member posts" "$(post "$user" CAJ1)" 0
  check "the second member posts" "$(post "$other" CAJ2)" 0
  check "both postings recorded" "$(grep -c '"resultado":"contabilizado"' "$record")" 2
  rm "$record"
  check "the first member posts into a new record" "$(post "$user" DOM)" 0
  check "the new record is the group's" "$(stat -c '%a %G' "$record")" "664 $group"
  check "the second member posts after" "$(post "$other" CAJ1)" 1
  check "both runs recorded" "$(wc -l <"$record")" 2
fi

echo "$passed passed, $failed failed"
((failed == 0))
