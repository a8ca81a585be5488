// A HID node that is there but may not be opened is a setup problem with a
// known fix (the udev rule), unlike a node that is gone. Backends word that
// open error through openError(), and front ends recognise it with
// isDenied(), so neither parses the other's free text.
#pragma once

#include <QString>

#include <string>

namespace NodeAccess {

// The udev rule that gives the logged-in user the nodes, where this build
// puts it: under the install prefix (cmake --install), else where its
// package puts it, whichever holds the file; the install prefix's when
// neither does.
std::string udevRule();

// Why opening the node at path failed, worded for the user. err is the
// errno of the failed open, 0 when it was lost. A node that exists but may
// not be read and written is denied; anything else names the system's reason.
std::string openError(const std::string &path, int err);

std::string deniedError(const std::string &path);

bool isDenied(const QString &error);

} // namespace NodeAccess
