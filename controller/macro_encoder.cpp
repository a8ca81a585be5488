#include "macro_encoder.h"

#include "key_names.h"
#include "macro_library.h"

#include <algorithm>

namespace MacroEncoder {

QList<uchar> encode(const QStringList &steps, int deviceType)
{
    const QString press = MacroLibrary::stepTag(MacroLibrary::Step::Press);
    const QString release = MacroLibrary::stepTag(MacroLibrary::Step::Release);
    const QString delay = MacroLibrary::stepTag(MacroLibrary::Step::Delay);
    constexpr int tagLength = MacroLibrary::tagLength;

    QList<uchar> out{0x00, 0x01};
    // A mouse press or release record carries the pause after it in bits 0
    // to 6 of its first byte. A short pause is only folded into such a record:
    // when the step before added nothing (an unknown key) and the bytes before
    // it are the header or a delay, folding would overwrite those, so the
    // pause keeps its own long form instead.
    bool lastIsKeyRecord = false;

    for (int i = 0; i < steps.size(); ++i) {
        const QString &step = steps[i];
        const QString tag = step.right(tagLength);
        const QString value = step.left(std::max(0, int(step.size()) - tagLength));
        if (tag == press || tag == release) {
            const uchar code = KeyNames::code(value);
            if (code) {
                out << (tag == press ? 0x01 : 0x81) << code;
                lastIsKeyRecord = true;
            }
            continue;
        }
        if (tag != delay)
            continue;
        bool ok = false;
        const int g = value.toInt(&ok);
        if (!ok || g == 0)
            continue;
        if (deviceType == 0) {
            const int units = g / 10;
            out << 0x7F << 0x00 << uchar(units >> 8) << uchar(units & 0xFF);
            lastIsKeyRecord = false;
        } else if (deviceType == 1) {
            const bool afterDelay = i > 0 && steps[i - 1].right(tagLength) == delay;
            if (g <= 1270 && i > 0 && !afterDelay && lastIsKeyRecord) {
                uchar &first = out[out.size() - 2];
                first = uchar((first & 0x80) | (((std::max(g, 10) + 5) / 10) & 0x7F));
            } else if (g > 1270 && g <= 5100) {
                out << uchar((std::max(g, 20) + 10) / 20) << 0x01;
                lastIsKeyRecord = false;
            } else {
                const int n = (std::max(g, 20) + 10) / 20;
                out << 0x00 << 0x01 << uchar(n >> 8) << uchar(n & 0xFF);
                lastIsKeyRecord = false;
            }
        }
    }
    out << 0x00 << 0x00;
    return out;
}

int stepsThatFit(const QStringList &steps, int deviceType, int capacity)
{
    // The end mark is what a full macro goes without: a step fits when its
    // bytes do.
    constexpr int endMarkBytes = 2;
    int fit = 0;
    while (fit < steps.size() && encode(steps.mid(0, fit + 1), deviceType).size() - endMarkBytes <= capacity)
        ++fit;
    return fit;
}

} // namespace MacroEncoder
