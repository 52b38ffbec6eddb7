#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds a release build and starts the
# program (which says in one line when there is no desktop to show it on).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSAMORIN_TESTS=OFF
cmake --build build/release
exec build/release/bin/Tessamorin "$@"
