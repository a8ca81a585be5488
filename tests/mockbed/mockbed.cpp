#include "mockbed.h"

#include <umockdev.h>

#include <glib-unix.h>
#include <linux/hidraw.h>
#include <linux/input.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <glob.h>
#include <poll.h>
#include <fstream>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace mockbed {

bool Faults::set(const std::string &assignment)
{
    static const std::map<std::string, int Faults::*> names = {
        {"unplug-at-ioctl", &Faults::unplugAtIoctl},       {"unplug-at-read", &Faults::unplugAtRead},
        {"unplug-at-write", &Faults::unplugAtWrite},       {"silent-from-report", &Faults::silentFromReport},
        {"short-report", &Faults::shortReport},
    };
    const auto equals = assignment.find('=');
    const auto it = names.find(assignment.substr(0, equals));
    if (equals == std::string::npos || it == names.end())
        return false;
    char *end = nullptr;
    const long value = std::strtol(assignment.c_str() + equals + 1, &end, 10);
    if (*end || value < 1)
        return false;
    this->*(it->second) = int(value);
    return true;
}

// What the kernel knows of one hidraw node, from the hid device above it.
struct NodeFacts {
    std::string path;
    std::string name, phys;
    uint16_t vendor = 0, product = 0;
    std::vector<uint8_t> descriptor;
};

struct TestBed::Device {
    std::string record;                       // the text, placeholders unfilled
    std::vector<std::string> roles;           // "command", "event" or "plain", one per node
    std::unique_ptr<emu::EmulatedDevice> firmware;
    Faults faults;
    int port = 0;
    bool plugged = false;
    std::vector<std::string> syspaths;        // parents first
    std::vector<std::string> nodes;
    std::map<std::string, int> calls;
    int inputReports = 0;
};

struct TestBed::Node {
    Device *device = nullptr;
    std::string role;
    NodeFacts facts;
    bool gone = false;
    bool readable = false;                    // the pty holds one byte for poll()
    std::deque<std::vector<uint8_t>> input;   // input reports not read yet
    std::deque<UMockdevIoctlClient *> readers; // blocked read() calls
};

namespace {

std::string headerValue(const std::string &record, const std::string &key)
{
    std::istringstream lines(record);
    const std::string prefix = "# " + key + ":";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    }
    return {};
}

std::vector<std::string> words(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::vector<uint8_t> fromHex(const std::string &hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The umockdev part of a record (without our '#' lines), and what each node's
// ioctls answer: a node takes the facts of the hid device listed before it.
std::string parseRecord(const std::string &record, std::vector<std::string> *syspaths, std::vector<NodeFacts> *nodes)
{
    std::istringstream lines(record);
    std::string body;
    NodeFacts hid;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == '#')
            continue;
        body += line + '\n';
        const std::string value = line.size() > 3 ? line.substr(3) : "";
        if (line.rfind("P: ", 0) == 0) {
            syspaths->push_back("/sys" + value);
        } else if (line.rfind("N: ", 0) == 0) {
            NodeFacts node = hid;
            node.path = "/dev/" + value;
            nodes->push_back(node);
        } else if (line.rfind("E: HID_NAME=", 0) == 0) {
            hid.name = line.substr(12);
        } else if (line.rfind("E: HID_PHYS=", 0) == 0) {
            hid.phys = line.substr(12);
        } else if (line.rfind("E: HID_ID=", 0) == 0 && line.size() >= 31) {
            hid.vendor = uint16_t(std::stoul(line.substr(15, 8), nullptr, 16));
            hid.product = uint16_t(std::stoul(line.substr(24, 8), nullptr, 16));
        } else if (line.rfind("H: report_descriptor=", 0) == 0) {
            hid.descriptor = fromHex(line.substr(21));
        }
    }
    return body;
}

void update(UMockdevIoctlData *data, const void *bytes, size_t length)
{
    umockdev_ioctl_data_update(data, 0, static_cast<guint8 *>(const_cast<void *>(bytes)), gint(length));
}

