#pragma once

#include <string>

// Names and paths that end up inside command lines composed by code (batch
// commands, directory loading) must not split such a line: a line feed would
// start a second command. Throws a Failure naming the offending text when
// `name` holds a line break or any other control character.
void CheckComposableName(const std::string& name);

// Whether `name` may stand in a composed command line.
bool IsComposableName(const std::string& name);

// A path that stands as one word of a composed command line, with further
// items after it, must hold no blank: the blank would end the word there and
// shift the items, so the command would act on another object.
void CheckComposableWord(const std::string& word);
bool IsComposableWord(const std::string& word);

// A name that becomes one part of a file name inside a folder: composable,
// without a path separator, and neither "." nor "..", so that it can name
// nothing outside that folder.
bool IsFileNamePart(const std::string& name);
