#include "console/list_file.h"

#include "console/failure.h"
#include "console/files.h"

namespace {

// Runs `step` of a save, giving what it throws the caller's `failure` text.
template <class Step>
void AsFailureOf(const std::string& failure, Step step) {
    try {
        step();
    } catch (const FileFailure& failed) {
        throw FileFailure(failure, failed.Reason());
    } catch (const RefusedValue&) {
        throw;
    } catch (const Failure&) {
        throw Failure(failure);
    }
}

}  // namespace

void WriteStream(ReplacingFile& out, const std::string& path,
                 const std::function<void(Serializer&)>& write, const std::string& failure) {
    try {
        AsFailureOf(failure, [&] {
            Serializer stream(out.TakeFile(), path);
            write(stream);
            stream.Close();
            out.Close();
        });
    } catch (const RefusedValue& refused) {
        // A value its restore would refuse: the restore's text, naming the
        // file as the user did.
        throw Failure(path + "\n" + refused.Where());
    }
}

void SaveByReplacing(const std::string& path, const std::function<void(Serializer&)>& write,
                     const std::string& failure) {
    ReplacingFile out(path, path);
    WriteStream(out, path, write, failure);
    AsFailureOf(failure, [&] { out.Commit(); });
}
