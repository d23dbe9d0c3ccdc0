#!/usr/bin/env bash
# The real program ends promptly on SIGTERM and SIGINT in every state: idle, connected to the
# embedded demo database, with a failure box up after a refused connect, and posting through
# the server (held up by another caller), when its run is recorded as interrupted and nothing is
# posted. Never a crash: the status is 0 or 128 + the signal.
#   termination_signal_test.sh PROGRAM REPO SERVER_PORT
set -euo pipefail
source "$2/tests/support/program_session.sh"
session_begin "$1" "$2"
# Job control: a program started in the background keeps SIGINT instead of ignoring it.
set -m
# The server's own copy of the demo company, so that it never holds the embedded one.
mkdir -p "$work/srv/datos/01"
cp "$work/datos/01/talvora.fdb" "$work/srv/datos/01/"
server_entry="127.0.0.1/$3:$work/srv"
todays_cash="FROM FACTURA WHERE FACT_PREFIJO = 'CAJ1' AND FACT_FORMA_PAGO = 'CO' AND
  FACT_FECHA = CURRENT_DATE"

passed=0
failed=0
for signal in TERM INT; do
  for state in idle connected failure-box posting; do
    if [[ $state == posting ]]; then
      printf '%s\r\n' "$server_entry" >"$work/SERVIDORES.cfg"
    else
      printf '%s\r\n' "$work" >"$work/SERVIDORES.cfg"
    fi
    program_start
    case $state in
      connected)
        program_connect 01
        wait_engine_loaded
        ;;
      failure-box)
        program_connect 99  # no such company folder: the connect is refused
        wait_engine_loaded
        wait_box "Contabiliza ventas contado Prefijo"
        ;;
      posting)
        program_connect 01 masterkey
        program_type_prefix CAJ1
        printf 'UPDATE FACTURA SET FACT_CLIENTE = FACT_CLIENTE WHERE FACT_ID = (SELECT MAX(FACT_ID)
          %s);\nSHELL sleep 4;\nROLLBACK;\n' "$todays_cash" |
          isql-fb -q -user SYSDBA -password masterkey "$server_entry/datos/01/talvora.fdb" &
        holder=$!
        sleep 1
        xdotool key F2
        sleep 1
        ;;
    esac
    kill -s "$signal" "$program_pid"
    wait_exit 2000
    number=$(kill -l "$signal")
    if [[ $state == posting ]]; then
      wait "$holder"
      db_location="$server_entry/datos/01/talvora.fdb"
      posted=$(sql_value "SELECT COUNT(*) $todays_cash AND FACT_CONTABILIZADA = 1")
      unset db_location
      recorded=$(tail -1 "$work/CONTABILIZACIONES.jsonl" 2>/dev/null || true)
      # Interrupted: its own status, nothing posted, the run recorded.
      [[ $exit_status == $((128 + number)) && $posted == 0 &&
        $recorded == *'"error":"interrumpido por la señal SIG'$signal'"'* &&
        $recorded == *'"resultado":"error"'* ]] || exit_status="$exit_status, $posted posted, $recorded"
    fi
    if [[ "$exit_status" == 0 || "$exit_status" == $((128 + number)) ]]; then
      echo "ok: SIG$signal $state: status $exit_status after $exit_ms ms"
      passed=$((passed + 1))
    else
      echo "FAIL: SIG$signal $state: status ${exit_status:-still running} after $exit_ms ms"
      failed=$((failed + 1))
      [[ -n "$program_pid" ]] && kill -9 "$program_pid" && program_pid=""
    fi
  done
done
echo "$passed passed, $failed failed"
((failed == 0))
