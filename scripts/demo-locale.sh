#!/usr/bin/env bash
# Runs COMMAND under LC_ALL=LOCALE (a locale such as es_CO.UTF-8), making the C library know
# LOCALE first: a fresh Debian has only C and C.UTF-8, and a program started under an unknown
# LC_ALL formats as C while its window follows the name. When the locale is missing, installs
# Debian's locale data, enables the locale in /etc/locale.gen and generates it (needs root or
# sudo); when present, does nothing. Without COMMAND it only makes the locale known.
#   scripts/demo-locale.sh LOCALE [COMMAND [ARGUMENT...]]
set -euo pipefail
locale=${1:?usage: demo-locale.sh LOCALE [COMMAND [ARGUMENT...]]}
shift

known() { [[ -z "$(LC_ALL=$locale locale 2>&1 >/dev/null)" ]]; }
# COMMAND starts afresh: a process that looked for a locale before it was generated (this shell,
# under LANG=C.UTF-8) keeps not finding it, and a shell that set LC_ALL to it would warn.
run() { if (($# > 0)); then exec env LC_ALL="$locale" "$@"; fi; exit 0; }
known && run "$@"

if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Se necesita root (o sudo) para generar $locale" >&2; exit 1; }
  sudo "$0" "$locale"
  run "$@"
fi
"$(dirname "$0")/deps.sh" locales

# Debian lists every locale it can generate in /etc/locale.gen, commented out until enabled.
# The file is rewritten in place, keeping its owner and mode.
list=/etc/locale.gen
if ! enabled=$(awk -v wanted="$locale" '
    { entry = $0; sub(/^# */, "", entry); split(entry, field, " ") }
    field[1] == wanted && field[2] != "" { print entry; found = 1; next }
    { print }
    END { exit !found }' "$list"); then
  echo "Configuración regional desconocida: $locale (no figura en $list)" >&2
  exit 1
fi
printf '%s\n' "$enabled" >"$list"
locale-gen --keep-existing >/dev/null
known || { echo "No se pudo generar la configuración regional $locale" >&2; exit 1; }
echo "Configuración regional generada: $locale"
run "$@"