// Waits until each uevent listener of the sandbox (umockdev's stand-in for
// a netlink socket, a datagram socket named event<fd>) can take one more
// uevent: a connected datagram socket polls writable while its peer's queue
// has room. A listener that never drains is given 30 s, then umockdev meets
// it as before.
void waitForListenerRoom(const std::string &root)
{
    glob_t found{};
    if (::glob((root + "/event*").c_str(), 0, nullptr, &found) != 0)
        return;
    for (size_t i = 0; i < found.gl_pathc; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, found.gl_pathv[i], sizeof address.sun_path - 1);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
            pollfd room{fd, POLLOUT, 0};
            ::poll(&room, 1, 30000);
        }
        if (fd >= 0)
            ::close(fd);
    }
    ::globfree(&found);
}

} // namespace

TestBed::TestBed(std::string recordFolder) : m_recordFolder(std::move(recordFolder))
{
    m_testbed = umockdev_testbed_new();
    m_handler = umockdev_ioctl_base_new();
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(onIoctl), this);
    g_signal_connect(m_handler, "handle-read", G_CALLBACK(onRead), this);
    g_signal_connect(m_handler, "handle-write", G_CALLBACK(onWrite), this);
}

TestBed::~TestBed()
{
    if (m_controlSource)
        g_source_remove(m_controlSource);
    if (m_controlFd >= 0) {
        ::close(m_controlFd);
        ::unlink(m_controlPath.c_str());
    }
    for (auto &device : m_devices) {
        if (device->plugged)
            unplug(size_t(&device - &m_devices[0]));
    }
    if (m_commandLog)
        std::fclose(m_commandLog);
    g_object_unref(m_handler);
    g_object_unref(m_testbed); // removes the sandbox folder
}

std::string TestBed::rootDir() const
{
    gchar *root = umockdev_testbed_get_root_dir(m_testbed);
    std::string dir = root;
    g_free(root);
    return dir;
}

int TestBed::add(const std::string &record, std::string *error,
                 const std::function<void(emu::DeviceConfig &)> &configure)
{
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    std::ifstream file(m_recordFolder + '/' + record + ".umockdev");
    if (!file) {
        *error = "no device record " + m_recordFolder + '/' + record + ".umockdev";
        return -1;
    }
    auto device = std::make_unique<Device>();
    device->record.assign(std::istreambuf_iterator<char>(file), {});
    device->roles = words(headerValue(device->record, "nodes"));
    const std::string kind = words(headerValue(device->record, "firmware")).at(0);
    if (kind == "mouse" || kind == "keyboard") {
        emu::DeviceConfig config = kind == "mouse" ? emu::mouseConfig() : emu::keyboardConfig();
        config.physicalDevice = record + '-' + std::to_string(m_devices.size() + 1);
        if (configure)
            configure(config);
        device->firmware = std::make_unique<emu::EmulatedDevice>(config);
    }
    device->port = int(m_devices.size()) + 1;
    m_devices.push_back(std::move(device));
    if (!plug(*m_devices.back(), error)) {
        m_devices.pop_back();
        return -1;
    }
    const std::vector<std::string> syspaths = m_devices.back()->syspaths;
    const int index = int(m_devices.size()) - 1;
    lock.unlock();
    announce(syspaths, "add");
    return index;
}

emu::EmulatedDevice *TestBed::firmware(size_t device) { return m_devices.at(device)->firmware.get(); }

Faults &TestBed::faults(size_t device) { return m_devices.at(device)->faults; }

std::vector<std::string> TestBed::nodes(size_t device) const { return m_devices.at(device)->nodes; }

