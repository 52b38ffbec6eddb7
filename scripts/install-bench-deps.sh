#!/usr/bin/env bash
# Installs what the benchmarks in bench/ need besides the build: the peer
# programs and libraries they time against (libvips' command-line tools,
# libjpeg-turbo's cjpeg and djpeg, OpenCV for the in-process rotation peer).
# Not needed to build or test the program.
set -euo pipefail
cd "$(dirname "$0")"
exec ./install-deps.sh libvips-tools libjpeg-turbo-progs libopencv-dev "$@"
