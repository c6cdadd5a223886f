#!/bin/sh
# The demo's installer: says what it would install instead of installing it. Ondara hands it the
# package path as its one argument; the lines go to QN_DEMO_INSTALLER_LOG, which the demo shows.
log="${QN_DEMO_INSTALLER_LOG:?}"
{
    echo "== The installer would now install $1"
    dpkg-deb --show --showformat='   ${Package} ${Version}: ${Description}\n' "$1" 2>/dev/null |
        head -n 1
} >>"$log"
