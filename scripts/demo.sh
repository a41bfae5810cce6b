#!/usr/bin/env bash
# scripts/demo.sh [seconds]: installs any missing Debian package, builds the demo and runs it: a
# login to the embedded simulated server, the account's live tables, prices as they move, a
# position opened and closed, and the logout.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh normal velqor_demo
exec build/normal/bin/velqor_demo "$@"
