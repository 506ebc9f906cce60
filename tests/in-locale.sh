#!/bin/sh
# Runs a command in the locale $1, taken from the private folder $2 if make-locale.sh had to
# make it there. Only then is LOCPATH set, so a run in the system's C.UTF-8 takes nothing from
# the test setup.
name=$1
private=$2
shift 2
if [ -f "$private/$name/LC_CTYPE" ]; then
    export LOCPATH="$private"
else
    unset LOCPATH
fi
LC_ALL=$name TSUZURIPO_LOCALE=$name exec "$@"
