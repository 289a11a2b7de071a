// The file devices: capture read from a WAV, playback written to a WAV, each
// with a thread of its own that completes buffers as a device would.

#include "sound/file_devices.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "console/failure.h"
#include "console/files.h"
#include "platform/cp1251.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kHeaderBytes = 44;

std::uint32_t Load32(const std::uint8_t* in) {
    return std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16 |
           std::uint32_t{in[3]} << 24;
}

std::uint16_t Load16(const std::uint8_t* in) {
    return static_cast<std::uint16_t>(in[0] | in[1] << 8);
}

void Store32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void Store16(std::uint8_t* out, std::uint16_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

// The PCM of a 16-bit mono PCM WAV at `samplesPerSec`, or none.
std::optional<std::vector<std::uint8_t>> ReadPcm(const std::string& path,
                                                 std::uint32_t samplesPerSec) {
    std::vector<std::uint8_t> file;
    try {
        std::uint64_t size = 0;
        const FileHandle in = OpenForReading(Utf8ToCp1251(path), "no file", &size);
        file.resize(size);
        if (std::fread(file.data(), 1, file.size(), in.get()) != file.size()) return std::nullopt;
    } catch (const Failure&) {
        return std::nullopt;
    }
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    bool formatFits = false;
    // A last chunk of odd length may lack its pad byte: `at` can then pass
    // the end by one, so the test must not subtract it from the size.
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::uint8_t* chunk = file.data() + at;
        const std::size_t size = std::min<std::size_t>(Load32(chunk + 4), file.size() - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16)
            formatFits = Load16(chunk + 8) == 1 && Load16(chunk + 10) == 1 &&
                         Load32(chunk + 12) == samplesPerSec && Load16(chunk + 22) == 16;
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!formatFits) return std::nullopt;
            return std::vector<std::uint8_t>(chunk + 8, chunk + 8 + (size & ~std::size_t{1}));
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// Writes `pcm` as a 16-bit mono PCM WAV at `samplesPerSec`.
void WriteWav(const std::string& path, std::uint32_t samplesPerSec,
              const std::vector<std::uint8_t>& pcm) {
    std::uint8_t header[kHeaderBytes] = {};
    std::memcpy(header, "RIFF", 4);
    Store32(header + 4, static_cast<std::uint32_t>(kHeaderBytes - 8 + pcm.size()));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    Store32(header + 16, 16);
    Store16(header + 20, 1);
    Store16(header + 22, 1);
    Store32(header + 24, samplesPerSec);
    Store32(header + 28, samplesPerSec * 2);
    Store16(header + 32, 2);
    Store16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    Store32(header + 40, static_cast<std::uint32_t>(pcm.size()));
    ReplacingFile out(Utf8ToCp1251(path), "операция записи провалилась");
    std::fwrite(header, 1, kHeaderBytes, out.File());
    if (!pcm.empty()) std::fwrite(pcm.data(), 1, pcm.size(), out.File());
    out.Commit();
}

// What both file devices share: the buffer queue, the device's own thread
// and its clock. Notices are delivered under the lock, so that they keep
// their order whichever thread delivers them.
class FileDevice : public SoundDevice {
  public:
    FileDevice(std::uint32_t samplesPerSec, bool realtime, BufferDone done)
        : bytesPerSec_(2 * std::int64_t{samplesPerSec}),
          realtime_(realtime),
          done_(std::move(done)) {}

    void Queue(SoundBuffer* buffer) override {
        std::lock_guard lock(mutex_);
        buffer->recorded = 0;
        queue_.push_back(buffer);
        wake_.notify_all();
    }

    void Reset() override {
        std::lock_guard lock(mutex_);
        Halt();
        for (SoundBuffer* buffer : queue_) done_(buffer);
        queue_.clear();
    }

  protected:
    // Starts the thread; called last by the derived constructor.
    void Run() {
        thread_ = std::thread([this] { Loop(); });
    }

    // Ends the thread; called first by the derived destructor, before the
    // members that Loop reads are gone.
    void Finish() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // Under the lock: hands back what is due at `now`. The time at which
    // more will be due, or none when nothing will be without a call.
    virtual std::optional<Clock::time_point> Advance(Clock::time_point now) = 0;
    // Under the lock: what Stop and Reset do before buffers go back.
    virtual void Halt() = 0;

    Clock::time_point AfterBytes(Clock::time_point from, std::int64_t bytes) const {
        return from +
               std::chrono::nanoseconds((bytes * 1'000'000'000 + bytesPerSec_ - 1) / bytesPerSec_);
    }
    std::int64_t BytesSince(Clock::time_point from, Clock::time_point now) const {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - from).count();
        return ns * bytesPerSec_ / 1'000'000'000 & ~std::int64_t{1};
    }

    const std::int64_t bytesPerSec_;
    const bool realtime_;
    BufferDone done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<SoundBuffer*> queue_;

  private:
    void Loop() {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            const std::optional<Clock::time_point> next = Advance(Clock::now());
            if (next)
                wake_.wait_until(lock, *next);
            else
                wake_.wait(lock);
        }
    }

    bool quit_ = false;
    std::thread thread_;
};

class FileInput final : public FileDevice {
  public:
    FileInput(std::vector<std::uint8_t> pcm, std::uint32_t samplesPerSec, bool realtime,
              BufferDone done)
        : FileDevice(samplesPerSec, realtime, std::move(done)), pcm_(std::move(pcm)) {
        Run();
    }
    ~FileInput() override { Finish(); }

    void Start() override {
        std::lock_guard lock(mutex_);
        if (started_) return;
        started_ = true;
        startTime_ = Clock::now();
        startPosition_ = position_;
        wake_.notify_all();
    }

    void Stop() override {
        std::lock_guard lock(mutex_);
        if (!started_) return;
        Halt();
        if (queue_.empty()) return;
        done_(queue_.front());
        queue_.pop_front();
    }

  private:
    std::optional<Clock::time_point> Advance(Clock::time_point now) override {
        if (!started_) return std::nullopt;
        const std::size_t available =
            realtime_
                ? std::min(pcm_.size(),
                           startPosition_ + static_cast<std::size_t>(BytesSince(startTime_, now)))
                : pcm_.size();
        while (!queue_.empty()) {
            SoundBuffer* buffer = queue_.front();
            const std::size_t take =
                std::min<std::size_t>(buffer->length - buffer->recorded, available - position_);
            std::memcpy(buffer->data.get() + buffer->recorded, pcm_.data() + position_, take);
            buffer->recorded += static_cast<std::uint32_t>(take);
            position_ += take;
            if (buffer->recorded < buffer->length) break;
            queue_.pop_front();
            done_(buffer);
        }
        if (queue_.empty() || position_ == pcm_.size() || !realtime_) return std::nullopt;
        // The front buffer is full once the rest of it has been read, or
        // the PCM has ended.
        const std::size_t target =
            std::min(pcm_.size(), position_ + queue_.front()->length - queue_.front()->recorded);
        return AfterBytes(startTime_, static_cast<std::int64_t>(target - startPosition_));
    }

    // Takes in what was recorded up to now, then stops.
    void Halt() override {
        if (!started_) return;
        Advance(Clock::now());
        started_ = false;
    }

    const std::vector<std::uint8_t> pcm_;
    std::size_t position_ = 0;  // bytes of pcm_ recorded so far
    bool started_ = false;
    Clock::time_point startTime_;
    std::size_t startPosition_ = 0;  // position_ at startTime_
};

class FileOutput final : public FileDevice {
  public:
    FileOutput(std::string path, std::uint32_t samplesPerSec, bool realtime, BufferDone done)
        : FileDevice(samplesPerSec, realtime, std::move(done)),
          path_(std::move(path)),
          samplesPerSec_(samplesPerSec) {
        WriteWav(path_, samplesPerSec_, played_);
        Run();
    }
    ~FileOutput() override { Finish(); }

    void Start() override {
        std::lock_guard lock(mutex_);
        if (!paused_) return;
        paused_ = false;
        wake_.notify_all();
    }

    void Stop() override {
        std::lock_guard lock(mutex_);
        Halt();
    }

  private:
    // Plays what is due at `now`: at real-time pace the front buffer from
    // where it stood when it reached the front (or the device resumed) for
    // the time passed since, a buffer after the other; at once otherwise.
    // What has played is in the file before a buffer goes back.
    std::optional<Clock::time_point> Advance(Clock::time_point now) override {
        std::optional<Clock::time_point> next;
        while (!paused_ && !queue_.empty()) {
            SoundBuffer* buffer = queue_.front();
            if (!frontSet_) {
                frontStart_ = now;
                frontOffset_ = buffer->recorded;
                frontSet_ = true;
            }
            std::uint32_t due = buffer->length;
            if (realtime_) {
                due = static_cast<std::uint32_t>(
                    std::min<std::int64_t>(due, frontOffset_ + BytesSince(frontStart_, now)));
            }
            played_.insert(played_.end(), buffer->data.get() + buffer->recorded,
                           buffer->data.get() + due);
            buffer->recorded = due;
            if (due < buffer->length) {
                next = AfterBytes(frontStart_, buffer->length - frontOffset_);
                break;
            }
            queue_.pop_front();
            frontSet_ = false;
            Write();
            done_(buffer);
        }
        Write();
        return next;
    }

    // Takes in what has played up to now, then pauses.
    void Halt() override {
        Advance(Clock::now());
        paused_ = true;
        frontSet_ = false;
    }

    // Puts what has played into the file, when something new has.
    void Write() {
        if (written_ == played_.size()) return;
        written_ = played_.size();
        try {
            WriteWav(path_, samplesPerSec_, played_);
        } catch (const Failure&) {
            // The file could not be written: the sound is lost, as when a
            // loudspeaker is unplugged.
        }
    }

    const std::string path_;
    const std::uint32_t samplesPerSec_;
    std::vector<std::uint8_t> played_;  // everything played since the device opened
    std::size_t written_ = 0;           // bytes of played_ in the file
    bool paused_ = false;
    bool frontSet_ = false;          // frontStart_ and frontOffset_ hold for the front buffer
    Clock::time_point frontStart_;   // when it reached the front or the device resumed
    std::uint32_t frontOffset_ = 0;  // its bytes played by then
};

}  // namespace

