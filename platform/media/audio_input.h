#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace platform {

// The microphone. Recorders take mono samples from it as their clock runs:
// first the samples queued with push(), then those of the generator, else
// silence. Tests and the device console supply the sound; any thread.
class AudioInput {
public:
    // Sample `index` counts from the first sample the generator gave.
    using Generator = std::function<std::int16_t(std::uint64_t index)>;

    static void push(std::span<const std::int16_t> samples);
    // A sine tone of `seconds` at `rate`, queued (amplitude of full scale, 0..1).
    static void pushTone(double frequency, double seconds, int rate, double amplitude = 0.5);
    static void setGenerator(Generator generator);
    static std::size_t queuedSamples();
    // Empties the queue and removes the generator.
    static void reset();

    // Fills `out` (used by recorders).
    static void read(std::span<std::int16_t> out);
};

}  // namespace platform
