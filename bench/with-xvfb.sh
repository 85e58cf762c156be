#!/usr/bin/env bash
# Runs a command in a private Xvfb on the xcb platform.
set -euo pipefail
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill $server' EXIT
read -r display <&3
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@" 2>/dev/null
