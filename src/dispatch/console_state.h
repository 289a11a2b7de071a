#pragma once

#include <string>

class Workspace;

// The console state file: the text lists, the view tables of the text
// window, the word and association dictionaries, the work text list, the
// compatibility dictionaries, the file names of the scripts, the console's
// lines and the current-view indices, in that order (version 2). Each script
// is written as name + ".txt" beside the state file and read from there,
// taking its name from its file.

// Writes the script files and the state file beside their targets, puts
// them all on the disk, and only then puts them in place, the state file
// last, and flushes the folder once: a refused or failed save changes no
// file. A script whose own file cannot be its file there (another script or
// the state file took it, its name holds "/" or "\", or is too long) gets a
// file name of its own that replaces no file of the user's, and the console
// says so once the save is done.
void SaveConsoleState(Workspace& workspace, const std::string& path);
// Reads the whole state file, its script files and its texts into fresh
// objects, and only then replaces every object list, the console's lines and
// the views by them; a file that does not read whole fails and leaves the
// session as it was. The work text list is restored in its saved order; a
// text of a text list refers to the work-list text saved with the same
// record. The saved views are shown again, the paired texts with their saved
// pairing; a view whose object is not there any more shows nothing.
void LoadConsoleState(Workspace& workspace, const std::string& path);
