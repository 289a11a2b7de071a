// The console state file and its two commands.

#include "dispatch/console_state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "console/failure.h"
#include "console/files.h"
#include "console/list_file.h"
#include "console/script.h"
#include "console/script_views.h"
#include "console/workspace.h"
#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "platform/cp1251.h"
#include "texts/dictionary_views.h"
#include "texts/ml_associative.h"
#include "texts/tamr_agregate.h"
#include "texts/text_handlers.h"
#include "texts/text_views.h"
#include "texts/word_dict.h"
#include "texts/word_set_views.h"

namespace {

constexpr std::int32_t kStateVersion = 2;

// The folder of the state file, where its scripts stand: "" or ending in "/".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

template <class T>
void WriteList(Serializer& stream, const ObjectList<T>& list) {
    stream.WriteSize(list.size());
    for (const auto& object : list) object->Write(stream);
}

// A list of records, each of at least `minimumBytes`, read into fresh objects.
template <class T>
ObjectList<T> ReadList(Serializer& stream, std::size_t minimumBytes) {
    ObjectList<T> list;
    for (std::size_t count = stream.ReadCount(minimumBytes); count > 0; --count) {
        auto object = MakeOwned<T>();
        object->Read(stream);
        list.push_back(std::move(object));
    }
    return list;
}

// Two text records are the same when everything they store is.
bool SameRecord(const Tamr_Buffer& a, const Tamr_Buffer& b) {
    auto same = [](const auto& x, const auto& y, auto equal) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [&](const auto& p, const auto& q) { return equal(*p, *q); });
    };
    return a.attachedPath() == b.attachedPath() && a.format == b.format &&
           a.windowStart() == b.windowStart() && a.windowSize() == b.windowSize() &&
           a.fileSize() == b.fileSize() && a.words == b.words && a.paragraphs == b.paragraphs &&
           a.sentences == b.sentences &&
           same(a.wordSets, b.wordSets,
                [](const WordSet& x, const WordSet& y) {
                    return x.name == y.name && x.entries == y.entries;
                }) &&
           same(a.peopleDicts, b.peopleDicts,
                [](const HumanNameDict& x, const HumanNameDict& y) {
                    return x.name == y.name && x.people == y.people;
                }) &&
           same(a.vehicleDicts, b.vehicleDicts,
                [](const TransportNameDict& x, const TransportNameDict& y) {
                    return x.name == y.name && x.vehicles == y.vehicles;
                });
}

// Everything a state file holds, read before anything of the session changes.
struct State {
    Owned<Tamr_Agregate> workTexts = MakeOwned<Tamr_Agregate>(false);
    ObjectList<Tamr_Agregate> textLists;
    IntTable lineStarts = IntTable(3);
    IntTable engMatches, rusMatches;
    ObjectList<WordDict> wordDicts;
    ObjectList<MLAssociativeAgregate> amlDicts;
    ObjectList<CompatibilityDict> compatibilityDicts;
    std::vector<std::string> scriptFiles;  // beside the state file
    std::vector<std::string> lines;
    ViewIndices views;
};

// Points the text lists, read with texts of their own, at the work-list texts
// saved with the same records; a text without one joins the work list.
void ShareTexts(State& state, Tamr_Agregate& ownTexts,
                std::vector<std::unique_ptr<Tamr_Agregate>>& readLists) {
    Tamr_Agregate& work = *state.workTexts;
    for (auto& read : readLists) {
        auto list = MakeOwned<Tamr_Agregate>(true);
        list->name = read->name;
        list->wordSets = std::move(read->wordSets);
        for (std::int32_t i = 0; i < read->Count(); ++i) {
            Tamr_Buffer& text = read->At(i);
            std::int32_t match = 0;
            while (match < work.Count() && !SameRecord(work.At(match), text)) ++match;
            if (match == work.Count()) work.Add(ownTexts.Take(text));
            list->Add(work.At(match));
        }
        state.textLists.push_back(std::move(list));
    }
}

