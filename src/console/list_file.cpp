#include "console/list_file.h"

#include "console/failure.h"
#include "console/files.h"

void SaveByReplacing(const std::string& path, const std::function<void(Serializer&)>& write,
                     const std::string& failure, const std::function<void()>& beforeCommit) {
    ReplacingFile out(path, path);
    try {
        Serializer stream(out.TakeFile(), path);
        write(stream);
        stream.Close();
        out.Flush();
    } catch (const RefusedValue& refused) {
        // A value its restore would refuse: the restore's text, naming the
        // file as the user did.
        throw Failure(path + "\n" + refused.Where());
    } catch (const FileFailure& failed) {
        throw FileFailure(failure, failed.Reason());
    } catch (const Failure&) {
        throw Failure(failure);
    }
    if (beforeCommit) beforeCommit();
    try {
        out.Commit();
    } catch (const FileFailure& failed) {
        throw FileFailure(failure, failed.Reason());
    } catch (const Failure&) {
        throw Failure(failure);
    }
}
