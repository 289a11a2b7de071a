// Playback through the default output device, one buffer per signal.

#include "speech/player.h"

#include <cstring>

#include "console/failure.h"
#include "console/files.h"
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
        // Each device in turn takes in what it has played by now and hands
        // back every buffer; one that waited starts as the one before it is
        // reset, so that at instant pace the file device holds every signal
        // given (the last device's).
        for (Output& output : outputs) {
            output.device->Start();
            output.device->Reset();
        }
    }
    // The worker releases the buffers handed back before it ends.
    worker.Quit();
    outputs.clear();
}

void Player::Play(std::span<const float> samples, std::uint32_t samplesPerSec) {
    auto converted = std::make_unique<std::int16_t[]>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        converted[i] = static_cast<std::int16_t>(ClippedPcmValue(samples[i], 2));
    std::lock_guard lock(mutex);
    if (outputs.empty() || outputs.back().samplesPerSec != samplesPerSec) OpenDevice(samplesPerSec);
    data = std::move(converted);
    dataBytes = static_cast<std::int32_t>(2 * samples.size());
    auto buffer = std::make_unique<SoundBuffer>();
    buffer->length = static_cast<std::uint32_t>(dataBytes);
    buffer->data = std::make_unique<std::uint8_t[]>(buffer->length);
    std::memcpy(buffer->data.get(), data.get(), buffer->length);
    Output& output = outputs.back();
    output.device->Queue(buffer.get());
    position = dataBytes;
    ++queued;
    output.buffers.push_back(std::move(buffer));
}

void Player::OpenDevice(std::uint32_t samplesPerSec) {
    constexpr const char* kNoDevice = "не получается открыть устройство вывода звука по умолчанию";
    std::unique_ptr<SoundDevice> device;
    try {
        device = OpenSoundOutput(samplesPerSec,
                                 [this](SoundBuffer* played) { worker.Post(kWomDone, played); });
    } catch (const FileFailure& failure) {
        throw FileFailure(kNoDevice, failure.Reason());
    }
    if (!device) throw Failure(kNoDevice);
    // Closed only now, so that a file device that has played out finds its
    // file taken over by the new one and leaves it alone.
    std::erase_if(outputs, [](const Output& output) { return output.buffers.empty(); });
    if (!outputs.empty()) device->Stop();
    outputs.push_back(Output{std::move(device), samplesPerSec, {}});
    format.samplesPerSec = samplesPerSec;
    format.avgBytesPerSec = samplesPerSec * format.blockAlign;
    opened = true;
}

void Player::OnWomDone(void* owner, ThreadMessage& message) {
    auto& player = *static_cast<Player*>(owner);
    std::lock_guard lock(player.mutex);
    for (Output& output : player.outputs)
        std::erase_if(output.buffers, [&](const std::unique_ptr<SoundBuffer>& buffer) {
            return buffer.get() == message.buffer;
        });
    if (--player.queued == 0) {
        player.data.reset();
        player.dataBytes = 0;
        player.position = 0;
    }
    if (player.closing) return;
    // A device that has played out gives way to the next one.
    while (player.outputs.size() > 1 && player.outputs.front().buffers.empty()) {
        player.outputs.pop_front();
        player.outputs.front().device->Start();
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
