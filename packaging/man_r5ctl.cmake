# Fills the r5ctl manual page with the program's own usage text, so the page
# lists the commands the program really has.
# -DR5CTL=<program> -DIN=<template> -DOUT=<page> -DPROJECT_VERSION= -DR5_MAN_DATE=
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{R5CONF_NO_REAL_DEVICES} 1)
execute_process(COMMAND ${R5CTL} --help
  OUTPUT_VARIABLE usage ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 30)
if(NOT rc EQUAL 0 OR usage STREQUAL "")
  message(FATAL_ERROR "r5ctl --help failed (${rc}): ${errors}")
endif()
string(STRIP "${usage}" usage)
# The usage line names the program by the path it was started with.
string(REPLACE "${R5CTL}" "r5ctl" usage "${usage}")
# groff: a backslash starts an escape, a plain "-" may print as a hyphen that
# cannot be pasted into a shell, and a line that begins with a dot or an
# apostrophe is a request.
string(REPLACE "\\" "\\e" usage "${usage}")
string(REPLACE "-" "\\-" usage "${usage}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" usage "${usage}")
set(R5CTL_USAGE "${usage}")
configure_file(${IN} ${OUT} @ONLY)
