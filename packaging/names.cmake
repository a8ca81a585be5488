# Names the installation and its tests share.
set(R5_APP_ID io.github.r5conf.R5conf)
set(R5_UDEV_RULE_NAME 70-r5conf.rules)
# Relative, so that prefix /usr gives /usr/lib/udev/rules.d, which udev reads
# and the program's message names. Under another prefix udev does not look:
# set this to /etc/udev/rules.d then.
set(R5_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
  "Where the udev rule is installed (relative to the prefix, or absolute)")
set(R5_ICON_SIZES 16 22 24 32 48 64 128 256)
# What the package needs at run time that dpkg-shlibdeps cannot see, because
# it is loaded, not linked: the QML modules of the scene, the multimedia
# plugin and the GStreamer elements that decode the mp3 and wav cues; and the
# libraries of the device and input layers, named so that a build that links
# them differently still declares them.
set(R5_DEB_RUNTIME_DEPENDS
  qml6-module-qtquick qml6-module-qtqml-workerscript qml6-module-qtquick-window
  qml6-module-qtquick-layouts libqt6multimedia6 gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good libhidapi-hidraw0 libudev1 libxi6 libxtst6)