State ReadState(Serializer& stream) {
    std::int32_t version = 0;
    stream.ReadInt(version);
    if (version <= 0) throw Failure("файл состояния имеет нулевую версию");
    if (version > kStateVersion)
        throw Failure("файл состояния имеет версию более новую, чем консоль");

    State state;
    std::int32_t listCount = 0;
    stream.ReadInt(listCount);
    if (listCount < 0) throw Failure("ошибки в файле состояния");
    // The lists' texts are read into a store of their own until the work
    // list, which comes later in the file, is there to share them.
    Tamr_Agregate ownTexts(false);
    std::vector<std::unique_ptr<Tamr_Agregate>> readLists;
    for (std::int32_t i = 0; i < listCount; ++i) {
        readLists.push_back(std::make_unique<Tamr_Agregate>(true));
        readLists.back()->Restore(stream, &ownTexts);
    }
    for (std::vector<std::int32_t>& starts : state.lineStarts) stream.ReadInts(starts);
    stream.ReadIntTable(state.engMatches);
    stream.ReadIntTable(state.rusMatches);
    // A name and a count at least per dictionary.
    state.wordDicts = ReadList<WordDict>(stream, 12);
    state.amlDicts = ReadList<MLAssociativeAgregate>(stream, 20);
    state.workTexts->Restore(stream);
    ShareTexts(state, ownTexts, readLists);
    state.compatibilityDicts = ReadList<CompatibilityDict>(stream, 8);

    stream.ReadStrings(state.scriptFiles);
    for (const std::string& name : state.scriptFiles)
        if (name.find_first_of("/\\") != std::string::npos)
            throw Failure("ошибки в файле состояния\nимя файла скрипта " + name +
                          " содержит \"/\" или \"\\\"");
    stream.ReadStrings(state.lines);

    ViewIndices& v = state.views;
    for (std::int32_t* index :
         {&v.shownEngTextIndex, &v.shownRusTextIndex, &v.shownTextIndex, &v.shownWordSetIndex,
          &v.shownWordSetTextIndex, &v.shownHumanSetIndex, &v.shownHumanTextIndex,
          &v.shownWordDictIndex, &v.shownAmlIndex})
        stream.ReadInt(*index);
    stream.ReadBool(v.shownAmlRussian);
    stream.ReadInt(v.shownNormedAmlIndex);
    stream.ReadBool(v.shownNormedAmlRussian);
    stream.ReadInt(v.shownCompDictIndex);
    stream.ReadInt(v.shownScriptIndex);
    return state;
}

template <class T>
void SkipList(Serializer& stream, std::size_t minimumBytes) {
    for (std::size_t count = stream.ReadCount(minimumBytes); count > 0; --count) T::Skip(stream);
}

// The script files that a state file names, found without building its
// texts and dictionaries or opening the texts' files: the items before them
// are passed over in ReadState's order, by their stored lengths and counts,
// each checked against what is left of the file. Throws when the file does
// not hold them so; the values that ReadState checks beyond that (windows,
// spans, weights) are not looked at.
std::vector<std::string> ReadScriptFiles(Serializer& stream) {
    std::int32_t version = 0;
    stream.ReadInt(version);
    if (version <= 0 || version > kStateVersion) throw Failure("ошибки в файле состояния");
    SkipList<Tamr_Agregate>(stream, 12);
    for (int table = 0; table < 3; ++table) stream.SkipInts();
    stream.SkipIntTable();
    stream.SkipIntTable();
    SkipList<WordDict>(stream, 12);
    SkipList<MLAssociativeAgregate>(stream, 20);
    Tamr_Agregate::Skip(stream);
    SkipList<CompatibilityDict>(stream, 8);
    std::vector<std::string> files;
    stream.ReadStrings(files);
    for (const std::string& name : files)
        if (name.find_first_of("/\\") != std::string::npos)
            throw Failure("ошибки в файле состояния");
    return files;
}

