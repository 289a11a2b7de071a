#pragma once

#include <string>
#include <vector>

class ReplacingFiles;

// A console script: command lines with a name and a one-line description,
// stored as a plain text file (the one family not saved through Serializer).
// Line 0 is the description line: the word "description" followed by the
// description; lines 1 onward are the body that a run types into the console.
class Script {
  public:
    std::vector<std::string> Lines;
    std::string Name;
    std::string Description;

    // The script's file in the directory text (empty: the current directory,
    // otherwise ending with a separator): the name followed by ".txt". A
    // name holding "/" or "\" would leave that directory and is refused.
    std::string FileInDir(const std::string& directory) const;
    // Writes the script to its file in the directory.
    void SaveToDir(const std::string& directory) const;
    // Writes the script to exactly that path. Every line ends with CR LF. The
    // file is replaced only when it was written whole; a failure throws
    // "unable to create " followed by the path. Lines that LoadFromFile would
    // refuse throw its text, "description section isn't founded", and no
    // file is touched.
    void SaveAs(const std::string& path) const;
    // The same write as one file of `group`, which puts it in place with
    // the others at its Commit() (or removes it without one).
    void SaveWith(ReplacingFiles& group, const std::string& path) const;
    // Tells `group` that a script will be written to `path` with SaveWith
    // (ReplacingFiles::Expect).
    static void ExpectIn(ReplacingFiles& group, const std::string& path);
    // Replaces name, lines and description by what the file holds (lines end
    // at LF, a CR before it dropped); the name is the file name without its
    // last four characters. Throws "unable to open " followed by the path, or
    // "description section isn't founded"; the script is then unchanged.
    void LoadFromFile(const std::string& path);
    // Appends the name, then the description, to an objects-window row.
    void GetGridRow(std::vector<std::string>& row) const;
};
