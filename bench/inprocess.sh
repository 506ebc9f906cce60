#!/bin/sh
# The in-process figures of bench_inprocess, one line each. Usage: bench/inprocess.sh <binary>
QT_QPA_PLATFORM=offscreen "$1" -maxwarnings 0 2>&1 | awk '
    /^RESULT : /   { sub(/^RESULT : Bench::/, ""); name = $0; next }
    name != ""     { sub(/^ +/, ""); sub(/ per iteration.*/, ""); printf "%-28s %s\n", name, $0; name = ""; next }
    /^QINFO  : /   { sub(/^QINFO  : Bench::[^ (]*(\([^)]*\))? /, ""); print }
    /^FAIL!/       { print; failed = 1 }
    END            { exit failed }'
