#include "speech/speech_file_loader.h"

#include <dirent.h>
#include <fnmatch.h>

#include <algorithm>
#include <vector>

#include "console/composable_name.h"
#include "console/failure.h"
#include "console/workspace.h"
#include "platform/cp1251.h"
#include "speech/speech_file.h"

std::string SpeechFileLoader::LoadSpeech(const std::string& path, SpeechFile& file) const {
    SpeechFile fresh = file.Cleared();
    std::string note;
    if (TestFormat(path) == "WAV PCM") note = ReadWav(path, fresh);
    ReadAttach(path, fresh);
    file = std::move(fresh);
    return note;
}

namespace {

// The names of the directory's entries that match the mask, every kind of
// entry alike ("." and ".." included when the mask takes them), in byte
// order. Names are converted to code page 1251.
std::vector<std::string> MatchingEntries(const std::string& directory, const std::string& mask,
                                         int flags) {
    std::vector<std::string> names;
    DIR* dir = opendir(Cp1251ToUtf8(directory).c_str());
    if (dir == nullptr) return names;
    const std::string pattern = Cp1251ToUtf8(mask == "*.*" ? std::string("*") : mask);
    while (const dirent* entry = readdir(dir))
        if (fnmatch(pattern.c_str(), entry->d_name, flags) == 0)
            names.push_back(Utf8ToCp1251(entry->d_name));
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::int32_t LoadFolderByCommands(Workspace& workspace, std::string folder, const std::string& mask,
                                  int flags, std::int32_t listIndex, const std::string& create,
                                  const std::string& load, const char* none) {
    CheckComposableWord(folder);
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
    const std::vector<std::string> names = MatchingEntries(folder, mask, flags);
    if (names.empty()) throw Failure(none);
    const std::string list = std::to_string(listIndex);
    std::int32_t count = 0;  // the entries that loaded
    for (const std::string& name : names) {
        if (workspace.console.StopRequested()) break;
        // A name with a line break or a blank would split or shift the
        // composed lines; such an entry is refused and the batch goes on.
        if (!IsComposableWord(name)) {
            try {
                CheckComposableWord(name);
            } catch (const Failure& failure) {
                workspace.commConsole->Print(failure.what());
            }
            continue;
        }
        const auto created = IssueCommand(workspace, create + list + " " + name);
        if (!created || *created < 0) continue;
        if (IssueCommand(workspace,
                         load + folder + name + " " + list + " " + std::to_string(*created)))
            ++count;
    }
    return count;
}

void SpeechFileLoader::MultiLoad(Workspace& workspace, std::string directory,
                                 const std::string& mask, std::int32_t listIndex) const {
    const std::int32_t count = LoadFolderByCommands(
        workspace, std::move(directory), mask, FNM_CASEFOLD, listIndex,
        ">create speechfile in speechlist ", ">load speech ", "there is no speech files");
    workspace.commConsole->Print("загружено " + std::to_string(count) + " файлов с речью");
}
