# Debian 12 packages the build, the program and the tests need. Sourced by
# run.sh and test.sh.
R5_BUILD_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-multimedia-dev qt6-svg-dev libgl-dev libglx-dev libegl-dev
  libhidapi-dev libudev-dev libx11-dev libxi-dev libxtst-dev
  fonts-dejavu-core lame
)
R5_RUN_PACKAGES=(
  qt6-qpa-plugins qml6-module-qtquick qml6-module-qtqml-workerscript
  qml6-module-qtquick-window qml6-module-qtquick-layouts
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good fonts-wqy-microhei fonts-liberation2
)
R5_TEST_PACKAGES=(
  qml6-module-qttest qml6-module-qtqml qml6-module-qtqml-models xvfb xauth xcompmgr dbus dbus-x11 pulseaudio pulseaudio-utils
  libglib2.0-bin gsettings-desktop-schemas dconf-gsettings-backend dconf-service
  desktop-file-utils appstream dpkg-dev fakeroot file groff-base lintian
  g++-mingw-w64-x86-64-posix wine64
  umockdev libumockdev-dev libumockdev0
  weston xwayland qt6-wayland
)
# The second build with clang and the sanitizers (sanitize.sh); llvm-14 holds
# the symbolizer that names the frames the leak suppressions match.
R5_SANITIZE_PACKAGES=(clang clang-14 libclang-rt-14-dev llvm-14)

# Installs what is missing; an up-to-date machine needs no network.
r5_install() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}