template <class Container>
bool Fits(const Container& container, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < container.size();
}

// Shows again each saved view whose object is there; the others show
// nothing (-1).
void ReopenViews(Workspace& w, const ViewIndices& saved) {
    ViewIndices& v = w.views;
    const Tamr_Agregate& texts = *w.workTextList;
    auto text = [&texts](std::int32_t index) -> const Tamr_Buffer* {
        return index >= 0 && index < texts.Count() ? &texts.At(index) : nullptr;
    };
    auto reopen = [](std::int32_t& index, bool fits, auto show) {
        if (fits)
            show();
        else
            index = -1;
    };
    reopen(v.shownEngTextIndex, text(saved.shownEngTextIndex) != nullptr,
           [&] { ShowEnglishText(w, saved.shownEngTextIndex, true); });
    reopen(v.shownRusTextIndex, text(saved.shownRusTextIndex) != nullptr,
           [&] { ShowRussianText(w, saved.shownRusTextIndex, true); });
    reopen(v.shownTextIndex, text(saved.shownTextIndex) != nullptr,
           [&] { ShowText(w, saved.shownTextIndex); });
    const Tamr_Buffer* setText = text(saved.shownWordSetTextIndex);
    reopen(v.shownWordSetIndex, setText && Fits(setText->wordSets, saved.shownWordSetIndex),
           [&] { ShowWordSet(w, saved.shownWordSetTextIndex, saved.shownWordSetIndex); });
    if (v.shownWordSetIndex == -1) v.shownWordSetTextIndex = -1;
    const Tamr_Buffer* humanText = text(saved.shownHumanTextIndex);
    reopen(v.shownHumanSetIndex,
           humanText && Fits(humanText->peopleDicts, saved.shownHumanSetIndex),
           [&] { ShowHumanSet(w, saved.shownHumanTextIndex, saved.shownHumanSetIndex); });
    if (v.shownHumanSetIndex == -1) v.shownHumanTextIndex = -1;
    reopen(v.shownWordDictIndex, Fits(w.wordDicts, saved.shownWordDictIndex),
           [&] { ShowWordDict(w, saved.shownWordDictIndex); });
    reopen(v.shownAmlIndex, Fits(w.amlDicts, saved.shownAmlIndex),
           [&] { ShowAssociations(w, saved.shownAmlIndex, saved.shownAmlRussian); });
    reopen(v.shownNormedAmlIndex, Fits(w.amlDicts, saved.shownNormedAmlIndex), [&] {
        ShowNormedAssociations(w, saved.shownNormedAmlIndex, saved.shownNormedAmlRussian);
    });
    reopen(v.shownCompDictIndex, Fits(w.compatibilityDicts, saved.shownCompDictIndex),
           [&] { ShowCompatibilityDict(w, saved.shownCompDictIndex); });
    reopen(v.shownScriptIndex, Fits(w.scripts, saved.shownScriptIndex),
           [&] { ShowScript(w, saved.shownScriptIndex); });
}

// The script files that the state file at `path` names, which an earlier
// save of this state wrote; none when there is no such file or it does not
// read.
std::set<std::string> EarlierScriptFiles(const std::string& path) {
    if (!IsRegularFile(path)) return {};
    try {
        Serializer stream(path, false);
        const std::vector<std::string> files = ReadScriptFiles(stream);
        return {files.begin(), files.end()};
    } catch (const std::exception&) {
        return {};
    }
}

// Where a script's lines go beside the state file, and why, when that is not
// the file its name gives.
struct ScriptFile {
    std::string name;
    std::string why;  // empty when the file is the script's own name + ".txt"
};

// The file that a save of `path` (code page 1251) replaces: links followed;
// the path itself where that cannot be worked out (the save then fails).
std::string SavedTarget(const std::string& path) {
    int error = 0;
    std::string target = ReplacedFile(path, error);
    return error == 0 ? target : path;
}

