#!/usr/bin/env bash
# Checks the directions includes may go: engine/ knows nothing of game/ or backend/, the backend knows
# nothing of game/ or engine/, and game/data never includes game/ui. Prints each offending line.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
status=0
forbid() {  # folder, includes it must not make (an extended regex of path prefixes)
  if grep -rnE "#include [\"<]($2)/" "$root/$1" --include='*.h' --include='*.cpp' --include='*.inl'; then
    echo "check-includes: $1 must not include $2" >&2
    status=1
  fi
}
forbid engine 'game|backend'
forbid backend 'game|engine'
forbid game/data 'game/ui'
exit $status
