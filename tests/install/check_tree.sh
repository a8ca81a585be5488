#!/bin/bash
# The installed programs run for an ordinary user from a read-only prefix:
# each user gets a writable copy of the data tree in $XDG_DATA_HOME/r5conf,
# the program works in it, nothing is written into the prefix, and a later
# start keeps the user's changes while adding shipped files the user lacks.
here=$(dirname "$0")
. "$here/lib.sh"
trap r5_cleanup_scratch EXIT

root=$R5_SCRATCH/root
stage_install "$root"
usr=$root/usr
shipped=$usr/share/r5conf/modules
chmod -R a-w "$root"
before=$(snapshot "$root")

# Starts r5conf in the background as the user, and waits for it to end;
# meanwhile records whether it made the user's folder its current one.
run_r5conf() {
    local wanted=$1
    shift
    (cd "$R5_HOME" && exec "${R5_RUN_AS[@]}" env -i PATH=/usr/bin:/bin HOME="$R5_HOME" XDG_DATA_HOME="$R5_DATA" \
        XDG_RUNTIME_DIR="$R5_RUNTIME" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$usr/bin/r5conf" "$@") \
        >"$R5_SCRATCH/out" 2>&1 &
    local pid=$! waited=0
    r5conf_cwd_seen=0
    while kill -0 "$pid" 2>/dev/null; do
        [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$wanted" ] && r5conf_cwd_seen=1
        if [ "$waited" -ge 600 ]; then
            kill "$pid"
            fail "r5conf still runs after 60 s"
            break
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    wait "$pid"
}

# Every shipped file is in the user's tree, equal to the shipped one except
# the file the user changed (second argument).
check_user_tree() {
    local user=$1 f
    while IFS= read -r f; do
        if [ ! -f "$user/$f" ]; then
            fail "the user's tree lacks $f"
        elif ! cmp -s "$shipped/$f" "$user/$f" && [ "$f" != "${2:-}" ]; then
            fail "the user's $f differs from the shipped one"
        fi
    done < <(cd "$shipped" && find . -type f | sed 's|^\./||')
    local foreign
    foreign=$(find "$user" ! -user "$R5_RUN_UID" -print -quit)
    [ -z "$foreign" ] || fail "not owned by the user: $foreign"
    foreign=$(find "$user" -type f ! -perm -u=w -print -quit)
    [ -z "$foreign" ] || fail "not writable by the user: $foreign"
}

# --- first start ---
note "r5conf, first start"
fresh_user "$R5_SCRATCH/user1"
usertree=$R5_DATA/r5conf/modules
run_r5conf "$R5_DATA/r5conf" --emulate --quit-after 3000
rc=$?
[ "$rc" = 0 ] || fail "r5conf ended with $rc"
grep -q "Device Connect" "$R5_SCRATCH/out" || fail "r5conf did not connect to the emulated mouse"
[ "$r5conf_cwd_seen" = 1 ] || fail "r5conf never worked in $R5_DATA/r5conf"
for dir in setting macro gun i18n img media; do
    [ -d "$usertree/$dir" ] || fail "the user's tree lacks $dir/"
done
check_user_tree "$usertree"
[ "$(snapshot "$root")" = "$before" ] || fail "the first start changed the prefix"
[ "$failures" = 0 ] || cat "$R5_SCRATCH/out" >&2

# --- the user changes one file and loses another ---
changed=setting/apConfig.bin
lost=$(cd "$shipped" && find gun i18n -type f | LC_ALL=C sort | tail -1)
printf '\n[install_check]\nmarker=kept-by-user\n' >>"$usertree/$changed"
rm "$usertree/$lost"

note "r5conf, second start"
run_r5conf "$R5_DATA/r5conf" --emulate --quit-after 2000
rc=$?
[ "$rc" = 0 ] || fail "the second start ended with $rc"
grep -q "marker=kept-by-user" "$usertree/$changed" || fail "the second start overwrote the user's $changed"
[ -f "$usertree/$lost" ] || fail "the second start did not bring back $lost"
check_user_tree "$usertree" "$changed"
[ "$(snapshot "$root")" = "$before" ] || fail "the second start changed the prefix"

# --- the command-line tool ---
if [ "$R5_CTL_BUILT" = 1 ]; then
    note "r5ctl info --emulate"
    fresh_user "$R5_SCRATCH/user2"
    run_as_user "$usr/bin/r5ctl" info --emulate
    rc=$?
    [ "$rc" = 0 ] || fail "r5ctl info --emulate ended with $rc"
    [ -s "$R5_SCRATCH/out" ] || fail "r5ctl info printed nothing"
    [ -f "$R5_DATA/r5conf/modules/setting/apConfig.bin" ] || fail "r5ctl did not set up the user's tree"
    [ "$failures" = 0 ] || cat "$R5_SCRATCH/out" >&2
    # A setting recorded in a profile lands in the user's tree.
    run_as_user "$usr/bin/r5ctl" rate 500 --emulate || fail "r5ctl rate 500 --emulate ended with $?"
    [ -s "$R5_DATA/r5conf/modules/setting/p1.bin" ] || fail "r5ctl recorded the rate in no profile of the user's"
    [ "$(snapshot "$root")" = "$before" ] || fail "r5ctl changed the prefix"
    [ "$failures" = 0 ] || cat "$R5_SCRATCH/out" >&2
fi

finish
