#!/bin/sh
# Runs a test program under umockdev-wrapper. umockdev's preload library then comes before the
# sanitizer runtime in the library list, which the sanitizer accepts once told so.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
export ASAN_OPTIONS
exec umockdev-wrapper "$@"
