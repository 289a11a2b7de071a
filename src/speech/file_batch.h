#pragma once

// The preprocessing batches over a speech-file list: each file gets a new
// result object through a typed create line, then the typed lines that fill
// it, so every step is echoed, checked and reported like a typed command.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class SpeechFile;
class SpeechFileList;
class Workspace;

namespace file_batch {

// Composes the lines that fill a file's new object: `address` is "L i" (list
// and file index), `created` the new object's index.
using StepLines = std::function<std::vector<std::string>(
    const SpeechFile& file, const std::string& address, std::int32_t created)>;

// For every file of `list` (index `listIndex`), in order: issues
// ">create <kind> in speechfile L i <file name><suffix>", then the lines of
// `steps`. A file whose create line fails is skipped and not counted; a stop
// of the running command ends the loop before the next file, and the file it
// cut short is not counted (BatchItemDone). Finally prints `closing`, the
// number of files processed and " файлов".
void Run(Workspace& workspace, const SpeechFileList& list, std::int32_t listIndex,
         std::string_view kind, std::string_view suffix, const StepLines& steps,
         std::string_view closing);

// Shows in the progress window that the batch is at file `index` (from 0) of
// `count`; a batch over a list calls it before each file's lines.
void ShowFile(Workspace& workspace, std::size_t index, std::size_t count);

// The index of the last of `objects`, -1 when there is none, as a word of a
// typed line.
template <class Objects>
std::string Last(const Objects& objects) {
    return std::to_string(static_cast<std::int64_t>(objects.size()) - 1);
}

}  // namespace file_batch
