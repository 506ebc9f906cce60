#!/bin/sh
# Runs a command with a runtime directory of its own, removed afterwards. The accessibility bus
# launcher puts its socket there (else in ~/.cache), so two readers running at once would
# otherwise share one accessibility bus.
dir=$(mktemp -d) || exit 1
XDG_RUNTIME_DIR=$dir "$@"
status=$?
rm -rf "$dir"
exit $status