std::optional<FileAudio> ParseFileAudio(const std::string& text) {
    const std::string prefix = "file:";
    if (text.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    FileAudio audio;
    std::size_t at = prefix.size();
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        const std::size_t equals = item.find('=');
        const std::string key = item.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
        if (key == "in" && equals != std::string::npos)
            audio.in = value;
        else if (key == "out" && equals != std::string::npos)
            audio.out = value;
        else if (key == "pace" && (value == "realtime" || value == "instant"))
            audio.realtime = value == "realtime";
        else
            return std::nullopt;
        at = comma + 1;
    }
    return audio;
}

std::unique_ptr<SoundDevice> OpenFileInput(const FileAudio& audio, std::uint32_t samplesPerSec,
                                           BufferDone done) {
    std::optional<std::vector<std::uint8_t>> pcm = ReadPcm(audio.in, samplesPerSec);
    if (audio.in.empty() || !pcm) return nullptr;
    return std::make_unique<FileInput>(std::move(*pcm), samplesPerSec, audio.realtime,
                                       std::move(done));
}

std::unique_ptr<SoundDevice> OpenFileOutput(const FileAudio& audio, std::uint32_t samplesPerSec,
                                            BufferDone done) {
    if (audio.out.empty()) return nullptr;
    try {
        return std::make_unique<FileOutput>(audio.out, samplesPerSec, audio.realtime,
                                            std::move(done));
    } catch (const Failure&) {
        return nullptr;
    }
}
