// Playback through the default output device, one buffer per signal.

#include "speech/player.h"

#include <cstring>

#include "console/failure.h"
#include "speech/pcm_samples.h"
#include "speech/sample_converter.h"
#include "speech/speech_file.h"
#include "speech/speech_file_loader.h"

Player::Player() {
    worker.SetHandler(kWomDone, &Player::OnWomDone);
    worker.RaisePriority();
}

Player::~Player() {
    {
        std::lock_guard lock(mutex);
        closing = true;
        waiting.clear();
        // The device takes in what has played up to now (the file device
        // writes it) and hands back every buffer.
        if (device) device->Reset();
    }
    // The worker releases the buffers handed back before it ends.
    worker.Quit();
    device.reset();
}

void Player::Play(std::span<const float> samples, std::uint32_t samplesPerSec) {
    Signal signal;
    signal.samples = std::make_unique<std::int16_t[]>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        signal.samples[i] = static_cast<std::int16_t>(ClippedPcmValue(samples[i], 2));
    signal.bytes = static_cast<std::int32_t>(2 * samples.size());
    signal.samplesPerSec = samplesPerSec;
    std::lock_guard lock(mutex);
    // At the rate of the buffers at the device, the signal joins them there
    // at once: whatever the device has played when the program ends, it has
    // been given in order.
    if (!waiting.empty() || (!buffers.empty() && samplesPerSec != format.samplesPerSec)) {
        waiting.push_back(std::move(signal));
        return;
    }
    OpenDevice(samplesPerSec);
    Sound(std::move(signal));
}

void Player::OpenDevice(std::uint32_t samplesPerSec) {
    if (device && format.samplesPerSec == samplesPerSec) return;
    device.reset();
    device = OpenSoundOutput(samplesPerSec,
                             [this](SoundBuffer* played) { worker.Post(kWomDone, played); });
    if (!device) throw Failure("не получается открыть устройство вывода звука по умолчанию");
    format.samplesPerSec = samplesPerSec;
    format.avgBytesPerSec = samplesPerSec * format.blockAlign;
    opened = true;
}

void Player::Sound(Signal signal) {
    data = std::move(signal.samples);
    dataBytes = signal.bytes;
    auto buffer = std::make_unique<SoundBuffer>();
    buffer->length = static_cast<std::uint32_t>(dataBytes);
    buffer->data = std::make_unique<std::uint8_t[]>(buffer->length);
    std::memcpy(buffer->data.get(), data.get(), buffer->length);
    position = dataBytes;
    ++queued;
    buffers.push_back(std::move(buffer));
    device->Queue(buffers.back().get());
}

void Player::OnWomDone(void* owner, ThreadMessage& message) {
    auto& player = *static_cast<Player*>(owner);
    std::lock_guard lock(player.mutex);
    std::erase_if(player.buffers, [&](const std::unique_ptr<SoundBuffer>& buffer) {
        return buffer.get() == message.buffer;
    });
    --player.queued;
    if (!player.buffers.empty()) return;
    player.data.reset();
    player.dataBytes = 0;
    player.position = 0;
    // The waiting signals at the rate of the first; one whose rate no
    // device takes is dropped, as it would have failed its command had it
    // not waited.
    while (!player.closing && !player.waiting.empty() &&
           (player.buffers.empty() ||
            player.waiting.front().samplesPerSec == player.format.samplesPerSec)) {
        Signal next = std::move(player.waiting.front());
        player.waiting.pop_front();
        try {
            player.OpenDevice(next.samplesPerSec);
            player.Sound(std::move(next));
        } catch (const Failure&) {
        }
    }
}

void PlayAtRateOf(Player& player, std::span<const float> samples, const SpeechFile& file) {
    const std::int32_t rate = file.tag.sampleRate;
    player.Play(samples,
                rate > 0 ? static_cast<std::uint32_t>(rate) : kConsoleSoundFormat.samplesPerSec);
}

void PlayWavFile(Player& player, const std::string& path) {
    SpeechFile file;
    SpeechFileLoader().ReadWav(path, file);
    SampleConverter().Convert(file, kPcmBytesFormat, kSampleVectorFormat, nullptr);
    PlayAtRateOf(player, file.samples, file);
}
