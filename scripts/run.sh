#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game (embedded backend unless --backend is given).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
dir="$("$root/scripts/build.sh" release | tail -n 1)"
exec "$dir/apps/lumivale/lumivale" "$@"
