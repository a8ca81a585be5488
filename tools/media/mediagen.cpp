// Synthesises the program's sound cues and its background loop as 16-bit PCM
// WAV files. Everything is computed from fixed formulas and a fixed noise seed,
// so every build produces the same bytes.
//
//   r5_mediagen --cues DIR                 writes DIR/01.wav … DIR/04.wav
//   r5_mediagen --loop FILE [--seconds S]  writes the background loop (stereo)
//
// The loop is encoded to mp3 by the build afterwards.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

struct Signal {
    int channels = 1;
    std::vector<double> samples; // interleaved, nominal range −1…1

    size_t frames() const { return samples.size() / size_t(channels); }
};

Signal makeSignal(int channels, double seconds)
{
    Signal s;
    s.channels = channels;
    s.samples.assign(size_t(std::lround(seconds * kRate)) * size_t(channels), 0.0);
    return s;
}

// Deterministic white noise, so the files do not change between builds.
class Noise {
public:
    double next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return double(state_ >> 11) / double(1ull << 52) - 1.0;
    }

private:
    uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// Chamberlin state-variable filter, band-pass output; stable for the
// centre frequencies used here (well below a sixth of the sample rate).
class BandPass {
public:
    double process(double in, double centreHz, double q)
    {
        const double f = 2.0 * std::sin(kPi * centreHz / kRate);
        const double damp = 1.0 / q;
        low_ += f * band_;
        const double high = in - low_ - damp * band_;
        band_ += f * high;
        return band_;
    }

private:
    double low_ = 0.0;
    double band_ = 0.0;
};

void normalise(Signal &s, double peak)
{
    double max = 0.0;
    for (double v : s.samples)
        max = std::max(max, std::fabs(v));
    if (max <= 0.0)
        return;
    const double gain = peak / max;
    for (double &v : s.samples)
        v *= gain;
}

// Short raised-cosine ramps at both ends so that no cue starts or stops with a click.
void fadeEdges(Signal &s, double inSeconds, double outSeconds)
{
    const size_t frames = s.frames();
    const size_t in = std::min(frames, size_t(inSeconds * kRate));
    const size_t out = std::min(frames, size_t(outSeconds * kRate));
    for (size_t i = 0; i < frames; ++i) {
        double g = 1.0;
        if (i < in)
            g *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(in));
        if (i >= frames - out)
            g *= 0.5 - 0.5 * std::cos(kPi * double(frames - 1 - i) / double(out));
        for (int c = 0; c < s.channels; ++c)
            s.samples[i * size_t(s.channels) + size_t(c)] *= g;
    }
}

