#!/bin/bash
# The Debian package: built with CPack from the build tree, its control data
# and contents checked, installed on this machine with apt, run from /usr,
# and removed again. Never leaves the package installed.
here=$(dirname "$0")
. "$here/lib.sh"

if [ "$(id -u)" != 0 ]; then
    echo "SKIP: installing the package needs root"
    exit 77
fi
if dpkg-query -W -f='${Status}' r5conf 2>/dev/null | grep -q "ok installed"; then
    echo "SKIP: an r5conf package is installed already; this check installs and removes its own"
    exit 77
fi
for tool in cpack dpkg-deb dpkg-shlibdeps apt-get; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (packages cmake, dpkg-dev, apt)" >&2; exit 1; }
done

apt_opts=(-y -q -o DPkg::Lock::Timeout=120)
remove_package() {
    if dpkg-query -W -f='${Status}' r5conf 2>/dev/null | grep -qv "not-installed"; then
        DEBIAN_FRONTEND=noninteractive apt-get purge "${apt_opts[@]}" r5conf >/dev/null 2>&1 \
            || dpkg --purge r5conf >/dev/null 2>&1
    fi
}
trap 'remove_package; r5_cleanup_scratch' EXIT
trap 'exit 1' INT TERM HUP

# --- build ---
note "cpack -G DEB"
if ! cpack -G DEB --config "$R5_BUILD_DIR/CPackConfig.cmake" -B "$R5_SCRATCH/pkg" >"$R5_SCRATCH/cpack.log" 2>&1; then
    cat "$R5_SCRATCH/cpack.log" >&2
    echo "FAIL: cpack failed" >&2
    exit 1
