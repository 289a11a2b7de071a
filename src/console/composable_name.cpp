#include "console/composable_name.h"

#include <algorithm>

#include "console/failure.h"

bool IsComposableName(const std::string& name) {
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

void CheckComposableName(const std::string& name) {
    if (IsComposableName(name)) return;
    // The name is shown with its control characters made visible, so the
    // message itself stays on one line.
    std::string shown = name;
    std::replace_if(
        shown.begin(), shown.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, '?');
    throw Failure("имя содержит перевод строки или другой управляющий символ: " + shown);
}

bool IsComposableWord(const std::string& word) {
    return IsComposableName(word) && word.find(' ') == std::string::npos;
}

void CheckComposableWord(const std::string& word) {
    CheckComposableName(word);
    if (!IsComposableWord(word))
        throw Failure("имя содержит пробел и не может стоять в команде: " + word);
}

bool IsFileNamePart(const std::string& name) {
    return name != "." && name != ".." && IsComposableName(name) &&
           name.find_first_of("/\\") == std::string::npos;
}
