// Command exchanges read back from a wire trace: each command block the
// program sent, unscrambled, with the payload reports it wrote after it, and
// the device's ready reports. The one reading of a trace that every test
// shares.
#pragma once

#include "scramble.h"
#include "wire_trace.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wire {

struct Exchange {
    std::array<uint8_t, 8> block{}; // as the program built it, unscrambled
    std::vector<uint8_t> payload;   // the reports written after it, report ids dropped
};

// secrecyCode: the code the blocks were scrambled with, nullptr when they
// went plain. reportLength: payload bytes a report carries, 0 for all it
// carried. path: only this node's exchanges, empty for every node. Writes
// before the first block belong to no exchange and are left out.
inline std::vector<Exchange> exchanges(const std::vector<hid::WireTrace::Entry> &entries, const uint8_t *secrecyCode,
                                       size_t reportLength = 0, const std::string &path = {})
{
    std::vector<Exchange> out;
    for (const hid::WireTrace::Entry &e : entries) {
        if (!path.empty() && e.path != path)
            continue;
        if (e.op == hid::WireTrace::Op::SendFeature && e.bytes.size() >= 9) {
            Exchange x;
            std::copy(e.bytes.begin() + 1, e.bytes.begin() + 9, x.block.begin());
            if (secrecyCode)
                Scramble::decrypt(x.block.data(), secrecyCode);
            out.push_back(x);
        } else if (e.op == hid::WireTrace::Op::Write && !out.empty() && e.bytes.size() > 1) {
            const size_t carried = e.bytes.size() - 1;
            const size_t taken = reportLength ? std::min(reportLength, carried) : carried;
            out.back().payload.insert(out.back().payload.end(), e.bytes.begin() + 1, e.bytes.begin() + 1 + long(taken));
        }
    }
    return out;
}

// The device's ready report (04 04 00 00), as read from its event node.
inline bool isReadyReport(const hid::WireTrace::Entry &e, const std::string &eventPath)
{
    return e.op == hid::WireTrace::Op::Read && e.path == eventPath && e.result == 4
           && e.bytes == std::vector<uint8_t>{0x04, 0x04, 0x00, 0x00};
}

} // namespace wire