// The file of each script in `folder`, beside the state file `stateName`.
// A script's own file is its name followed by ".txt", replaced as it
// stands. A script whose own file cannot be its file there gets a name of
// its own, and the reason: another script or the state file took the own
// file first (also through a link to the file another one writes),
// something that is not a file stands there, the user may not write the
// file that stands there, the name holds "/" or "\" (each turned into "_"
// for its file), or the name is too long for the folder (the name is cut).
// Such a name is the first of <name>.txt, <name>_2.txt, <name>_3.txt, ...
// that no script's own file and no file the save gives already take, and
// where no file stands but one that the console wrote for a script (`ours`
// tells, and is asked only when such a name is tried), so that no file of
// the user's is replaced. The state
// names each script by its file, so a restore brings every script back,
// named by its file. Names are compared byte for byte, as the file system
// compares them.
std::vector<ScriptFile> ScriptFiles(const ObjectList<Script>& scripts, const std::string& folder,
                                    const std::string& stateName,
                                    const std::function<bool(const std::string&)>& ours) {
    if (scripts.empty()) return {};
    const std::size_t limit = FileNameLimit(folder);
    const auto fits = [limit](const std::string& name) {
        return Cp1251ToUtf8(name).size() <= limit;
    };
    const auto stands = [&folder](const std::string& name) {
        struct stat status {};
        return lstat(Cp1251ToUtf8(folder + name).c_str(), &status) == 0;
    };
    // Why the user's file at `name` may not be replaced; 0 when it may.
    const auto unwritable = [&folder](const std::string& name) {
        return access(Cp1251ToUtf8(folder + name).c_str(), W_OK) == 0 ? 0 : errno;
    };
    std::set<std::string> own;
    for (const auto& script : scripts) own.insert(script->Name + ".txt");
    std::set<std::string> given = {stateName};
    std::set<std::string> targets = {SavedTarget(folder + stateName)};
    const auto taken = [&](const std::string& name) {
        return given.contains(name) || targets.contains(SavedTarget(folder + name));
    };
    std::vector<ScriptFile> files;
    for (const auto& script : scripts) {
        const std::string ownFile = script->Name + ".txt";
        std::string why;
        int first = 1;
        if (script->Name.find_first_of("/\\") != std::string::npos) {
            why = "в имени скрипта есть \"/\" или \"\\\"";
        } else if (!fits(ownFile)) {
            why = FileErrorReason(ENAMETOOLONG);
        } else if (taken(ownFile) || (stands(ownFile) && !IsRegularFile(folder + ownFile))) {
            why = "файл " + ownFile + " уже занят";
            first = 2;
        } else if (const int error = stands(ownFile) ? unwritable(ownFile) : 0; error != 0) {
            why = "в файл " + ownFile + " нельзя писать: " + FileErrorReason(error);
            first = 2;
        }
        std::string name = ownFile;
        if (!why.empty()) {
            std::string stem = script->Name;
            std::replace_if(
                stem.begin(), stem.end(), [](char c) { return c == '/' || c == '\\'; }, '_');
            for (int n = first;; ++n) {
                std::string ending = n == 1 ? "" : "_";
                if (n > 1) ending += std::to_string(n);
                ending += ".txt";
                std::string cut = stem;
                while (!cut.empty() && !fits(cut + ending)) cut.pop_back();
                name = cut + ending;
                if (fits(name) && !own.contains(name) && !taken(name) &&
                    (!stands(name) ||
                     (ours(name) && IsRegularFile(folder + name) && unwritable(name) == 0)))
                    break;
            }
        }
        given.insert(name);
        targets.insert(SavedTarget(folder + name));
        files.push_back({std::move(name), std::move(why)});
    }
    return files;
}

