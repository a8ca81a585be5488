#!/bin/bash
# What `cmake --install` lays out, checked file by file: the programs, the
# udev rule (syntax, and exactly the devices of the device table), the desktop
# entry and the AppStream metadata (validated by their own tools, and naming
# each other and the icon consistently), the icons, the manual pages, the
# bash completion and the read-only data tree.
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/udev_rule.sh"
trap r5_cleanup_scratch EXIT

root=$R5_SCRATCH/root
stage_install "$root"
usr=$root/usr
share=$usr/share

# --- programs ---
[ -x "$usr/bin/r5conf" ] || fail "bin/r5conf is missing"
if [ "$R5_CTL_BUILT" = 1 ]; then
    [ -x "$usr/bin/r5ctl" ] || fail "bin/r5ctl is missing although it was built"
else
    [ ! -e "$usr/bin/r5ctl" ] || fail "bin/r5ctl installed although it was not built"
fi

# --- udev rule ---
case $R5_UDEV_RULES_DIR in
/*) rule=$root$R5_UDEV_RULES_DIR/$R5_UDEV_RULE_NAME ;;
*) rule=$usr/$R5_UDEV_RULES_DIR/$R5_UDEV_RULE_NAME ;;
esac
if [ ! -f "$rule" ]; then
    fail "udev rule not installed at $rule"
else
    note "udev rule"
    parse_udev_rules "$rule"
    [ "$udev_rule_count" -gt 0 ] || fail "the udev rule file holds no rule"
    # The devices of the device table, as "vid:pid" in lower case.
    table_ids=$(awk -F= '
        /^\[/ { group = $0; next }
        $1 ~ /^[ \t]*vid[ \t]*$/ { v[group] = $2 }
        $1 ~ /^[ \t]*pid[ \t]*$/ { p[group] = $2 }
        END { for (g in v) if (g in p) { gsub(/[ \t\r]/, "", v[g]); gsub(/[ \t\r]/, "", p[g]); print tolower(v[g]) ":" tolower(p[g]) } }
    ' "$R5_SOURCE_DIR/device/DevInfo.ini" | LC_ALL=C sort -u)
    [ -n "$table_ids" ] || fail "no devices read from the device table"
    rule_ids=""
    for n in $(seq 1 "$udev_rule_count"); do
        [ "$(rule_value "$n" SUBSYSTEM "" ==)" = hidraw ] || fail "rule $n does not match SUBSYSTEM==\"hidraw\""
        vid=$(rule_value "$n" ATTRS idVendor ==)
        pid=$(rule_value "$n" ATTRS idProduct ==)
        [[ $vid =~ ^[0-9a-f]{4}$ && $pid =~ ^[0-9a-f]{4}$ ]] \
            || fail "rule $n: idVendor/idProduct '$vid'/'$pid' are not four lower-case hex digits as sysfs shows them"
        rule_ids+="$vid:$pid"$'\n'
        [ "$(rule_value "$n" TAG "" +=)" = uaccess ] || fail "rule $n does not add the uaccess tag"
    done
    rule_ids=$(printf '%s' "$rule_ids" | LC_ALL=C sort -u)
    [ "$rule_ids" = "$table_ids" ] || fail "rule devices [$(echo $rule_ids)] differ from the device table [$(echo $table_ids)]"
    for i in "${!RULE_KEY[@]}"; do
        case ${RULE_KEY[$i]} in
        MODE)
            # Read or write for others would open the mouse to every user.
            mode=${RULE_VALUE[$i]}
            [[ $mode =~ ^0?[0-7]{3}$ ]] || fail "MODE \"$mode\" is not octal"
            [ "${mode: -1}" = 0 ] || fail "MODE \"$mode\" gives other users access"
            ;;
        OWNER | GROUP | RUN | PROGRAM | IMPORT) fail "the rule sets ${RULE_KEY[$i]}: access comes from uaccess alone" ;;
        esac
    done
fi

# --- desktop entry ---
desktop=$share/applications/$R5_APP_ID.desktop
if [ ! -f "$desktop" ]; then
    fail "desktop entry $R5_APP_ID.desktop not installed"
else
    note "desktop entry"
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
    exec_prog=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ -x "$usr/bin/$exec_prog" ] || fail "Exec=$exec_prog is not an installed program"
    [ "$(sed -n 's/^Icon=//p' "$desktop")" = "$R5_APP_ID" ] || fail "Icon= is not $R5_APP_ID"
fi

# --- icons ---
note "icons"
svg=$share/icons/hicolor/scalable/apps/$R5_APP_ID.svg
file -b "$svg" 2>/dev/null | grep -q "SVG" || fail "no scalable icon at $svg"
for size in $R5_ICON_SIZES; do
    png=$share/icons/hicolor/${size}x${size}/apps/$R5_APP_ID.png
    desc=$(file -b "$png" 2>/dev/null)
    [[ $desc == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] || fail "$png: '$desc'"
done
# Drawn, not empty: a 16 px icon that compresses to almost nothing is blank.
[ "$(stat -c %s "$share/icons/hicolor/16x16/apps/$R5_APP_ID.png" 2>/dev/null || echo 0)" -gt 300 ] \
    || fail "the 16 px icon looks blank"

# --- AppStream ---
metainfo=$share/metainfo/$R5_APP_ID.metainfo.xml
if [ ! -f "$metainfo" ]; then
    fail "metainfo $R5_APP_ID.metainfo.xml not installed"
else
    note "metainfo"
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate rejects $metainfo"
    grep -q "<id>$R5_APP_ID</id>" "$metainfo" || fail "metainfo id is not $R5_APP_ID"
    grep -q "<launchable type=\"desktop-id\">$R5_APP_ID.desktop</launchable>" "$metainfo" \
        || fail "metainfo does not launch $R5_APP_ID.desktop"
    newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
    [ "$newest" = "$R5_VERSION" ] || fail "newest release in the metainfo is '$newest', the program is $R5_VERSION"
    grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "metainfo names no MIT project_license"
    # Every screenshot the metainfo shows is kept in the sources, where its
    # address points.
    shots=$(grep -o '<image[^>]*>[^<]*</image>' "$metainfo" | sed 's/<[^>]*>//g')
    [ "$(wc -w <<<"$shots")" -ge 2 ] || fail "metainfo shows fewer than two screenshots (one per skin)"
    for url in $shots; do
        [ -f "$R5_SOURCE_DIR/${url#*/raw/main/}" ] || fail "screenshot $url is not in the source tree"
    done
    binaries=$(grep -o '<binary>[^<]*</binary>' "$metainfo" | sed 's/<[^>]*>//g' | LC_ALL=C sort | tr '\n' ' ')
    installed=$(ls "$usr/bin" | LC_ALL=C sort | tr '\n' ' ')
    [ "$binaries" = "$installed" ] || fail "metainfo provides [$binaries], bin/ holds [$installed]"
