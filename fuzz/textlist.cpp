// A text-list file, as "restore files" reads it into the session. The seeds
// name their text "text.txt"; it lies in the current folder, the input's own.
#include <cstring>
#include <filesystem>

#include "fuzz_support.h"
#include "texts/text_handlers.h"

namespace {

const char kText[] = "Мама мыла раму.\nThe frame was washed.\n";

void EnterFolderWithText() {
    const std::string text = InputFile(reinterpret_cast<const std::uint8_t*>(kText),
                                       std::strlen(kText), "text.txt");
    std::filesystem::current_path(std::filesystem::path(text).parent_path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool entered = (EnterFolderWithText(), true);
    (void)entered;
    const std::string path = InputFile(data, size, "input.fl");
    Refusable([&] { RestoreTextList(Session(), path); });
    return 0;
}
