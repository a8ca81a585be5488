// A mocked kernel for the R5 devices: umockdev's sandboxed sysfs and /dev
// with the mouse and the keyboard in it, as udev and hidraw show them, and
// their nodes answered by the emulated firmware. A program started with
// environment() (umockdev's preload) finds them through libudev and hidapi's
// hidraw backend like real devices. The handlers of the nodes run on
// umockdev's own worker thread, the hot-plug schedule and the control
// channel on the GLib main context of the thread that built the TestBed:
// one lock keeps the devices whole between them.
#pragma once

#include "emulated_device.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;

namespace mockbed {

// Faults at the kernel boundary, on a device's command node. Calls and
// input reports are counted from 1.
struct Faults {
    int unplugAtIoctl = -1;     // this ioctl finds the device gone (ENODEV): it is unplugged
    int unplugAtRead = -1;
    int unplugAtWrite = -1;
    int silentFromReport = -1;  // from this input report on the device sends nothing
    int shortReport = -1;       // this input report arrives with half its bytes

    // "unplug-at-write=2" and the like; false for an unknown name.
    bool set(const std::string &assignment);
};

class TestBed {
public:
    // recordFolder holds the device records (*.umockdev).
    explicit TestBed(std::string recordFolder);
    ~TestBed();
    TestBed(const TestBed &) = delete;
    TestBed &operator=(const TestBed &) = delete;

    // Adds a device from its record ("r5-mouse", "keyboard", ...) and plugs it
    // in; its index, or -1 with *error set. configure changes its firmware's
    // configuration (a record without firmware ignores it).
    int add(const std::string &record, std::string *error,
            const std::function<void(emu::DeviceConfig &)> &configure = {});
    size_t deviceCount() const { return m_devices.size(); }
    // nullptr for a device without firmware.
    emu::EmulatedDevice *firmware(size_t device);
    Faults &faults(size_t device);
    // The hidraw nodes the device has now, in the order of its record.
    std::vector<std::string> nodes(size_t device) const;

    // Removes the device's nodes and sysfs entries, with "remove" uevents;
    // open handles fail with ENODEV from then on. replug() adds it back, with
    // "add" uevents and new hidraw numbers, its firmware state kept.
    bool unplug(size_t device);
    bool replug(size_t device, std::string *error);

    // Opening the nodes fails with EACCES, as for a user without the udev rule.
    void setNoAccess(bool on) { m_noAccess = on; }
    // Every call on a mouse's command node, one line each, in the order the
    // node saw them: "block XX..." (the block as the firmware unscrambled
    // it), "reply", "write", "read". Two programs on one node show there
    // whether their exchanges stayed whole.
    bool setCommandLog(const std::string &path, std::string *error);
    // The preload (and with it the sandbox) for a program run inside.
    std::map<std::string, std::string> environment() const;
    std::string rootDir() const;

    // Lines "unplug N" and "replug N" (N from 0) written to the FIFO at path
    // (default: in the sandbox) act as if the user did it; "fault NAME=K N"
    // sets a fault as setFaultFromNow() does. A program inside finds the
    // path in R5_MOCKBED_CONTROL.
    bool openControl(std::string path, std::string *error);
    // A fault ("unplug-at-ioctl=1" and the like) whose calls and reports are
    // counted from now on; false for an unknown one.
    bool setFaultFromNow(size_t device, const std::string &assignment);

private:
    struct Device;
    struct Node;
    static int onIoctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, TestBed *self);
    static int onRead(UMockdevIoctlBase *, UMockdevIoctlClient *client, TestBed *self);
    static int onWrite(UMockdevIoctlBase *, UMockdevIoctlClient *client, TestBed *self);
    static int onControl(int fd, unsigned condition, TestBed *self);

    // Adds the device's sysfs entries and nodes, without uevents.
    bool plug(Device &device, std::string *error);
    void announce(const std::vector<std::string> &syspaths, const char *action);
    Node *nodeOf(UMockdevIoctlClient *client);
    // Counts a call and applies a fault due at it; false when the device is gone.
    bool countCall(Node &node, const char *call, int Faults::*unplugAt);
    void logCommand(const Node &node, const std::string &line);
    // Moves what the firmware has to send into the nodes' input queues.
    void collectInput(Device &device);
    void serveReaders(Node &node);
    void answerIoctl(Node &node, UMockdevIoctlClient *client);

    std::recursive_mutex m_mutex; // a handler's call may unplug its device
    std::mutex m_announceMutex;   // umockdev's uevent sender is not shared safely
    std::string m_recordFolder;
    UMockdevTestbed *m_testbed = nullptr;
    UMockdevIoctlBase *m_handler = nullptr;
    std::vector<std::unique_ptr<Device>> m_devices;
    std::map<std::string, std::unique_ptr<Node>> m_nodes; // by /dev path; gone nodes stay
    int m_nextNode = 0;
    int m_nextSequence = 1;
    bool m_noAccess = false;
    int m_controlFd = -1;
    unsigned m_controlSource = 0;
    std::string m_controlPath;
    std::string m_controlBuffer;
    FILE *m_commandLog = nullptr;
};

} // namespace mockbed
