// The system's default devices through PortAudio. PortAudio calls back on a
// thread of its own with each block of samples; the buffers queued here are
// filled or emptied from those blocks.

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <portaudio.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>

#include "sound/file_devices.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// ALSA reports on standard error every device it probes and cannot open; a
// machine without sound would print a page of them before the command says
// there is no device.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// JACK, which PortAudio probes for a server each time it starts, reports on
// standard error that none runs, five lines each time. The devices used here
// are the default ones, and PortAudio reports their failures itself.
void QuietJack(const char*) {}
using JackMessageHook = void (*)(void (*)(const char*));

// PortAudio probes ALSA's and JACK's plugins when it starts, and they keep
// allocations of their own for the life of the process (some in plugins
// unloaded at the end). Under the leak checker they are not ours to report.
class ForeignAllocations {
  public:
#ifdef __SANITIZE_ADDRESS__
    ForeignAllocations() { __lsan_disable(); }
    ~ForeignAllocations() { __lsan_enable(); }
#else
    ~ForeignAllocations() {}  // a guard object, never "unused"
#endif
};

// PortAudio, ALSA's error hook and JACK's message hooks, taken from the
// system's libraries when a device is first opened: a program that plays and records nothing loads
// neither of them, nor the sound servers' libraries they bring in. The
// names are those of the library versions whose headers are compiled here.
struct PortAudio {
    decltype(&Pa_Initialize) Initialize;
    decltype(&Pa_Terminate) Terminate;
    decltype(&Pa_GetDefaultInputDevice) GetDefaultInputDevice;
    decltype(&Pa_GetDefaultOutputDevice) GetDefaultOutputDevice;
    decltype(&Pa_GetDeviceInfo) GetDeviceInfo;
    decltype(&Pa_OpenStream) OpenStream;
    decltype(&Pa_StartStream) StartStream;
    decltype(&Pa_StopStream) StopStream;
    decltype(&Pa_AbortStream) AbortStream;
    decltype(&Pa_CloseStream) CloseStream;
    decltype(&Pa_IsStreamStopped) IsStreamStopped;
    decltype(&snd_lib_error_set_handler) SetAlsaErrorHandler;
    // Null where PortAudio is built without JACK.
    JackMessageHook SetJackErrorFunction;
    JackMessageHook SetJackInfoFunction;
};

template <class Entry>
bool Bind(void* library, const char* name, Entry& entry) {
    entry = reinterpret_cast<Entry>(dlsym(library, name));
    return entry != nullptr;
}

// Loaded once and kept to the end of the process; null when a library or
// an entry is missing, which is no device.
const PortAudio* LoadPortAudio() {
    static const std::optional<PortAudio> loaded = []() -> std::optional<PortAudio> {
        void* const portAudio = dlopen("libportaudio.so.2", RTLD_NOW | RTLD_LOCAL);
        void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (portAudio == nullptr || alsa == nullptr) return std::nullopt;
        PortAudio pa{};
        const bool bound =
            Bind(portAudio, "Pa_Initialize", pa.Initialize) &&
            Bind(portAudio, "Pa_Terminate", pa.Terminate) &&
            Bind(portAudio, "Pa_GetDefaultInputDevice", pa.GetDefaultInputDevice) &&
            Bind(portAudio, "Pa_GetDefaultOutputDevice", pa.GetDefaultOutputDevice) &&
            Bind(portAudio, "Pa_GetDeviceInfo", pa.GetDeviceInfo) &&
            Bind(portAudio, "Pa_OpenStream", pa.OpenStream) &&
            Bind(portAudio, "Pa_StartStream", pa.StartStream) &&
            Bind(portAudio, "Pa_StopStream", pa.StopStream) &&
            Bind(portAudio, "Pa_AbortStream", pa.AbortStream) &&
            Bind(portAudio, "Pa_CloseStream", pa.CloseStream) &&
            Bind(portAudio, "Pa_IsStreamStopped", pa.IsStreamStopped) &&
            Bind(alsa, "snd_lib_error_set_handler", pa.SetAlsaErrorHandler);
        if (!bound) return std::nullopt;
        // Found among the libraries PortAudio brought in.
        Bind(portAudio, "jack_set_error_function", pa.SetJackErrorFunction);
        Bind(portAudio, "jack_set_info_function", pa.SetJackInfoFunction);
        return pa;
    }();
    return loaded ? &*loaded : nullptr;
}

class PortAudioDevice final : public SoundDevice {
  public:
    PortAudioDevice(bool input, BufferDone done) : input_(input), done_(std::move(done)) {}

    ~PortAudioDevice() override {
        const ForeignAllocations foreign;
        if (stream_) pa_->CloseStream(stream_);
        if (initialised_) pa_->Terminate();
    }

