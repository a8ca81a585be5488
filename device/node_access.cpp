/*
 * Words the open error of a HID node so that a node that exists but may not be opened gets the
 * fixed denied text that isDenied() matches, and picks which udev rule path to name to the user.
 */
#include "node_access.h"

#include "node_access_config.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace NodeAccess {

namespace {
bool exists(const char *path) { return ::access(path, F_OK) == 0; }
} // namespace

std::string udevRule()
{
    if (!exists(kInstalledUdevRule) && exists(kPackagedUdevRule))
        return kPackagedUdevRule;
    return kInstalledUdevRule;
}

std::string openError(const std::string &path, int err)
{
    // hidapi may lose the errno of its open(); the node's modes still tell.
    const bool mayNotOpen = err == EACCES || err == EPERM || ::access(path.c_str(), R_OK | W_OK) != 0;
    if (exists(path.c_str()) && mayNotOpen)
        return deniedError(path);
    return "cannot open " + path + ": " + (err ? std::strerror(err) : "unknown error");
}

std::string deniedError(const std::string &path) { return "permission denied on " + path; }

// Must keep the exact prefix deniedError() writes; changing either one alone makes denied nodes
// look like any other failure.
bool isDenied(const QString &error) { return error.startsWith(QLatin1String("permission denied on ")); }

} // namespace NodeAccess
