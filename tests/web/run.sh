#!/usr/bin/env bash
# The browser tests, for ./dev's browser stage: installs playwright-core from the lockfile
# when it is missing or the lockfile changed, then runs the tests on the page in build/web
# (or the folder given with --page). Extra arguments go to run.mjs; with --bench first, the
# budgets are measured instead (bench.mjs).
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ ! -f $HERE/node_modules/.package-lock.json ||
      $HERE/package-lock.json -nt $HERE/node_modules/.package-lock.json ]]; then
  (cd "$HERE" && npm ci --no-audit --no-fund --loglevel=error)
fi
if [[ ${1:-} == --bench ]]; then
  shift
  exec node "$HERE/bench.mjs" "$@"
fi
exec node "$HERE/run.mjs" "$@"
