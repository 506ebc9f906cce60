#!/bin/sh
# Makes the locale $1 (say ja_JP.UTF-8) where the system lacks it: as root with Debian's
# locale-gen, for the whole machine; as anyone else with localedef into the private folder $2,
# which in-locale.sh then hands to the tests as LOCPATH.
set -eu
name=$1
private=$2
lang=${name%%.*}
charset=${name#*.}
# `locale -a` spells the charset in lower case without dashes: ja_JP.utf8.
listed=$lang.$(printf %s "$charset" | tr -d - | tr '[:upper:]' '[:lower:]')

available() { locale -a 2>/dev/null | grep -qx "$listed"; }

available && exit 0
[ -f "$private/$name/LC_CTYPE" ] && exit 0

if [ "$(id -u)" -eq 0 ] && [ -f /etc/locale.gen ] && command -v locale-gen >/dev/null; then
    if ! grep -qx "$name $charset" /etc/locale.gen; then
        if grep -qx "# *$name $charset" /etc/locale.gen; then
            sed -i "s/^# *$name $charset\$/$name $charset/" /etc/locale.gen
        else
            echo "$name $charset" >>/etc/locale.gen
        fi
    fi
    # Without --keep-existing, locale-gen removes every locale of the machine while it makes
    # them all again.
    locale-gen --keep-existing
    available && exit 0
fi

if [ ! -f "/usr/share/i18n/locales/$lang" ]; then
    echo "make-locale.sh: cannot make $name without the package locales (sh scripts/deps.sh test)" >&2
    exit 1
fi
# Built beside its final place and moved there in one step, so a run stopped half-way leaves
# nothing that looks finished.
mkdir -p "$private"
work=$(mktemp -d "$private/.new-XXXXXX")
trap 'rm -rf "$work"' EXIT
localedef -i "$lang" -f "$charset" "$work/$name"
mv -T "$work/$name" "$private/$name"
