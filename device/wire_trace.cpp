/*
 * Records every call across the HID seam into a mutex-guarded list and, once a file is set, as one
 * flushed text line each; traced() wraps a backend so that enumerate, open and every call on an
 * opened device are recorded after the inner call returns. Lines of 9-byte feature reports also
 * show the unscrambled block while scrambling is on, and setNextReplyScrambled() marks whether the
 * next feature-in entry gets that decoding.
 */
#include "wire_trace.h"

#include "scramble.h"

#include <cerrno>
#include <cstring>

namespace hid {

WireTrace::WireTrace() : m_start(std::chrono::steady_clock::now()) {}

WireTrace::~WireTrace()
{
    if (m_file)
        std::fclose(m_file);
}

// The file is opened before the lock is taken, so a failed open leaves the current file and its
// write error untouched; a successful one replaces the old file and clears the earlier error.
bool WireTrace::writeTo(const std::string &fileName, std::string *error)
{
    FILE *file = std::fopen(fileName.c_str(), "w");
    if (!file) {
        if (error)
            *error = "cannot write the trace file " + fileName + ": " + std::strerror(errno);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    m_file = file;
    m_fileName = fileName;
    m_writeError.clear();
    return true;
}

void WireTrace::setScrambling(bool on, const uint8_t code[8])
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scrambling = on;
    // The code is copied even when scrambling is switched off, so the caller must always pass 8
    // readable bytes.
    std::memcpy(m_code, code, 8);
}

void WireTrace::setNextReplyScrambled(bool scrambled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nextReplyScrambled = scrambled;
}

std::string WireTrace::writeError() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writeError;
}

void WireTrace::record(Op op, const std::string &path, const uint8_t *data, size_t length, int result)
{
    // The timestamp is taken before the lock, so entries from several threads can land slightly
    // out of time order.
    Entry entry{std::chrono::steady_clock::now(), op, path,
                data ? std::vector<uint8_t>(data, data + length) : std::vector<uint8_t>{}, result};
    std::lock_guard<std::mutex> lock(m_mutex);
    // The flag covers one reply only: each feature-in entry consumes it and resets it to
    // scrambled, so setNextReplyScrambled() must come before the getFeatureReport it describes.
    if (op == Op::GetFeature) {
        entry.scrambled = m_nextReplyScrambled;
        m_nextReplyScrambled = true;
    }
    if (m_file) {
        const bool written = std::fputs(format(entry).c_str(), m_file) >= 0 && std::fputc('\n', m_file) != EOF &&
                             std::fflush(m_file) == 0;
        // Only the first write failure is kept; later lines are still attempted, and the entry is
        // kept in memory either way.
        if (!written && m_writeError.empty())
            m_writeError = "cannot write the trace file " + m_fileName + ": " + std::strerror(errno);
    }
    m_entries.push_back(std::move(entry));
}

std::vector<WireTrace::Entry> WireTrace::entries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
}

// Only the in-memory entries are dropped; lines already written stay in the file.
void WireTrace::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

// The trailing return covers a value outside the enumerators.
const char *WireTrace::name(Op op)
{
    switch (op) {
    case Op::Enumerate: return "enumerate";
    case Op::Open: return "open";
    case Op::Close: return "close";
    case Op::SendFeature: return "feature-out";
    case Op::GetFeature: return "feature-in";
    case Op::Write: return "write";
    case Op::Read: return "read";
    }
    return "?";
}

std::string WireTrace::format(const Entry &entry) const
{
    // Microseconds since construction; for example 2500123 prints as 2.500123.
    const auto usecs = std::chrono::duration_cast<std::chrono::microseconds>(entry.time - m_start).count();
    const bool incoming = entry.op == Op::GetFeature || entry.op == Op::Read;
    char head[64];
    std::snprintf(head, sizeof head, "%lld.%06lld %s ", static_cast<long long>(usecs / 1000000),
                  static_cast<long long>(usecs % 1000000), incoming ? "<" : ">");
    std::string line = head;
    line += name(entry.op);
    line += ' ';
    line += entry.path;
    auto hex = [](const uint8_t *p, size_t n) {
        std::string out;
        char byte[4];
        for (size_t i = 0; i < n; ++i) {
            std::snprintf(byte, sizeof byte, " %02X", p[i]);
            out += byte;
        }
        return out;
    };
    // substr(1) drops the leading space the hex lambda puts before every byte.
    if (!entry.bytes.empty())
        line += " [" + hex(entry.bytes.data(), entry.bytes.size()).substr(1) + "]";
    line += " -> " + std::to_string(entry.result);
    // Only a 9-byte report, a report id followed by one 8-byte block, carries a block; byte 0 is
    // skipped before decrypting, and failed calls are not decoded.
    const bool block = (entry.op == Op::SendFeature || entry.op == Op::GetFeature) && entry.bytes.size() == 9;
    if (m_scrambling && block && entry.scrambled && entry.result >= 0) {
        uint8_t plain[8];
        std::memcpy(plain, entry.bytes.data() + 1, 8);
        Scramble::decrypt(plain, m_code);
        line += " plain [" + hex(plain, 8).substr(1) + "]";
    }
    return line;
}

