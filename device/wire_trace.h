// A record of every report that crosses the HID seam: what the program sent
// and what the device answered, byte for byte. Tests read the entries; users
// switch a file on (--trace FILE, or R5CONF_TRACE) to diagnose a real device.
#pragma once

#include "hid_seam.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace hid {

class WireTrace {
public:
    enum class Op { Enumerate, Open, Close, SendFeature, GetFeature, Write, Read };

    struct Entry {
        std::chrono::steady_clock::time_point time;
        Op op;
        std::string path;
        std::vector<uint8_t> bytes; // as they crossed the seam (after the call for reads)
        int result;
        bool scrambled = true; // a reply block: scrambled like the command block when scrambling is on
    };

    WireTrace();
    ~WireTrace();
    WireTrace(const WireTrace &) = delete;
    WireTrace &operator=(const WireTrace &) = delete;

    // Also write every entry as one text line; false with *error when the
    // file cannot be opened.
    bool writeTo(const std::string &fileName, std::string *error);
    // With scrambling on, file lines of 9-byte feature reports also show the
    // unscrambled block.
    void setScrambling(bool on, const uint8_t code[8]);
    // The next reply block comes scrambled (a reply without payload) or as
    // the device sent it (the reply of a payload read).
    void setNextReplyScrambled(bool scrambled);
    // Why the trace file could not be written, empty while it could.
    std::string writeError() const;

    void record(Op op, const std::string &path, const uint8_t *data, size_t length, int result);
    std::vector<Entry> entries() const;
    void clear();

    static const char *name(Op op);
    std::string format(const Entry &entry) const;

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::chrono::steady_clock::time_point m_start;
    FILE *m_file = nullptr;
    std::string m_fileName;
    std::string m_writeError;
    bool m_scrambling = false;
    bool m_nextReplyScrambled = true;
    uint8_t m_code[8] = {};
};

// Wraps any backend and records each call into a trace.
std::unique_ptr<Backend> traced(std::unique_ptr<Backend> inner, std::shared_ptr<WireTrace> trace);

} // namespace hid
