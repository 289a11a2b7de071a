// A console state file, as "restore console" reads it. The seed was saved
// with the texts "english.txt" and "russian.txt" and the script "s.txt"
// below (fuzz/make_state_seed.sh); they lie in the current folder, the
// input's own, where the script is looked for too.
#include <filesystem>
#include <string>

#include "dispatch/console_state.h"
#include "fuzz_support.h"

namespace {

std::string Provide(const std::string& name, const std::string& bytes) {
    return InputFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), name);
}

void EnterFolderWithTexts() {
    Provide("english.txt", "The river runs to the sea.\r\n\r\nBirds fly over the hills.\r\n");
    Provide("russian.txt", "Река течёт к морю и не спешит.\r\n\r\nПтицы не молчат.\r\n");
    const std::string script = Provide("s.txt", "description s\r\n");
    std::filesystem::current_path(std::filesystem::path(script).parent_path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool entered = (EnterFolderWithTexts(), true);
    (void)entered;
    const std::string path = InputFile(data, size, "input.sta");
    Refusable([&] { LoadConsoleState(Session(), path); });
    return 0;
}