bool TestBed::plug(Device &device, std::string *error)
{
    std::string text = device.record;
    replaceAll(text, "@PORT@", std::to_string(device.port));
    for (size_t i = 0; i < 4; ++i) {
        char sequence[8];
        std::snprintf(sequence, sizeof sequence, "%04X", m_nextSequence++);
        replaceAll(text, "@SEQ" + std::to_string(i) + '@', sequence);
        if (i < device.roles.size())
            replaceAll(text, "@NODE" + std::to_string(i) + '@', std::to_string(m_nextNode++));
    }
    std::vector<std::string> syspaths;
    std::vector<NodeFacts> facts;
    const std::string body = parseRecord(text, &syspaths, &facts);
    if (facts.size() != device.roles.size()) {
        *error = "the record's '# nodes:' line does not name each hidraw node";
        return false;
    }
    // The handler listens before the node exists: the preload connects to
    // the node's socket when the node is opened, and a program may open it
    // as soon as it appears (enumerating sysfs needs no uevent).
    GError *gerror = nullptr;
    device.nodes.clear();
    for (size_t i = 0; i < facts.size(); ++i) {
        auto node = std::make_unique<Node>();
        node->device = &device;
        node->role = device.roles[i];
        node->facts = facts[i];
        if (!umockdev_testbed_attach_ioctl(m_testbed, facts[i].path.c_str(), m_handler, &gerror)) {
            *error = std::string("umockdev cannot take the node's calls: ") + gerror->message;
            g_error_free(gerror);
            return false;
        }
        device.nodes.push_back(facts[i].path);
        m_nodes[facts[i].path] = std::move(node);
    }
    if (!umockdev_testbed_add_from_string(m_testbed, body.c_str(), &gerror)) {
        *error = std::string("umockdev cannot add the record: ") + gerror->message;
        g_error_free(gerror);
        return false;
    }
    device.syspaths = syspaths;
    device.plugged = true;
    if (device.firmware)
        device.firmware->setPlugged(true);
    return true;
}

bool TestBed::unplug(size_t index)
{
    std::vector<std::string> syspaths;
    std::vector<UMockdevIoctlClient *> readers;
    {
        const std::lock_guard<std::recursive_mutex> lock(m_mutex);
        Device &device = *m_devices.at(index);
        if (!device.plugged)
            return false;
        device.plugged = false;
        if (device.firmware)
            device.firmware->setPlugged(false);
        for (const std::string &path : device.nodes) {
            Node &node = *m_nodes.at(path);
            node.gone = true;
            node.input.clear();
            readers.insert(readers.end(), node.readers.begin(), node.readers.end());
            node.readers.clear();
        }
        syspaths = device.syspaths;
    }
    // The handlers stay attached for good (node numbers are never reused):
    // a program that opens a node while it goes, or opened it just before,
    // gets ENODEV from them, where a detached handler's socket would refuse
    // or reset the connection and umockdev's preload would end the program.
    // The uevents are made from the sysfs entries, so these go after them;
    // the reads blocked on the nodes fail last, when the nodes are gone: a
    // failed read sends a program straight back to open() the node.
    std::reverse(syspaths.begin(), syspaths.end()); // children first, as the kernel announces them
    announce(syspaths, "remove");
    for (const std::string &syspath : syspaths)
        umockdev_testbed_remove_device(m_testbed, syspath.c_str());
    for (UMockdevIoctlClient *reader : readers) {
        umockdev_ioctl_client_complete(reader, -1, ENODEV);
        g_object_unref(reader);
    }
    return true;
}

bool TestBed::replug(size_t index, std::string *error)
{
    std::vector<std::string> syspaths;
    {
        const std::lock_guard<std::recursive_mutex> lock(m_mutex);
        Device &device = *m_devices.at(index);
        if (device.plugged) {
            *error = "the device is plugged in";
            return false;
        }
        if (!plug(device, error))
            return false;
        syspaths = device.syspaths;
    }
    announce(syspaths, "add");
    return true;
}