    // Opens the default device; false when there is none.
    bool Open(std::uint32_t samplesPerSec) {
        const ForeignAllocations foreign;
        pa_ = LoadPortAudio();
        if (pa_ == nullptr) return false;
        pa_->SetAlsaErrorHandler(&QuietAlsa);
        if (pa_->SetJackErrorFunction) pa_->SetJackErrorFunction(&QuietJack);
        if (pa_->SetJackInfoFunction) pa_->SetJackInfoFunction(&QuietJack);
        initialised_ = pa_->Initialize() == paNoError;
        if (!initialised_) return false;
        const PaDeviceIndex device =
            input_ ? pa_->GetDefaultInputDevice() : pa_->GetDefaultOutputDevice();
        if (device == paNoDevice) return false;
        const PaDeviceInfo* info = pa_->GetDeviceInfo(device);
        PaStreamParameters parameters{};
        parameters.device = device;
        parameters.channelCount = 1;
        parameters.sampleFormat = paInt16;
        parameters.suggestedLatency =
            input_ ? info->defaultLowInputLatency : info->defaultLowOutputLatency;
        if (pa_->OpenStream(&stream_, input_ ? &parameters : nullptr,
                            input_ ? nullptr : &parameters, samplesPerSec,
                            paFramesPerBufferUnspecified, paNoFlag, &Callback, this) != paNoError) {
            stream_ = nullptr;
            return false;
        }
        // An output device plays as soon as it is open.
        return input_ || pa_->StartStream(stream_) == paNoError;
    }

    void Queue(SoundBuffer* buffer) override {
        std::lock_guard lock(mutex_);
        buffer->recorded = 0;
        queue_.push_back(buffer);
    }

    void Start() override {
        if (pa_->IsStreamStopped(stream_) == 1) pa_->StartStream(stream_);
    }

    void Stop() override {
        // Returns once the callback has run for the last time.
        if (pa_->IsStreamStopped(stream_) == 0) {
            pa_->StopStream(stream_);
            if (!input_) return;
            std::lock_guard lock(mutex_);
            if (!queue_.empty()) HandBackFront();
        }
    }

    void Reset() override {
        const bool running = pa_->IsStreamStopped(stream_) == 0;
        if (running) pa_->AbortStream(stream_);
        {
            std::lock_guard lock(mutex_);
            while (!queue_.empty()) HandBackFront();
        }
        if (running && !input_) pa_->StartStream(stream_);
    }

  private:
    static int Callback(const void* in, void* out, unsigned long frames,
                        const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* self) {
        static_cast<PortAudioDevice*>(self)->Transfer(static_cast<const std::uint8_t*>(in),
                                                      static_cast<std::uint8_t*>(out), 2 * frames);
        return paContinue;
    }

    // Moves `bytes` between the stream's block and the queued buffers; an
    // output block beyond the queued samples is silence.
    void Transfer(const std::uint8_t* in, std::uint8_t* out, std::size_t bytes) {
        std::lock_guard lock(mutex_);
        while (bytes > 0 && !queue_.empty()) {
            SoundBuffer* buffer = queue_.front();
            const std::size_t take =
                std::min<std::size_t>(bytes, buffer->length - buffer->recorded);
            if (input_) {
                std::memcpy(buffer->data.get() + buffer->recorded, in, take);
                in += take;
            } else {
                std::memcpy(out, buffer->data.get() + buffer->recorded, take);
                out += take;
            }
            buffer->recorded += static_cast<std::uint32_t>(take);
            bytes -= take;
            if (buffer->recorded == buffer->length) HandBackFront();
        }
        if (out) std::memset(out, 0, bytes);
    }

    void HandBackFront() {
        SoundBuffer* buffer = queue_.front();
        queue_.pop_front();
        done_(buffer);
    }

    const bool input_;
    BufferDone done_;
    const PortAudio* pa_ = nullptr;
    bool initialised_ = false;
    PaStream* stream_ = nullptr;
    std::mutex mutex_;
    std::deque<SoundBuffer*> queue_;
};

std::unique_ptr<SoundDevice> OpenPortAudio(bool input, std::uint32_t samplesPerSec,
                                           BufferDone done) {
    auto device = std::make_unique<PortAudioDevice>(input, std::move(done));
    if (!device->Open(samplesPerSec)) return nullptr;
    return device;
}

}  // namespace

std::unique_ptr<SoundDevice> OpenPortAudioInput(std::uint32_t samplesPerSec, BufferDone done) {
    return OpenPortAudio(true, samplesPerSec, std::move(done));
}

std::unique_ptr<SoundDevice> OpenPortAudioOutput(std::uint32_t samplesPerSec, BufferDone done) {
    return OpenPortAudio(false, samplesPerSec, std::move(done));
}