namespace {

class TracedDevice : public Device {
public:
    TracedDevice(std::unique_ptr<Device> inner, std::string path, std::shared_ptr<WireTrace> trace)
        : m_inner(std::move(inner)), m_path(std::move(path)), m_trace(std::move(trace))
    {
    }
    ~TracedDevice() override
    {
        // The inner device is destroyed first, so the close entry is written only after the node
        // itself is closed.
        m_inner.reset();
        m_trace->record(WireTrace::Op::Close, m_path, nullptr, 0, 0);
    }
    int setBlocking(bool blocking) override { return m_inner->setBlocking(blocking); }
    int sendFeatureReport(const uint8_t *data, size_t length) override
    {
        const int result = m_inner->sendFeatureReport(data, length);
        m_trace->record(WireTrace::Op::SendFeature, m_path, data, length, result);
        return result;
    }
    int getFeatureReport(uint8_t *data, size_t length, int timeoutMs) override
    {
        const int result = m_inner->getFeatureReport(data, length, timeoutMs);
        // Only the bytes the device actually returned are recorded; on failure or 0 the entry has
        // no bytes.
        m_trace->record(WireTrace::Op::GetFeature, m_path, data, result > 0 ? size_t(result) : 0, result);
        return result;
    }
    int write(const uint8_t *data, size_t length) override
    {
        const int result = m_inner->write(data, length);
        m_trace->record(WireTrace::Op::Write, m_path, data, length, result);
        return result;
    }
    int read(uint8_t *data, size_t length, int timeoutMs) override
    {
        const int result = m_inner->read(data, length, timeoutMs);
        m_trace->record(WireTrace::Op::Read, m_path, data, result > 0 ? size_t(result) : 0, result);
        return result;
    }
    std::string lastError() const override { return m_inner->lastError(); }

private:
    std::unique_ptr<Device> m_inner;
    std::string m_path;
    std::shared_ptr<WireTrace> m_trace;
};

class TracedBackend : public Backend {
public:
    TracedBackend(std::unique_ptr<Backend> inner, std::shared_ptr<WireTrace> trace)
        : m_inner(std::move(inner)), m_trace(std::move(trace))
    {
    }
    std::vector<InterfaceInfo> enumerate(uint16_t vendorId, uint16_t productId) override
    {
        auto list = m_inner->enumerate(vendorId, productId);
        // Vendor and product ids are recorded big-endian as four bytes, and the result field holds
        // the number of interfaces found.
        const uint8_t ids[4] = {uint8_t(vendorId >> 8), uint8_t(vendorId), uint8_t(productId >> 8), uint8_t(productId)};
        m_trace->record(WireTrace::Op::Enumerate, "", ids, 4, int(list.size()));
        return list;
    }
    std::unique_ptr<Device> open(const std::string &path, std::string *error) override
    {
        auto device = m_inner->open(path, error);
        // Failed opens are recorded as well, with result -1, before null is returned.
        m_trace->record(WireTrace::Op::Open, path, nullptr, 0, device ? 0 : -1);
        if (!device)
            return nullptr;
        return std::make_unique<TracedDevice>(std::move(device), path, m_trace);
    }

private:
    std::unique_ptr<Backend> m_inner;
    std::shared_ptr<WireTrace> m_trace;
};

} // namespace

std::unique_ptr<Backend> traced(std::unique_ptr<Backend> inner, std::shared_ptr<WireTrace> trace)
{
    return std::make_unique<TracedBackend>(std::move(inner), std::move(trace));
}

} // namespace hid