void TestBed::announce(const std::vector<std::string> &syspaths, const char *action)
{
    // umockdev hands each uevent to every listener without waiting and ends
    // the test bed when a listener's queue is full. The kernel's netlink
    // queues are deep, umockdev's stand-ins hold ten uevents: a program
    // whose GUI thread is busy for a moment fills one with a single unplug
    // and replug. So each uevent waits until every listener has room.
    // Control requests and the schedule come here without the devices'
    // lock: a program may drain its queue only once the nodes answered it.
    const std::lock_guard<std::mutex> sending(m_announceMutex);
    for (const std::string &syspath : syspaths) {
        waitForListenerRoom(rootDir());
        umockdev_testbed_uevent(m_testbed, syspath.c_str(), action);
    }
}

std::map<std::string, std::string> TestBed::environment() const
{
    // The test bed's own process may already run under umockdev's preload.
    const char *given = g_getenv("LD_PRELOAD");
    std::string preload = given ? given : "";
    if (preload.find("libumockdev-preload") == std::string::npos)
        preload = "libumockdev-preload.so.0 " + preload;
    preload = std::string(R5_MOCKBED_FD_TABLE_LOCK_PRELOAD) + ' ' + preload;
    if (m_noAccess)
        preload = std::string(R5_MOCKBED_NO_ACCESS_PRELOAD) + ' ' + preload;
    std::map<std::string, std::string> env{{"LD_PRELOAD", preload}, {"UMOCKDEV_DIR", rootDir()}};
    if (m_controlFd >= 0)
        env["R5_MOCKBED_CONTROL"] = m_controlPath;
    return env;
}

bool TestBed::openControl(std::string path, std::string *error)
{
    if (path.empty())
        path = rootDir() + "/control";
    if (::mkfifo(path.c_str(), 0600) != 0) {
        *error = "cannot make " + path + ": " + std::strerror(errno);
        return false;
    }
    // Opened for writing too, so that the FIFO never reports an end.
    m_controlFd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_controlFd < 0) {
        *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    m_controlPath = path;
    m_controlSource = g_unix_fd_add(m_controlFd, G_IO_IN, GUnixFDSourceFunc(onControl), this);
    return true;
}

int TestBed::onControl(int fd, unsigned, TestBed *self)
{
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0)
        self->m_controlBuffer.append(buffer, size_t(n));
    for (size_t end; (end = self->m_controlBuffer.find('\n')) != std::string::npos;) {
        const std::vector<std::string> request = words(self->m_controlBuffer.substr(0, end));
        self->m_controlBuffer.erase(0, end + 1);
        const size_t device = request.size() >= 2 ? std::strtoul(request.back().c_str(), nullptr, 10) : 0;
        std::string error;
        const bool understood = device < self->m_devices.size()
                                && ((request.size() == 2 && (request[0] == "unplug" || request[0] == "replug"))
                                    || (request.size() == 3 && request[0] == "fault"));
        if (!understood)
            std::fprintf(stderr, "r5-mockbed: control request not understood\n");
        else if (request[0] == "unplug")
            self->unplug(device);
        else if (request[0] == "replug" && !self->replug(device, &error))
            std::fprintf(stderr, "r5-mockbed: %s\n", error.c_str());
        else if (request[0] == "fault" && !self->setFaultFromNow(device, request[1]))
            std::fprintf(stderr, "r5-mockbed: no fault %s\n", request[1].c_str());
    }
    return G_SOURCE_CONTINUE;
}

bool TestBed::setFaultFromNow(size_t index, const std::string &assignment)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Device &device = *m_devices.at(index);
    if (!device.faults.set(assignment))
        return false;
    device.calls.clear();
    device.inputReports = 0;
    return true;
}

TestBed::Node *TestBed::nodeOf(UMockdevIoctlClient *client)
{
    const auto it = m_nodes.find(umockdev_ioctl_client_get_devnode(client));
    return it == m_nodes.end() ? nullptr : it->second.get();
}

bool TestBed::countCall(Node &node, const char *call, int Faults::*unplugAt)
{
    if (node.gone)
        return false;
    Device &device = *node.device;
    if (node.role != "command")
        return true;
    if (++device.calls[call] != device.faults.*unplugAt)
        return true;
    unplug(size_t(std::find_if(m_devices.begin(), m_devices.end(),
                               [&device](const auto &d) { return d.get() == &device; })
                  - m_devices.begin()));
    return false;
}