// What a state save that failed with `inPlace` of its files in place left:
// its `scripts` script files come first, the state file last.
std::string SavedState(std::size_t inPlace, std::size_t scripts) {
    if (inPlace == 0) return "состояние не сохранено, все его файлы остались как были";
    const std::string share =
        " (" + std::to_string(inPlace) + " из " + std::to_string(scripts) + ")";
    // Said alike of script files that replaced earlier ones and of new ones.
    return "состояние не сохранено, но " +
           (inPlace == 1 ? "новый файл скрипта 0" + share + " уже на своем месте"
                         : "новые файлы скриптов 0 - " + std::to_string(inPlace - 1) + share +
                               " уже на своих местах") +
           "; сохраните состояние еще раз, чтобы файл состояния и файлы скриптов снова совпали";
}

// The stamp of what stands at `path` (not followed if a link); none when
// nothing is there.
std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat status {};
    if (lstat(Cp1251ToUtf8(path).c_str(), &status) != 0) return std::nullopt;
    return FileStamp{status.st_dev, status.st_ino,
                     status.st_ctim.tv_sec * 1000000000LL + status.st_ctim.tv_nsec};
}

}  // namespace

void SaveConsoleState(Workspace& w, const std::string& path) {
    const std::string folder = FolderOf(path);
    // Where the failed saves of this state keep the script file `name`: the
    // state file and the script file as the file system names them, the
    // folder worked out once.
    const std::string state = SavedTarget(path);
    const std::string scriptFolder = SavedTarget(folder + ".");
    const auto leftBy = [&](const std::string& name) {
        return std::pair(state, scriptFolder + "/" + Cp1251ToUtf8(name));
    };
    std::optional<std::set<std::string>> earlier;
    // A file at a script's name is the console's when the earlier save of
    // this state named it, or is still the one a failed save of this state
    // in this session left there.
    const auto ours = [&](const std::string& name) {
        if (!earlier) earlier = EarlierScriptFiles(path);
        if (earlier->contains(name)) return true;
        const auto left = w.scriptFilesOfFailedSaves.find(leftBy(name));
        return left != w.scriptFilesOfFailedSaves.end() && StampOf(folder + name) == left->second;
    };
    const std::vector<ScriptFile> files =
        ScriptFiles(w.scripts, folder, path.substr(folder.size()), ours);
    // The scripts whose files are in place and which got a file name of
    // their own say so, also when the save fails later.
    const auto tellPickedNames = [&](std::size_t inPlace) {
        for (std::size_t i = 0; i < std::min(inPlace, files.size()); ++i)
            if (!files[i].why.empty())
                w.commConsole->Print("скрипт " + std::to_string(i) + " (" + w.scripts[i]->Name +
                                     ") записан в файл " + files[i].name + ": " + files[i].why);
    };
    // The files with names of their own that a save ending with `inPlace`
    // files in place put there: no state file names them while the state
    // file is not in place; once it is, it names them all.
    const auto notePickedNames = [&](std::size_t inPlace) {
        const bool stateInPlace = inPlace > files.size();
        for (std::size_t i = 0; i < std::min(inPlace, files.size()); ++i) {
            if (files[i].why.empty()) continue;
            const auto stamp = stateInPlace ? std::nullopt : StampOf(folder + files[i].name);
            if (stamp)
                w.scriptFilesOfFailedSaves[leftBy(files[i].name)] = *stamp;
            else
                w.scriptFilesOfFailedSaves.erase(leftBy(files[i].name));
        }
    };
    // Every file is written and put on the disk before any is put in place,
    // the state file last, so that it never names a script file that is not
    // there. Every target is tried first, the state file's own among them,
    // so that one that cannot be replaced changes no file. The files go in
    // groups, so a state of very many scripts may still fail with the
    // scripts of the earlier groups in place (a full disk, a failing one):
    // the failure says so.
    ReplacingFiles group;
    try {
        for (const ScriptFile& file : files) Script::ExpectIn(group, folder + file.name);
        group.Expect(path, path);
        for (std::size_t i = 0; i < files.size(); ++i)
            w.scripts[i]->SaveWith(group, folder + files[i].name);
        std::vector<std::string> names;
        for (const ScriptFile& file : files) names.push_back(file.name);
        WriteStream(
            group.Add(path, path), path,
            [&w, &names](Serializer& stream) {
                stream.WriteInt(kStateVersion);
                stream.WriteSize(w.textLists.size());
                for (const auto& list : w.textLists) list->Save(stream);
                for (const auto* starts :
                     {&w.textViewLineStarts, &w.engViewLineStarts, &w.rusViewLineStarts})
                    stream.WriteInts(*starts);
                stream.WriteIntTable(w.engParagraphMatches);
                stream.WriteIntTable(w.rusParagraphMatches);
                WriteList(stream, w.wordDicts);
                WriteList(stream, w.amlDicts);
                w.workTextList->Save(stream);
                WriteList(stream, w.compatibilityDicts);
                stream.WriteStrings(names);
                stream.WriteStrings(w.console.Console.Lines());
                const ViewIndices& v = w.views;
                for (std::int32_t index :
                     {v.shownEngTextIndex, v.shownRusTextIndex, v.shownTextIndex,
                      v.shownWordSetIndex, v.shownWordSetTextIndex, v.shownHumanSetIndex,
                      v.shownHumanTextIndex, v.shownWordDictIndex, v.shownAmlIndex})
                    stream.WriteInt(index);
                stream.WriteBool(v.shownAmlRussian);
                stream.WriteInt(v.shownNormedAmlIndex);
                stream.WriteBool(v.shownNormedAmlRussian);
                stream.WriteInt(v.shownCompDictIndex);
                stream.WriteInt(v.shownScriptIndex);
            },
            path);
        group.Commit();
    } catch (const Failure& failure) {
        tellPickedNames(group.InPlace());
        notePickedNames(group.InPlace());
        // With the state file in place, only the folder's flush failed.
        if (group.InPlace() > files.size()) throw;
        throw Failure(std::string(failure.what()) + "\n" +
                      SavedState(group.InPlace(), files.size()));
    }
    tellPickedNames(files.size());
    notePickedNames(files.size() + 1);
}

