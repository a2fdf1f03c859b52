#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on the current X display under openbox, once openbox
# manages windows, and ends openbox afterwards. For xvfb-run:
#   xvfb-run -a sh under_window_manager.sh COMMAND [ARGUMENT...]
ready=$(mktemp -u "${TMPDIR:-/tmp}/qob-openbox-ready.XXXXXX")
openbox --sm-disable --startup "touch $ready" 2>/dev/null &
manager=$!
waited=0
until [ -e "$ready" ]; do
  waited=$((waited + 1))
  if [ "$waited" -gt 200 ]; then
    echo "openbox did not start" >&2
    kill "$manager"
    exit 1
  fi
  sleep 0.05
done
rm -f "$ready"
QT_QPA_PLATFORM=xcb "$@"
status=$?
kill "$manager"
wait "$manager" 2>/dev/null
exit "$status"
