// The file devices: capture read from a WAV, playback written to a WAV, each
// with a thread of its own that completes buffers as a device would.

#include "sound/file_devices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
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

// The 44-byte header of a 16-bit mono PCM WAV at `samplesPerSec` whose
// data chunk holds `dataBytes`.
std::array<std::uint8_t, kHeaderBytes> WavHeader(std::uint32_t samplesPerSec,
                                                 std::uint32_t dataBytes) {
    std::array<std::uint8_t, kHeaderBytes> header{};
    std::memcpy(header.data(), "RIFF", 4);
    Store32(header.data() + 4, kHeaderBytes - 8 + dataBytes);
    std::memcpy(header.data() + 8, "WAVEfmt ", 8);
    Store32(header.data() + 16, 16);
    Store16(header.data() + 20, 1);
    Store16(header.data() + 22, 1);
    Store32(header.data() + 24, samplesPerSec);
    Store32(header.data() + 28, samplesPerSec * 2);
    Store16(header.data() + 32, 2);
    Store16(header.data() + 34, 16);
    std::memcpy(header.data() + 36, "data", 4);
    Store32(header.data() + 40, dataBytes);
    return header;
}

// Writes all `size` bytes at `offset`; the errno of the failure, or 0.
int WriteAt(int descriptor, const std::uint8_t* bytes, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t done = pwrite(descriptor, bytes, size, offset);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return errno;
        if (done == 0) return ENOSPC;
        bytes += done;
        size -= static_cast<std::size_t>(done);
        offset += done;
    }
    return 0;
}

// Starts a WAV of its own at `path` (a link there is followed), with
// nothing in its data chunk; `name` receives the file system's name of the
// file. The file is made beside and renamed over the earlier one, so that a
// device still writing into that one, opened before, cannot reach the new
// file, and a start that fails leaves the earlier file as it was. The
// descriptor, or -1 with `error` set.
int StartFile(const std::string& path, std::uint32_t samplesPerSec, std::string& name, int& error) {
    std::error_code ignored;
    name = std::filesystem::weakly_canonical(path, ignored).string();
    if (name.empty()) name = path;
    // A name of this program's own: what a killed start left there goes.
    const std::string starting = name + ".tamr-starting";
    unlink(starting.c_str());
    const int descriptor =
        open(starting.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        error = errno;
        return -1;
    }
    const auto header = WavHeader(samplesPerSec, 0);
    error = WriteAt(descriptor, header.data(), header.size(), 0);
    if (error == 0 && rename(starting.c_str(), name.c_str()) != 0) error = errno;
    if (error == 0) return descriptor;
    close(descriptor);
    unlink(starting.c_str());
    return -1;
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
        Admit(*buffer);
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
    // Under the lock: throws when the device cannot take `buffer`.
    virtual void Admit(const SoundBuffer& /*buffer*/) {}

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
    // `descriptor`: the file at `path`, started with its header.
    FileOutput(int descriptor, std::string path, std::uint32_t samplesPerSec, bool realtime,
               BufferDone done)
        : FileDevice(samplesPerSec, realtime, std::move(done)),
          descriptor_(descriptor),
          path_(std::move(path)),
          samplesPerSec_(samplesPerSec),
          partBytes_(std::max<std::uint32_t>(2, samplesPerSec / 5 * 2)) {
        Run();
    }

    // Closing puts the file on the disk, unless a later device has started
    // a file of its own at its name.
    ~FileOutput() override {
        Finish();
        if (StillAtItsName()) {
            // Gives back the room taken for buffers that never played.
            if (ftruncate(descriptor_, kHeaderBytes + static_cast<off_t>(written_)) != 0) {
            }
            if (fdatasync(descriptor_) != 0) {
            }
        }
        close(descriptor_);
    }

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
    // Takes the room for the buffer in the file now, so that a full disk
    // fails the play that gives it, not the sound later on. A write that
    // failed since the last buffer came is told here too, once.
    void Admit(const SoundBuffer& buffer) override {
        std::uint64_t ahead = 0;  // bytes queued and not yet played
        for (const SoundBuffer* queued : queue_) ahead += queued->length - queued->recorded;
        const off_t at = kHeaderBytes + static_cast<off_t>(written_ + ahead);
        if (error_ == 0 && buffer.length > 0 &&
            fallocate(descriptor_, FALLOC_FL_KEEP_SIZE, at, buffer.length) != 0 &&
            errno != EOPNOTSUPP && errno != ENOSYS)
            error_ = errno;
        const int error = std::exchange(error_, 0);
        if (error != 0) throw FileFailure("операция записи провалилась", FileErrorReason(error));
    }

    // Plays what is due at `now`: at real-time pace the front buffer from
    // where it stood when it reached the front (or the device resumed) for
    // the time passed since, a buffer after the other, waking every 200 ms
    // of sound so that the file holds what has played while a long buffer
    // plays; at once otherwise. What has played is in the file, and the
    // header tells it, before a buffer goes back or the device sleeps.
    std::optional<Clock::time_point> Advance(Clock::time_point now) override {
        std::optional<Clock::time_point> next;
        const std::uint64_t before = written_;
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
            Append(buffer->data.get() + buffer->recorded, due - buffer->recorded);
            buffer->recorded = due;
            if (due < buffer->length) {
                next = AfterBytes(frontStart_,
                                  std::min(buffer->length, due + partBytes_) - frontOffset_);
                break;
            }
            queue_.pop_front();
            frontSet_ = false;
            MendHeader();
            done_(buffer);
        }
        if (written_ != before) MendHeader();
        return next;
    }

    // Takes in what has played up to now, then pauses.
    void Halt() override {
        Advance(Clock::now());
        paused_ = true;
        frontSet_ = false;
    }

    // Puts played bytes after those in the file. After a failed write the
    // file keeps what came before it; the next play is told.
    void Append(const std::uint8_t* bytes, std::uint32_t size) {
        const int error =
            WriteAt(descriptor_, bytes, size, kHeaderBytes + static_cast<off_t>(written_));
        if (error == 0)
            written_ += size;
        else if (error_ == 0)
            error_ = error;
    }

    // Makes the header tell the bytes in the file, so that a reader sees a
    // whole WAV of what has played, and so does one after the program was
    // killed.
    void MendHeader() {
        if (mended_ == written_) return;
        const auto header = WavHeader(samplesPerSec_, static_cast<std::uint32_t>(written_));
        const int error = WriteAt(descriptor_, header.data(), header.size(), 0);
        if (error == 0)
            mended_ = written_;
        else if (error_ == 0)
            error_ = error;
    }

    // Whether the name still gives this device's file.
    bool StillAtItsName() const {
        struct stat held {
        }, named{};
        return fstat(descriptor_, &held) == 0 && stat(path_.c_str(), &named) == 0 &&
               held.st_ino == named.st_ino && held.st_dev == named.st_dev;
    }

    const int descriptor_;
    const std::string path_;  // the file system's name of the file
    const std::uint32_t samplesPerSec_;
    const std::uint32_t partBytes_;  // 200 ms of sound, whole samples
    std::uint64_t written_ = 0;      // bytes of PCM in the file
    std::uint64_t mended_ = 0;       // bytes of PCM the header tells
    int error_ = 0;  // the errno of a write that failed, until the next play hears it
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
    std::string name;
    int error = 0;
    const int descriptor = StartFile(audio.out, samplesPerSec, name, error);
    if (descriptor < 0)
        throw FileFailure("операция записи провалилась", FileErrorReason(error, name));
    return std::make_unique<FileOutput>(descriptor, name, samplesPerSec, audio.realtime,
                                        std::move(done));
}