void LoadConsoleState(Workspace& w, const std::string& path) {
    // A state file or a script file that cannot be opened says why on the
    // line after its name, as a failed save does.
    State state;
    {
        Serializer stream(path, false);
        state = ReadState(stream);
        stream.ReadEnd();
    }
    ObjectList<Script> scripts;
    for (const std::string& name : state.scriptFiles) {
        auto script = MakeOwned<Script>();
        script->LoadFromFile(FolderOf(path) + name);
        scripts.push_back(std::move(script));
    }
    w.ClearAllLists();
    w.workTextList = std::move(state.workTexts);
    w.textLists = std::move(state.textLists);
    w.textViewLineStarts = std::move(state.lineStarts[0]);
    w.engViewLineStarts = std::move(state.lineStarts[1]);
    w.rusViewLineStarts = std::move(state.lineStarts[2]);
    w.engParagraphMatches = std::move(state.engMatches);
    w.rusParagraphMatches = std::move(state.rusMatches);
    w.wordDicts = std::move(state.wordDicts);
    w.amlDicts = std::move(state.amlDicts);
    w.compatibilityDicts = std::move(state.compatibilityDicts);
    w.scripts = std::move(scripts);
    for (const std::string& line : state.lines) w.commConsole->Print(line);
    w.views.shownAmlRussian = state.views.shownAmlRussian;
    w.views.shownNormedAmlRussian = state.views.shownNormedAmlRussian;

    RefreshTextListGrid(w);
    RefreshWordDictGrid(w);
    RefreshAssociativeAgregateGrid(w);
    RefreshTextGrid(w);
    RefreshCompatibilityDictGrid(w);
    RefreshScriptGrid(w);
    ReopenViews(w, state.views);
}

void RegisterConsoleStateCommands(Dispatcher& d) {
    d.Register(51, [](CommandContext& c) { SaveConsoleState(c.workspace, c.texts[0]); });
    d.Register(52, [](CommandContext& c) { LoadConsoleState(c.workspace, c.texts[0]); });
}
