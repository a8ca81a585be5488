// A HID node that is there but may not be opened is a setup problem with a
// known fix (the udev rule), unlike a node that is gone. Backends word that
// open error through deniedError(), and front ends recognise it with
// isDenied(), so neither parses the other's free text.
#pragma once

#include <QString>

#include <string>

namespace NodeAccess {

// Where the package installs the rule that gives the logged-in user the nodes.
inline constexpr const char *kUdevRule = "/usr/lib/udev/rules.d/70-r5conf.rules";

inline std::string deniedError(const std::string &path) { return "permission denied on " + path; }

inline bool isDenied(const QString &error) { return error.startsWith(QLatin1String("permission denied on ")); }

} // namespace NodeAccess