bool TestBed::setCommandLog(const std::string &path, std::string *error)
{
    m_commandLog = std::fopen(path.c_str(), "w");
    if (!m_commandLog)
        *error = "cannot write " + path + ": " + std::strerror(errno);
    return m_commandLog != nullptr;
}

void TestBed::logCommand(const Node &node, const std::string &line)
{
    if (!m_commandLog || node.role != "command")
        return;
    std::fprintf(m_commandLog, "%s\n", line.c_str());
    std::fflush(m_commandLog);
}

void TestBed::collectInput(Device &device)
{
    if (!device.firmware || !device.plugged)
        return;
    const int reportLength = device.firmware->config().reportLength;
    for (const std::string &path : device.nodes) {
        Node &node = *m_nodes.at(path);
        if (node.role == "plain")
            continue;
        for (;;) {
            std::vector<uint8_t> report(size_t(reportLength), 0);
            const int n = device.firmware->read(node.role == "command", report.data(), report.size(), 0);
            if (n <= 0)
                break;
            // The ready report is short in the firmware model; the node
            // delivers whole reports of the length its descriptor declares.
            if (node.role == "command") {
                const int number = ++device.inputReports;
                if (device.faults.silentFromReport > 0 && number >= device.faults.silentFromReport)
                    continue;
                if (number == device.faults.shortReport)
                    report.resize(report.size() / 2);
            }
            node.input.push_back(report);
        }
        serveReaders(node);
    }
}

void TestBed::serveReaders(Node &node)
{
    // A byte in the pty makes poll() on the node report input, as the kernel
    // does while reports are queued; read() takes it back out.
    const int master = umockdev_testbed_get_dev_fd(m_testbed, node.facts.path.c_str());
    if (!node.input.empty() && !node.readable && master >= 0) {
        const char marker = 1;
        node.readable = ::write(master, &marker, 1) == 1;
    }
    while (!node.input.empty() && !node.readers.empty()) {
        UMockdevIoctlClient *reader = node.readers.front();
        node.readers.pop_front();
        if (node.readable) {
            int err = 0;
            umockdev_ioctl_client_execute(reader, &err, nullptr);
            node.readable = false;
        }
        const std::vector<uint8_t> report = node.input.front();
        node.input.pop_front();
        UMockdevIoctlData *buffer = umockdev_ioctl_client_get_arg(reader);
        const size_t n = std::min(report.size(), size_t(buffer->data_len));
        update(buffer, report.data(), n);
        umockdev_ioctl_client_complete(reader, glong(n), 0);
        g_object_unref(reader);
        if (!node.input.empty() && master >= 0) {
            const char marker = 1;
            node.readable = ::write(master, &marker, 1) == 1;
        }
    }
}

int TestBed::onRead(UMockdevIoctlBase *, UMockdevIoctlClient *client, TestBed *self)
{
    const std::lock_guard<std::recursive_mutex> lock(self->m_mutex);
    Node *node = self->nodeOf(client);
    if (!node || !self->countCall(*node, "read", &Faults::unplugAtRead)) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return TRUE;
    }
    self->logCommand(*node, "read");
    // The node's fd blocks like the kernel's: the read waits for a report.
    node->readers.push_back(static_cast<UMockdevIoctlClient *>(g_object_ref(client)));
    self->serveReaders(*node);
    return TRUE;
}

int TestBed::onWrite(UMockdevIoctlBase *, UMockdevIoctlClient *client, TestBed *self)
{
    const std::lock_guard<std::recursive_mutex> lock(self->m_mutex);
    Node *node = self->nodeOf(client);
    if (!node || !self->countCall(*node, "write", &Faults::unplugAtWrite)) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return TRUE;
    }
    self->logCommand(*node, "write");
    UMockdevIoctlData *data = umockdev_ioctl_client_get_arg(client);
    emu::EmulatedDevice *firmware = node->device->firmware.get();
    const int n = firmware && node->role != "plain"
                      ? firmware->write(node->role == "command", data->data, size_t(data->data_len))
                      : -1;
    umockdev_ioctl_client_complete(client, n < 0 ? -1 : n, n < 0 ? EPIPE : 0);
    self->collectInput(*node->device);
    return TRUE;
}

