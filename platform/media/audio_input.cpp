/*
 * Feeds audio input from a process-wide queue of samples, then from a generator, then with
 * silence. Callers fill the queue or set the generator, and read drains them in that order, always
 * filling its whole buffer. One mutex guards all the shared state.
 */
#include "platform/media/audio_input.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <numbers>

namespace platform {

namespace {

std::mutex g_mutex;
std::deque<std::int16_t> g_queue;
AudioInput::Generator g_generator;
std::uint64_t g_generated = 0;

}  // namespace

void AudioInput::push(std::span<const std::int16_t> samples) {
    std::lock_guard lock(g_mutex);
    g_queue.insert(g_queue.end(), samples.begin(), samples.end());
}

void AudioInput::pushTone(double frequency, double seconds, int rate, double amplitude) {
    // Keeps the division by rate and the sample count valid; 0.5 seconds at 8000 gives 4000
    // samples.
    if (rate <= 0 || seconds <= 0) return;
    const auto count = static_cast<std::size_t>(std::llround(seconds * rate));
    const double peak = std::clamp(amplitude, 0.0, 1.0) * 32767;
    std::vector<std::int16_t> tone(count);
    for (std::size_t i = 0; i < count; ++i)
        tone[i] = static_cast<std::int16_t>(std::lround(peak * std::sin(2 * std::numbers::pi * frequency * double(i) / rate)));
    // push takes the lock itself; holding it here would deadlock.
    push(tone);
}

void AudioInput::setGenerator(Generator generator) {
    std::lock_guard lock(g_mutex);
    g_generator = std::move(generator);
    g_generated = 0;
}

std::size_t AudioInput::queuedSamples() {
    std::lock_guard lock(g_mutex);
    return g_queue.size();
}

void AudioInput::reset() {
    std::lock_guard lock(g_mutex);
    g_queue.clear();
    g_generator = nullptr;
    g_generated = 0;
}

void AudioInput::read(std::span<std::int16_t> out) {
    std::lock_guard lock(g_mutex);
    std::size_t i = 0;
    for (; i < out.size() && !g_queue.empty(); ++i) {
        out[i] = g_queue.front();
        g_queue.pop_front();
    }
    // The generator runs under the lock, so it must not call back into AudioInput. Its index
    // continues across reads and skips queued samples.
    for (; i < out.size(); ++i) out[i] = g_generator ? g_generator(g_generated++) : 0;
}

}  // namespace platform
