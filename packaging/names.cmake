# Names the installation and its tests share.
set(R5_APP_ID io.github.r5conf.R5conf)
set(R5_UDEV_RULE_NAME 70-r5conf.rules)
# Relative, so that prefix /usr gives /usr/lib/udev/rules.d, which udev reads
# and the program's message names. Under another prefix udev does not look:
# set this to /etc/udev/rules.d then.
set(R5_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
  "Where the udev rule is installed (relative to the prefix, or absolute)")
# The prefix of the Debian package, whatever the build's install prefix.
set(R5_PACKAGE_PREFIX /usr)
# The rule's file after `cmake --install` and after installing the package;
# the program's message names the one that exists.
if(IS_ABSOLUTE "${R5_UDEV_RULES_DIR}")
  set(R5_INSTALLED_UDEV_RULE "${R5_UDEV_RULES_DIR}/${R5_UDEV_RULE_NAME}")
  set(R5_PACKAGED_UDEV_RULE "${R5_UDEV_RULES_DIR}/${R5_UDEV_RULE_NAME}")
else()
  set(R5_INSTALLED_UDEV_RULE "${CMAKE_INSTALL_PREFIX}/${R5_UDEV_RULES_DIR}/${R5_UDEV_RULE_NAME}")
  set(R5_PACKAGED_UDEV_RULE "${R5_PACKAGE_PREFIX}/${R5_UDEV_RULES_DIR}/${R5_UDEV_RULE_NAME}")
endif()
set(R5_ICON_SIZES 16 22 24 32 48 64 128 256)
# What the package needs at run time that dpkg-shlibdeps cannot see, because
# it is loaded, not linked: the QML modules of the scene, the GStreamer
# elements that decode the mp3 and wav cues, and the font the scene's texts
# are drawn with (app/scene_font.h). The linked libraries come from
# dpkg-shlibdeps, with their versions; naming them here as well would list
# them twice.
set(R5_DEB_RUNTIME_DEPENDS
  qml6-module-qtquick qml6-module-qtqml-workerscript qml6-module-qtquick-window
  qml6-module-qtquick-layouts gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-liberation2)
# Sound through the desktop's sound server, without which the cues play
# nowhere; the font the Chinese language files name.
set(R5_DEB_RECOMMENDS gstreamer1.0-pulseaudio fonts-noto-cjk xwayland)

set(R5_HOMEPAGE https://github.com/r5conf/r5conf)
set(R5_MAINTAINER "r5conf developers <r5conf@users.noreply.github.com>")
# The release this tree builds, for the package's changelog and the AppStream
# metadata: its date and what changed, one item a line.
set(R5_RELEASE_DATE 2026-12-12)
set(R5_RELEASE_NOTES
  "First release for Linux: the window, the r5ctl command-line tool and a udev rule that gives the logged-in user access to the devices"
  "Upgrades bring new pictures, languages and default settings to existing users and keep every file the user changed"
  "Texts are drawn with Liberation Sans on every machine")
