// Capture from the default input device, a buffer at a time, on the worker.

#include "speech/microphone.h"

#include <algorithm>
#include <new>

#include "console/failure.h"

namespace {

// The worker's turn marker: handled after every message posted before it.
constexpr std::uint32_t kWorkerTurn = 0x400;

}  // namespace

Microphone::Microphone() {
    worker.SetHandler(kWimData, &Microphone::OnWimData);
    worker.SetHandler(kWorkerTurn, [](void* owner, ThreadMessage&) {
        auto& microphone = *static_cast<Microphone*>(owner);
        std::lock_guard lock(microphone.mutex);
        ++microphone.syncsHandled;
        microphone.changed.notify_all();
    });
    worker.RaisePriority();
}

Microphone::~Microphone() {
    stopping = true;
    if (device) device->Reset();
    // The worker releases every buffer handed back before it ends.
    worker.Quit();
    device.reset();
}

void Microphone::Open() {
    if (opened) return;
    // A device left by an Open that failed half way goes first.
    if (device) CloseDevice();
    device = OpenSoundInput(format.samplesPerSec,
                            [this](SoundBuffer* buffer) { worker.Post(kWimData, buffer); });
    if (!device) throw Failure("не получается открыть устройство ввода звука по умолчанию");
    const std::int32_t samples = std::max<std::int32_t>(
        1, static_cast<std::int32_t>(format.samplesPerSec) * bufferMs / 1000);
    bufferBytes = samples * format.blockAlign;
    if (bufferBytes % 2 != 0) ++bufferBytes;
    for (std::int32_t i = 0; i < bufferCount; ++i) {
        SoundBuffer* buffer = nullptr;
        try {
            auto owned = std::make_unique<SoundBuffer>();
            owned->data = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(bufferBytes));
            owned->length = static_cast<std::uint32_t>(bufferBytes);
            buffer = owned.get();
            std::lock_guard lock(mutex);
            buffers.push_back(std::move(owned));
        } catch (const std::bad_alloc&) {
            throw Failure("выделение памяти для одного из циклических буферов провалилось");
        }
        device->Queue(buffer);
        ++queued;
    }
    opened = true;
}

void Microphone::Start() {
    if (!opened) Open();
    stopping = false;
    device->Start();
}

void Microphone::Stop() {
    if (opened) {
        device->Stop();
        WaitForWorker();
    }
    stopping = true;
}

std::vector<std::uint8_t> Microphone::Collect() {
    std::lock_guard lock(mutex);
    std::size_t total = 0;
    for (const auto& chunk : chunks) total += chunk.size();
    std::vector<std::uint8_t> block;
    block.reserve(total);
    for (const auto& chunk : chunks) block.insert(block.end(), chunk.begin(), chunk.end());
    chunks.clear();
    return block;
}

void Microphone::Clear() {
    std::lock_guard lock(mutex);
    chunks.clear();
}

void Microphone::Close() {
    Clear();
    if (device) CloseDevice();
    opened = false;
}

void Microphone::CloseDevice() {
    stopping = true;
    device->Reset();
    WaitForWorker();
    device.reset();
}

void Microphone::OnWimData(void* owner, ThreadMessage& message) {
    auto& microphone = *static_cast<Microphone*>(owner);
    auto* buffer = static_cast<SoundBuffer*>(message.buffer);
    if (microphone.stopping) {
        microphone.ReleaseBuffer(buffer);
        return;
    }
    // Only what was recorded: the buffer cut short by Stop is partly filled.
    if (buffer->recorded > 0 && microphone.onBuffer) {
        microphone.onBuffer(buffer->data.get(), buffer->recorded);
    } else if (buffer->recorded > 0) {
        std::lock_guard lock(microphone.mutex);
        microphone.chunks.emplace_back(buffer->data.get(), buffer->data.get() + buffer->recorded);
    }
    microphone.device->Queue(buffer);
}

void Microphone::ReleaseBuffer(SoundBuffer* buffer) {
    std::lock_guard lock(mutex);
    const auto found = std::find_if(buffers.begin(), buffers.end(),
                                    [buffer](const auto& owned) { return owned.get() == buffer; });
    if (found != buffers.end()) buffers.erase(found);
    --queued;
}

void Microphone::WaitForWorker() {
    std::unique_lock lock(mutex);
    const std::uint64_t turn = ++syncsPosted;
    lock.unlock();
    worker.Post(kWorkerTurn);
    lock.lock();
    changed.wait(lock, [this, turn] { return syncsHandled >= turn; });
}