fi
debs=("$R5_SCRATCH"/pkg/*.deb)
if [ "${#debs[@]}" != 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: expected one .deb, found: ${debs[*]}" >&2
    exit 1
fi
deb=${debs[0]}
chmod 644 "$deb"

# --- control data ---
note "control data"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = r5conf ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$R5_VERSION" ] || fail "Version is '$(field Version)', the program is $R5_VERSION"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=", $(field Depends | tr -d '\n'),"
for dep in $R5_DEB_RUNTIME_DEPENDS; do
    [[ $depends == *", $dep"[,\ ]* ]] || fail "Depends lacks $dep: $depends"
done
# dpkg-shlibdeps ran: the linked libraries come with their versions.
for lib in libc6 libqt6core6 libqt6quickwidgets6 libqt6multimedia6 libhidapi-hidraw0 libudev1 libxi6; do
    versioned=", $lib \(>= [^)]+\)"
    [[ $depends =~ $versioned ]] || fail "Depends lacks a versioned $lib: $depends"
done
twice=$(field Depends | tr ',' '\n' | awk '{ print $1 }' | LC_ALL=C sort | uniq -d | tr '\n' ' ')
[ -z "$twice" ] || fail "Depends names $twice more than once"
[[ ", $(field Recommends)," == *", fonts-noto-cjk,"* ]] || fail "Recommends lacks the CJK font of the Chinese files"
[[ ", $(field Recommends)," == *", xwayland,"* ]] || fail "Recommends lacks xwayland, which the X11 default in Wayland sessions needs"
homepage=$(field Homepage)
[[ $homepage == https://* && $homepage != *example* ]] || fail "Homepage is '$homepage'"

# --- lintian ---
if command -v lintian >/dev/null; then
    note "lintian"
    # As nobody: lintian unpacks the package and warns when it runs as root.
    cp "$deb" "$R5_SCRATCH/lintian.deb"
    chmod 644 "$R5_SCRATCH/lintian.deb"
    if ! (cd "$R5_SCRATCH" && "${R5_RUN_AS[@]}" env -i PATH=/usr/bin:/bin HOME="$R5_SCRATCH" LANG=C.UTF-8 \
        lintian --fail-on error,warning --display-info lintian.deb) >"$R5_SCRATCH/lintian.log" 2>&1; then
        cat "$R5_SCRATCH/lintian.log" >&2
        fail "lintian reports errors or warnings"
    fi
else
    fail "lintian is missing (package lintian)"
fi
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -tvf -)
for script in postinst postrm; do
    grep -Eq "^-rwxr-xr-x .* \./$script$" <<<"$control" || fail "$script missing or not executable: $control"
done
mkdir "$R5_SCRATCH/control"
dpkg-deb --control "$deb" "$R5_SCRATCH/control"
for script in postinst postrm; do
    sh -n "$R5_SCRATCH/control/$script" || fail "$script has syntax errors"
done
# The maintainer scripts must not fail where udev is missing or broken.
mkdir "$R5_SCRATCH/fakebin"
printf '#!/bin/sh\nexit 1\n' >"$R5_SCRATCH/fakebin/udevadm"
chmod 755 "$R5_SCRATCH/fakebin/udevadm"
for script in postinst:configure postrm:remove postrm:purge; do
    PATH="$R5_SCRATCH/fakebin:/usr/bin:/bin" sh "$R5_SCRATCH/control/${script%%:*}" "${script#*:}" \
        || fail "${script%%:*} ${script#*:} fails when udevadm fails"
    PATH=/nonexistent /bin/sh "$R5_SCRATCH/control/${script%%:*}" "${script#*:}" \
        || fail "${script%%:*} ${script#*:} fails without udevadm"
done

# --- contents ---
note "contents"
contents=$(dpkg-deb --contents "$deb")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | sed 's|^\./||' | LC_ALL=C sort)
# The same layout as `cmake --install` gives, which install_files checks in depth.
stage_install "$R5_SCRATCH/root"
staged=$(cd "$R5_SCRATCH/root" && find usr -type f | LC_ALL=C sort)
[ "$files" = "$staged" ] || fail "package and cmake --install differ: $(diff <(echo "$staged") <(echo "$files") | grep '^[<>]' | head -5 | tr '\n' ' ')"
expected=(usr/bin/r5conf "${R5_INSTALLED_UDEV_RULE#/}" usr/share/applications/$R5_APP_ID.desktop
    usr/share/metainfo/$R5_APP_ID.metainfo.xml usr/share/icons/hicolor/scalable/apps/$R5_APP_ID.svg
    usr/share/man/man1/r5conf.1.gz usr/share/r5conf/modules/setting/apConfig.bin
    usr/share/r5conf/modules/setting/pD.bin)
for size in $R5_ICON_SIZES; do
    expected+=(usr/share/icons/hicolor/${size}x${size}/apps/$R5_APP_ID.png)
done
if [ "$R5_CTL_BUILT" = 1 ]; then
    expected+=(usr/bin/r5ctl usr/share/man/man1/r5ctl.1.gz usr/lib/systemd/user/r5conf-game-profiles.service)
    [ -f "$R5_SOURCE_DIR/cli/r5ctl.bash-completion" ] && expected+=(usr/share/bash-completion/completions/r5ctl)
fi
for f in "${expected[@]}"; do
    grep -qxF "$f" <<<"$files" || fail "the package lacks /$f"
done
for dir in img media; do
    grep -q "^usr/share/r5conf/modules/$dir/" <<<"$files" || fail "the package has no modules/$dir"
done
bad=$(awk '$2 != "root/root" || $1 ~ /^.{5}w/ || $1 ~ /^.{8}w/' <<<"$contents" | head -3)
[ -z "$bad" ] || fail "entries not owned by root or writable by others: $bad"

# --- install, run, remove ---
note "apt-get install"
if ! DEBIAN_FRONTEND=noninteractive apt-get install "${apt_opts[@]}" "$deb" >"$R5_SCRATCH/apt.log" 2>&1; then
    cat "$R5_SCRATCH/apt.log" >&2
    echo "FAIL: apt-get install $deb failed" >&2
    exit 1
fi
dpkg-query -W -f='${Status}' r5conf | grep -q "install ok installed" || fail "r5conf is not installed after apt-get"
[ -f "$R5_INSTALLED_UDEV_RULE" ] || fail "the rule is not at $R5_INSTALLED_UDEV_RULE, where the program's message sends the user"

desktop-file-validate "/usr/share/applications/$R5_APP_ID.desktop" || fail "desktop-file-validate rejects the installed entry"
appstreamcli validate --no-net "/usr/share/metainfo/$R5_APP_ID.metainfo.xml" >/dev/null \
    || fail "appstreamcli validate rejects the installed metainfo"

version=$(env -i PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen /usr/bin/r5conf --version 2>/dev/null)
[ "$version" = "r5conf $R5_VERSION" ] || fail "r5conf --version says '$version'"

fresh_user "$R5_SCRATCH/user"
run_as_user env QT_LOGGING_RULES=r5conf.font.info=true /usr/bin/r5conf --emulate --quit-after 2000
rc=$?
[ "$rc" = 0 ] || fail "the installed r5conf ended with $rc"
grep -q "Device Connect" "$R5_SCRATCH/out" || fail "the installed r5conf did not connect to the emulated mouse"
[ -f "$R5_DATA/r5conf/modules/setting/apConfig.bin" ] || fail "the installed r5conf set up no user tree"
grep -q '"Arial" draws with Liberation Sans$' "$R5_SCRATCH/out" \
    || fail "the installed r5conf does not draw the scene's Arial with the font it depends on"
[ "$failures" = 0 ] || cat "$R5_SCRATCH/out" >&2
if [ "$R5_CTL_BUILT" = 1 ]; then
    run_as_user /usr/bin/r5ctl info --emulate || fail "the installed r5ctl info --emulate ended with $?"
    [ "$failures" = 0 ] || cat "$R5_SCRATCH/out" >&2
fi

# --- upgrade ---
# The next version: this package with a higher version, a changed language
# file, default profile and configuration. The user changed the
# configuration and a profile of their own; the untouched shipped files
# follow the upgrade.
note "upgrade"
next=$R5_SCRATCH/next
data=usr/share/r5conf/modules
users=$R5_DATA/r5conf/modules
dpkg-deb -R "$deb" "$next"
for f in i18n/lang_031000.ini setting/pD.bin setting/apConfig.bin; do
    printf '\n[install_check]\nversion=next\n' >>"$next/$data/$f"
done
sed -i "s/^Version: .*/Version: $R5_VERSION.1/" "$next/DEBIAN/control"
(cd "$next" && find usr -type f -exec md5sum {} + >DEBIAN/md5sums)
dpkg-deb --root-owner-group -b "$next" "$R5_SCRATCH/r5conf_next.deb" >/dev/null || fail "cannot build the next version"
chmod 644 "$R5_SCRATCH/r5conf_next.deb"
for f in setting/apConfig.bin setting/p1.bin; do
    printf '\n[install_check]\nmarker=kept-by-user\n' >>"$users/$f"
    chown "$R5_RUN_UID:$R5_RUN_UID" "$users/$f"
done
DEBIAN_FRONTEND=noninteractive apt-get install "${apt_opts[@]}" "$R5_SCRATCH/r5conf_next.deb" >"$R5_SCRATCH/apt.log" 2>&1 \
    || { cat "$R5_SCRATCH/apt.log" >&2; fail "apt-get install of the next version failed"; }
[ "$(dpkg-query -W -f='${Version}' r5conf)" = "$R5_VERSION.1" ] || fail "the next version is not installed"
run_as_user /usr/bin/r5conf --emulate --quit-after 2000 || fail "r5conf after the upgrade ended with $?"
for f in i18n/lang_031000.ini setting/pD.bin; do
    cmp -s "/$data/$f" "$users/$f" || fail "the upgrade did not bring the user the new $f"
done
for f in setting/apConfig.bin setting/p1.bin; do
    grep -q "marker=kept-by-user" "$users/$f" || fail "the upgrade lost the user's $f"
done
grep -q "version=next" "$users/setting/apConfig.bin" && fail "the upgrade replaced the user's apConfig.bin"
[ "$failures" = 0 ] || cat "$R5_SCRATCH/out" >&2

note "apt-get remove"
DEBIAN_FRONTEND=noninteractive apt-get remove "${apt_opts[@]}" r5conf >"$R5_SCRATCH/apt.log" 2>&1 \
    || { cat "$R5_SCRATCH/apt.log" >&2; fail "apt-get remove failed"; }
for f in /usr/bin/r5conf "$R5_INSTALLED_UDEV_RULE" /usr/share/r5conf; do
    [ ! -e "$f" ] || fail "$f is left after removal"
done
remove_package
dpkg-query -W -f='${Status}' r5conf 2>/dev/null | grep -q "ok installed" && fail "r5conf still installed"

finish