int TestBed::onIoctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, TestBed *self)
{
    const std::lock_guard<std::recursive_mutex> lock(self->m_mutex);
    Node *node = self->nodeOf(client);
    if (!node || !self->countCall(*node, "ioctl", &Faults::unplugAtIoctl)) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return TRUE;
    }
    self->answerIoctl(*node, client);
    return TRUE;
}

void TestBed::answerIoctl(Node &node, UMockdevIoctlClient *client)
{
    const gulong request = umockdev_ioctl_client_get_request(client);
    const size_t size = _IOC_SIZE(request);
    if (_IOC_TYPE(request) != 'H') {
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return;
    }
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(client);
    UMockdevIoctlData *buffer = umockdev_ioctl_data_resolve(arg, 0, size, nullptr);
    if (!buffer) {
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
    }
    emu::EmulatedDevice *firmware = node.role == "plain" ? nullptr : node.device->firmware.get();
    long result = 0;
    int err = 0;
    const NodeFacts &facts = node.facts;
    auto answerText = [&](const std::string &text) {
        const size_t n = std::min(size, text.size() + 1);
        update(buffer, text.c_str(), n);
        result = long(n);
    };
    switch (_IOC_NR(request)) {
    case _IOC_NR(HIDIOCGRDESCSIZE): {
        const int length = int(facts.descriptor.size());
        update(buffer, &length, sizeof length);
        break;
    }
    case _IOC_NR(HIDIOCGRDESC): {
        hidraw_report_descriptor descriptor{};
        std::memcpy(&descriptor.size, buffer->data, sizeof descriptor.size);
        if (descriptor.size > facts.descriptor.size()) {
            result = -1;
            err = EINVAL;
            break;
        }
        std::copy_n(facts.descriptor.begin(), descriptor.size, descriptor.value);
        update(buffer, &descriptor, sizeof descriptor);
        break;
    }
    case _IOC_NR(HIDIOCGRAWINFO): {
        const hidraw_devinfo info{BUS_USB, int16_t(facts.vendor), int16_t(facts.product)};
        update(buffer, &info, sizeof info);
        break;
    }
    case _IOC_NR(HIDIOCGRAWNAME(0)): answerText(facts.name); break;
    case _IOC_NR(HIDIOCGRAWPHYS(0)): answerText(facts.phys); break;
    case _IOC_NR(HIDIOCSFEATURE(0)):
        // Report id 0 leads the buffer and is not sent, yet counted in the result.
        result = firmware && node.role == "command" ? firmware->sendFeatureReport(buffer->data, size) : -1;
        if (result < 0) {
            err = EPIPE;
        } else {
            node.input.clear(); // a new command block ends what the firmware was sending
            std::string line = "block";
            char hex[4];
            // firmware() hands out a copy: keep it alive for the loop.
            const auto state = firmware->firmware();
            for (uint8_t byte : state.blocks.back()) {
                std::snprintf(hex, sizeof hex, " %02X", byte);
                line += hex;
            }
            logCommand(node, line);
        }
        break;
    case _IOC_NR(HIDIOCGFEATURE(0)): {
        logCommand(node, "reply");
        std::vector<uint8_t> report(buffer->data, buffer->data + size);
        result = firmware && node.role == "command" ? firmware->getFeatureReport(report.data(), size, 0) : -1;
        if (result < 0)
            err = EPIPE;
        else
            update(buffer, report.data(), size_t(result));
        break;
    }
    default:
        result = -1;
        err = ENOTTY;
    }
    umockdev_ioctl_client_complete(client, result, err);
    g_object_unref(buffer);
    collectInput(*node.device);
}

} // namespace mockbed
