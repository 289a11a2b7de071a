#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "console/comm_console.h"
#include "console/failure.h"
#include "console/workspace.h"
#include "dispatch/dispatcher.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"

// The speech-file commands find their file in two steps, the list index (the
// first integer) and then the file index (the second), each failing with
// one text of the set the command uses.
struct IndexTexts {
    const char* list;
    const char* file;
};

inline constexpr IndexTexts kSetA{"неправильный индекс списка файлов",
                                  "неправильный индекс речевого файла"};
inline constexpr IndexTexts kSetB{"неверный индекс списка файлов", "неверный индекс объекта файла"};
inline constexpr IndexTexts kSetC{"неправильный индекс списка файлов",
                                  "неправильный индекс списка эталонов"};
inline constexpr IndexTexts kSetD{"список не существует! подумайте об этом...",
                                  "загружать речь в никуда? ни за что!"};
inline constexpr IndexTexts kSetE{"списка нет или не было", "файл не существует"};

// The pattern-list index of the recognition and pattern-making commands.
inline constexpr const char* kPatternListIndexText = "неправильный индекс списка эталонов";

inline SpeechFileList& ListAt(CommandContext& c, const IndexTexts& texts) {
    auto& lists = c.workspace.speechFileLists;
    const std::int32_t index = c.integers[0];
    if (index < 0 || static_cast<std::size_t>(index) >= lists.size()) throw Failure(texts.list);
    return *lists[static_cast<std::size_t>(index)];
}

inline SpeechFile& FileAt(CommandContext& c, const IndexTexts& texts) {
    auto& files = ListAt(c, texts).files;
    const std::int32_t index = c.integers[1];
    if (index < 0 || static_cast<std::size_t>(index) >= files.size()) throw Failure(texts.file);
    return *files[static_cast<std::size_t>(index)];
}

// The object of `objects` (owning pointers: a file's sub-objects, or a
// program-wide list) at the integer at `position` of the command.
template <class Objects>
auto& SubObjectAt(CommandContext& c, std::size_t position, Objects& objects, const char* failure) {
    const std::int32_t index = c.integers[position];
    if (index < 0 || static_cast<std::size_t>(index) >= objects.size()) throw Failure(failure);
    return *objects[static_cast<std::size_t>(index)];
}

// Whether the console variable OUTDATA asks for the debug dumps.
inline bool OutData(CommandContext& c) {
    const auto& vars = c.workspace.commConsole->IntVars;
    const auto outData = vars.find("OUTDATA");
    return outData != vars.end() && outData->second > 0;
}