bool writeWav(const std::string &path, const Signal &s)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    const uint32_t dataBytes = uint32_t(s.samples.size() * 2);
    const uint16_t channels = uint16_t(s.channels);
    const uint32_t byteRate = uint32_t(kRate) * channels * 2;
    const uint16_t blockAlign = uint16_t(channels * 2);
    auto u32 = [f](uint32_t v) {
        const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [f](uint16_t v) {
        const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1); // PCM
    u16(channels);
    u32(uint32_t(kRate));
    u32(byteRate);
    u16(blockAlign);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    for (double v : s.samples) {
        const double clamped = std::clamp(v, -1.0, 1.0);
        u16(uint16_t(int16_t(std::lround(clamped * 32767.0))));
    }
    const bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

// A soft bell: a few inharmonic partials, the upper ones dying faster.
void addBell(Signal &s, double startSeconds, double freq, double amplitude, double decaySeconds)
{
    struct Partial { double ratio, gain, decay; };
    static const Partial partials[] = {
        {1.0, 1.0, 1.0}, {2.0, 0.35, 0.55}, {2.76, 0.12, 0.35}, {4.07, 0.05, 0.2}};
    const size_t start = size_t(startSeconds * kRate);
    for (size_t i = start; i < s.frames(); ++i) {
        const double t = double(i - start) / kRate;
        const double attack = std::min(1.0, t / 0.004);
        double v = 0.0;
        for (const Partial &p : partials)
            v += p.gain * std::exp(-t / (decaySeconds * p.decay)) * std::sin(kTwoPi * freq * p.ratio * t);
        s.samples[i] += amplitude * attack * v;
    }
}

// 01: start chime, a rising major arpeggio of bells.
Signal startChime()
{
    Signal s = makeSignal(1, 1.4);
    addBell(s, 0.00, 783.99, 0.8, 0.45);  // G5
    addBell(s, 0.09, 987.77, 0.7, 0.45);  // B5
    addBell(s, 0.18, 1174.66, 0.65, 0.5); // D6
    addBell(s, 0.27, 1567.98, 0.5, 0.55); // G6
    fadeEdges(s, 0.002, 0.15);
    normalise(s, 0.5);
    return s;
}

// 02: page change, a short airy whoosh: band-passed noise sweeping upwards,
// rounded off by a quiet low thump.
Signal pageWhoosh()
{
    Signal s = makeSignal(1, 0.32);
    Noise noise;
    BandPass bp;
    const size_t n = s.frames();
    for (size_t i = 0; i < n; ++i) {
        const double x = double(i) / double(n - 1);
        const double centre = 600.0 * std::pow(6.0, x); // 600 Hz → 3.6 kHz
        const double env = std::pow(std::sin(kPi * std::pow(x, 0.7)), 2.0);
        s.samples[i] = env * bp.process(noise.next(), centre, 2.5);
        const double t = double(i) / kRate;
        s.samples[i] += 0.15 * std::exp(-t / 0.03) * std::sin(kTwoPi * 180.0 * t);
    }
    fadeEdges(s, 0.003, 0.02);
    normalise(s, 0.35);
    return s;
}

// 03: link click, a rounded, wooden-sounding tap.
Signal linkClick()
{
    Signal s = makeSignal(1, 0.09);
    Noise noise;
    BandPass bp;
    for (size_t i = 0; i < s.frames(); ++i) {
        const double t = double(i) / kRate;
        const double body = std::exp(-t / 0.012) * (std::sin(kTwoPi * 1400.0 * t) + 0.4 * std::sin(kTwoPi * 2250.0 * t));
        const double tap = std::exp(-t / 0.002) * bp.process(noise.next(), 3500.0, 1.5);
        s.samples[i] = body + 0.6 * tap;
    }
    fadeEdges(s, 0.0005, 0.02);
    normalise(s, 0.45);
    return s;
}

// 04: toggle tick, a very short, bright two-tone tick.
Signal toggleTick()
{
    Signal s = makeSignal(1, 0.05);
    for (size_t i = 0; i < s.frames(); ++i) {
        const double t = double(i) / kRate;
        s.samples[i] = std::exp(-t / 0.005) * std::sin(kTwoPi * 3200.0 * t)
            + 0.6 * std::exp(-t / 0.009) * std::sin(kTwoPi * 2100.0 * t);
    }
    fadeEdges(s, 0.0003, 0.015);
    normalise(s, 0.4);
    return s;
}

// The background loop: a slow stereo pad on an A-minor-add-9 chord. Every
// frequency, LFO and swell completes a whole number of cycles over the loop,
// and every sine starts at phase zero, so the last sample runs straight into
// the first one. The overall swell is at its quietest at the loop point, which
// hides the short pause while the player restarts the track.
Signal backgroundLoop(double seconds)
{
    Signal s = makeSignal(2, seconds);
    const size_t n = s.frames();
    const double period = double(n) / kRate;
    auto wholeCycles = [period](double hz) { return std::max(1.0, std::round(hz * period)) / period; };

    struct Voice { double freq, gain, pan, lfoCycles, lfoPhase; };
    const Voice voices[] = {
        {110.00, 0.55, 0.50, 1, 0.0},   // A2
        {164.81, 0.40, 0.30, 2, 1.3},   // E3
        {220.00, 0.35, 0.70, 3, 2.1},   // A3
        {261.63, 0.28, 0.25, 2, 4.0},   // C4
        {329.63, 0.22, 0.75, 3, 0.7},   // E4
        {493.88, 0.12, 0.40, 4, 3.3},   // B4
        {659.26, 0.07, 0.60, 5, 5.1},   // E5
    };
    // Two slightly detuned copies of every partial give the slow chorus of a pad.
    const double detuneCents[] = {-6.0, 5.0};
    const double harmonicGain[] = {1.0, 0.18, 0.05};

    for (const Voice &v : voices) {
        for (double cents : detuneCents) {
            const double base = v.freq * std::pow(2.0, cents / 1200.0);
            for (int h = 0; h < 3; ++h) {
                const double f = wholeCycles(base * (h + 1));
                const double g = v.gain * harmonicGain[h] * 0.5;
                // Opposite detunes lean to opposite sides for width.
                const double pan = std::clamp(v.pan + (cents < 0 ? -0.15 : 0.15), 0.0, 1.0);
                const double gl = g * std::cos(pan * kPi / 2), gr = g * std::sin(pan * kPi / 2);
                const double w = kTwoPi * f / kRate;
                const double lw = kTwoPi * v.lfoCycles / double(n);
                for (size_t i = 0; i < n; ++i) {
                    const double lfo = 0.7 + 0.3 * std::sin(lw * double(i) + v.lfoPhase);
                    const double x = lfo * std::sin(w * double(i));
                    s.samples[2 * i] += gl * x;
                    s.samples[2 * i + 1] += gr * x;
                }
            }
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const double swell = 0.72 - 0.28 * std::cos(kTwoPi * double(i) / double(n));
        s.samples[2 * i] *= swell;
        s.samples[2 * i + 1] *= swell;
    }
    normalise(s, 0.14);
    return s;
}

int usage()
{
    std::fprintf(stderr, "usage: r5_mediagen --cues DIR | --loop FILE [--seconds S]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string cuesDir, loopFile;
    double seconds = 24.0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage();
        if (arg == "--cues")
            cuesDir = argv[++i];
        else if (arg == "--loop")
            loopFile = argv[++i];
        else if (arg == "--seconds")
            seconds = std::atof(argv[++i]);
        else
            return usage();
    }
    if ((cuesDir.empty() && loopFile.empty()) || !(seconds >= 0.5 && seconds <= 600.0))
        return usage();

    bool ok = true;
    if (!cuesDir.empty()) {
        ok = writeWav(cuesDir + "/01.wav", startChime()) && ok;
        ok = writeWav(cuesDir + "/02.wav", pageWhoosh()) && ok;
        ok = writeWav(cuesDir + "/03.wav", linkClick()) && ok;
        ok = writeWav(cuesDir + "/04.wav", toggleTick()) && ok;
    }
    if (!loopFile.empty())
        ok = writeWav(loopFile, backgroundLoop(seconds)) && ok;
    return ok ? 0 : 1;
}
