#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main program klov3.
#   ./run.sh [klov3 arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
exec "$root/build/bin/klov3" "$@"
