# Shared by the install tests. The environment comes from CMake:
#   R5_BUILD_DIR R5_SOURCE_DIR R5_APP_ID R5_VERSION R5_CTL_BUILT (1/0)
#   R5_UDEV_RULES_DIR R5_UDEV_RULE_NAME R5_ICON_SIZES R5_DEB_RUNTIME_DEPENDS
set -u

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
note() { echo "-- $*"; }
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

# A scratch folder that an ordinary user can enter, removed at exit even
# when it was made read-only.
R5_SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/r5-install-XXXXXX")
chmod 755 "$R5_SCRATCH"
r5_cleanup_scratch() {
    chmod -R u+w "$R5_SCRATCH" 2>/dev/null
    rm -rf "$R5_SCRATCH"
}

# cmake --install of the build tree into <dir>/usr.
stage_install() {
    local root=$1
    if ! cmake --install "$R5_BUILD_DIR" --prefix "$root/usr" >"$R5_SCRATCH/install.log" 2>&1; then
        cat "$R5_SCRATCH/install.log" >&2
        echo "FAIL: cmake --install into $root/usr failed" >&2
        exit 1
    fi
}

# The programs run as an ordinary user: as root, as nobody (root would write
# into a read-only prefix without noticing).
if [ "$(id -u)" = 0 ]; then
    R5_RUN_AS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    R5_RUN_UID=65534
else
    R5_RUN_AS=()
    R5_RUN_UID=$(id -u)
fi

# A fresh home for one user: sets R5_HOME, R5_DATA, R5_RUNTIME.
fresh_user() {
    local base=$1
    mkdir -p "$base/home" "$base/data" "$base/runtime"
    chmod 700 "$base/runtime"
    [ "$(id -u)" = 0 ] && chown -R "$R5_RUN_UID:$R5_RUN_UID" "$base"
    R5_HOME=$base/home
    R5_DATA=$base/data
    R5_RUNTIME=$base/runtime
}

# Runs a program as the user of fresh_user, offscreen, with nothing of the
# caller's environment; output in $R5_SCRATCH/out.
run_as_user() {
    (cd "$R5_HOME" && "${R5_RUN_AS[@]}" env -i PATH=/usr/bin:/bin HOME="$R5_HOME" XDG_DATA_HOME="$R5_DATA" \
        XDG_RUNTIME_DIR="$R5_RUNTIME" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 timeout 60 "$@") \
        >"$R5_SCRATCH/out" 2>&1
}

# Every file, with size, mode and modification time: two equal listings mean
# nothing was written.
snapshot() {
    find "$1" -printf '%p %s %m %T@\n' | LC_ALL=C sort
}
