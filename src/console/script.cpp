#include "console/script.h"

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

#include "console/failure.h"
#include "console/files.h"

namespace {

constexpr std::string_view kDescriptionWord = "description";

// The file name of the path ("/" separates folders as well as "\") without
// its last four characters, the extension ".txt" assumed.
std::string NameFromPath(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    const std::string file = separator == std::string::npos ? path : path.substr(separator + 1);
    return file.size() < 4 ? file : file.substr(0, file.size() - 4);
}

// The whole file. A read that stops short is a failure, not a shorter script.
std::string ReadWhole(const std::string& path) {
    const std::string failure = "unable to open " + path;
    std::uint64_t size = 0;
    FileHandle file = OpenForReading(path, failure, &size);
    std::string bytes;
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
    if (std::ferror(file.get())) throw Failure(failure + "\nошибка чтения файла");
    return bytes;
}

// The text lines of the file: each ends at a line feed, a carriage return
// before it dropped; a last line without a line feed counts, the final line
// feed adds no empty line.
std::vector<std::string> TextLines(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    }
    return lines;
}

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

constexpr const char* kNoDescription = "description section isn't founded";

// The description section of a script file's lines: the first word, after
// blanks and empty lines, must be "description" standing alone. Returns the
// index of its line and the word's position there; throws kNoDescription
// when there is no such word.
std::pair<std::size_t, std::size_t> DescriptionAt(const std::vector<std::string>& lines) {
    for (std::size_t first = 0; first < lines.size(); ++first) {
        const std::string& line = lines[first];
        std::size_t start = 0;
        while (start < line.size() && IsWhiteSpace(line[start])) ++start;
        if (start == line.size()) continue;
        const std::string_view rest = std::string_view(line).substr(start);
        if (rest.substr(0, kDescriptionWord.size()) != kDescriptionWord ||
            (rest.size() > kDescriptionWord.size() && !IsWhiteSpace(rest[kDescriptionWord.size()])))
            break;
        return {first, start};
    }
    throw Failure(kNoDescription);
}

}  // namespace

std::string Script::FileInDir(const std::string& directory) const {
    const std::string path = directory + Name + ".txt";
    if (Name.find_first_of("/\\") != std::string::npos)
        throw Failure("unable to create " + path +
                      "\nв имени скрипта есть \"/\" или \"\\\": скрипт сохраняется только в "
                      "выбранную папку");
    return path;
}

void Script::SaveToDir(const std::string& directory) const { SaveAs(FileInDir(directory)); }

namespace {

// The bytes of a script's file: every line ends with CR LF. Lines that
// LoadFromFile would refuse throw its text.
std::string FileBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    DescriptionAt(TextLines(bytes));
    return bytes;
}

std::string WriteFailure(const std::string& path) { return "unable to create " + path; }

// Writes `bytes` into `out` and closes it, so that a full or failing disk
// shows before any file is put in place.
void WriteBytes(ReplacingFile& out, const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), out.File());
    out.Close();
}

}  // namespace

void Script::SaveAs(const std::string& path) const {
    const std::string bytes = FileBytes(Lines);
    ReplacingFile out(path, WriteFailure(path));
    WriteBytes(out, bytes);
    out.Commit();
}

void Script::SaveWith(ReplacingFiles& group, const std::string& path) const {
    const std::string bytes = FileBytes(Lines);
    WriteBytes(group.Add(path, WriteFailure(path)), bytes);
}

void Script::ExpectIn(ReplacingFiles& group, const std::string& path) {
    group.Expect(path, WriteFailure(path));
}

void Script::LoadFromFile(const std::string& path) {
    const std::string bytes = ReadWhole(path);
    std::vector<std::string> lines = TextLines(bytes);

    // The rest of the description line is the description.
    const auto [first, start] = DescriptionAt(lines);
    const std::string_view rest = std::string_view(lines[first]).substr(start);
    std::string description(rest.substr(kDescriptionWord.size()));
    std::vector<std::string> body;
    body.reserve(lines.size() - first);
    body.push_back(std::string(kDescriptionWord) + description);
    for (std::size_t i = first + 1; i < lines.size(); ++i) body.push_back(std::move(lines[i]));

    Name = NameFromPath(path);
    Lines = std::move(body);
    Description = std::move(description);
}

void Script::GetGridRow(std::vector<std::string>& row) const {
    row.push_back(Name);
    row.push_back(Description);
}