fi

# --- licence and changelog ---
note "copyright and changelog"
doc=$share/doc/r5conf
grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$doc/copyright" 2>/dev/null \
    || fail "$doc/copyright is missing or not machine-readable"
grep -q "^License: Expat$" "$doc/copyright" 2>/dev/null || fail "$doc/copyright names no Expat (MIT) licence"
grep -qF "$(sed -n 5p "$R5_SOURCE_DIR/LICENSE")" "$doc/copyright" 2>/dev/null \
    || fail "$doc/copyright does not carry the text of LICENSE"
[ "$(zcat "$doc/changelog.gz" 2>/dev/null | head -1)" = "r5conf ($R5_VERSION) unstable; urgency=medium" ] \
    || fail "$doc/changelog.gz does not start with version $R5_VERSION"

# --- manual pages ---
note "manual pages"
pages=(r5conf)
[ "$R5_CTL_BUILT" = 1 ] && pages+=(r5ctl)
for page in "${pages[@]}"; do
    man=$share/man/man1/$page.1.gz
    if ! gzip -t "$man" 2>/dev/null; then
        fail "$man missing or not gzip"
        continue
    fi
    if command -v groff >/dev/null; then
        warnings=$(zcat "$man" | groff -man -Tascii -ww -z 2>&1)
        [ -z "$warnings" ] || fail "$page.1: groff warns: $warnings"
        text=$(zcat "$man" | groff -man -Tascii -P-cbou 2>/dev/null)
        for section in NAME SYNOPSIS DESCRIPTION FILES "SEE ALSO"; do
            grep -q "^$section" <<<"$text" || fail "$page.1 has no $section section"
        done
        grep -q "$page - " <<<"$text" || fail "$page.1: the NAME line does not name $page"
    fi
done
if [ "$R5_CTL_BUILT" = 1 ] && command -v groff >/dev/null; then
    # The page carries the program's own usage text, every line of it.
    usage=$(env QT_QPA_PLATFORM=offscreen R5CONF_NO_REAL_DEVICES=1 "$usr/bin/r5ctl" --help 2>/dev/null)
    usage=${usage//"$usr/bin/r5ctl"/r5ctl}
    [ -n "$usage" ] || fail "r5ctl --help printed nothing"
    text=$(zcat "$share/man/man1/r5ctl.1.gz" | groff -man -Tascii -P-cbou 2>/dev/null)
    while IFS= read -r line; do
        line=$(echo "$line" | sed 's/^ *//; s/ *$//')
        [ -z "$line" ] || grep -qF -- "$line" <<<"$text" || fail "r5ctl.1 lacks the usage line '$line'"
    done <<<"$usage"
fi

# --- bash completion ---
completion=$share/bash-completion/completions/r5ctl
if [ "$R5_CTL_BUILT" = 1 ] && [ -f "$R5_SOURCE_DIR/cli/r5ctl.bash-completion" ]; then
    [ -f "$completion" ] || fail "bash completion not installed"
    bash -n "$completion" || fail "bash completion has syntax errors"
else
    [ ! -e "$completion" ] || fail "bash completion installed without r5ctl"
fi

# --- data tree ---
note "data tree"
modules=$share/r5conf/modules
# The folders kept in the sources are shipped exactly as there: nothing a run
# from the build tree wrote (profiles, macros, a changed configuration).
for dir in "$R5_SOURCE_DIR"/modules/*/; do
    name=$(basename "$dir")
    [ "$name" = qml ] && continue
    [ -d "$modules/$name" ] || fail "modules/$name is not installed"
    want=$(cd "$dir" && find . -type f ! -name .gitkeep | LC_ALL=C sort)
    have=$(cd "$modules/$name" 2>/dev/null && find . -type f | LC_ALL=C sort)
    [ "$want" = "$have" ] || fail "modules/$name differs from the sources: [$(echo $have)] vs [$(echo $want)]"
    for f in $want; do
        cmp -s "$dir/$f" "$modules/$name/$f" || fail "modules/$name/$f differs from the source file"
    done
done
# Generated in the build: pictures and sounds.
for dir in img media; do
    [ -n "$(find "$modules/$dir" -type f 2>/dev/null | head -1)" ] || fail "modules/$dir is missing or empty"
done
[ ! -e "$modules/qml" ] || fail "the scene is compiled in; modules/qml must not be installed"
bad=$(find "$modules" \( -perm -o=w -o -perm -g=w \) -print | head -3)
[ -z "$bad" ] || fail "writable by others: $bad"

finish
