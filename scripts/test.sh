#!/usr/bin/env bash
# Sets up, builds and runs every test: the plain build (unit and end-to-end tests), then the
# unit tests again under AddressSanitizer + UBSan and with the collector in stress mode.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc 2>/dev/null || echo 2)
export ALSOFT_DRIVERS=null
for flavour in plain asan stress; do
  echo "=== $flavour build ==="
  dir=$("$root/scripts/build.sh" "$flavour")
  label=()
  [ "$flavour" = plain ] || label=(-LE e2e)
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "${label[@]}")
done
"$root/scripts/fuzz.sh"
echo "All tests passed."
