// The console state file and its two commands.

#include "dispatch/console_state.h"

#include <algorithm>
#include <memory>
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
    ObjectList<Script> scripts;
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

State ReadState(Serializer& stream, const std::string& folder) {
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

    std::vector<std::string> scriptFiles;
    stream.ReadStrings(scriptFiles);
    for (const std::string& name : scriptFiles) {
        if (name.find_first_of("/\\") != std::string::npos)
            throw Failure("ошибки в файле состояния\nимя файла скрипта " + name +
                          " содержит \"/\" или \"\\\"");
        auto script = MakeOwned<Script>();
        script->LoadFromFile(folder + name);
        state.scripts.push_back(std::move(script));
    }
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

// The file name of each script beside the state file `stateName`: its name
// followed by ".txt", or, when the state file or an earlier script took
// that, the first <name>_<n>.txt (n from 2) that neither the state file nor
// any script takes. The state names each script by its file, so every
// script keeps a file of its own and comes back under that file's name.
// Names are compared byte for byte, as the file system compares them.
std::vector<std::string> ScriptFileNames(const ObjectList<Script>& scripts,
                                         const std::string& stateName) {
    std::set<std::string> own;
    for (const auto& script : scripts) own.insert(script->Name + ".txt");
    std::set<std::string> given = {stateName};
    std::vector<std::string> names;
    for (const auto& script : scripts) {
        std::string name = script->Name + ".txt";
        for (int n = 2; given.contains(name); ++n) {
            const std::string numbered = script->Name + "_" + std::to_string(n) + ".txt";
            if (!own.contains(numbered)) name = numbered;
        }
        given.insert(name);
        names.push_back(std::move(name));
    }
    return names;
}

// The files of the scripts in `folder` under `names`, each written whole
// and not yet in place. A name that would leave the folder is refused
// before anything is written.
std::vector<std::unique_ptr<ReplacingFile>> WriteScripts(const ObjectList<Script>& scripts,
                                                         const std::string& folder,
                                                         const std::vector<std::string>& names) {
    for (const auto& script : scripts) script->FileInDir(folder);
    std::vector<std::unique_ptr<ReplacingFile>> written;
    for (std::size_t i = 0; i < scripts.size(); ++i)
        written.push_back(scripts[i]->WriteBeside(folder + names[i]));
    return written;
}

}  // namespace

void SaveConsoleState(Workspace& w, const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::vector<std::string> names = ScriptFileNames(w.scripts, path.substr(folder.size()));
    const std::vector<std::unique_ptr<ReplacingFile>> scriptFiles =
        WriteScripts(w.scripts, folder, names);
    SaveByReplacing(
        path,
        [&w, &names](Serializer& stream) {
            stream.WriteInt(kStateVersion);
            stream.WriteSize(w.textLists.size());
            for (const auto& list : w.textLists) list->Save(stream);
            for (const auto* starts : {&w.textViewLineStarts, &w.engViewLineStarts,
                                       &w.rusViewLineStarts})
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
                 {v.shownEngTextIndex, v.shownRusTextIndex, v.shownTextIndex, v.shownWordSetIndex,
                  v.shownWordSetTextIndex, v.shownHumanSetIndex, v.shownHumanTextIndex,
                  v.shownWordDictIndex, v.shownAmlIndex})
                stream.WriteInt(index);
            stream.WriteBool(v.shownAmlRussian);
            stream.WriteInt(v.shownNormedAmlIndex);
            stream.WriteBool(v.shownNormedAmlRussian);
            stream.WriteInt(v.shownCompDictIndex);
            stream.WriteInt(v.shownScriptIndex);
        },
        path,
        // Every file is written before any is put in place, the state file
        // last, so that it never names a script file that is not there.
        [&scriptFiles] {
            for (const auto& file : scriptFiles) file->Commit();
        });
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string own = w.scripts[i]->Name + ".txt";
        if (names[i] != own)
            w.commConsole->Print("скрипт " + std::to_string(i) + " (" + w.scripts[i]->Name +
                                 ") записан в файл " + names[i] + ": файл " + own +
                                 " уже занят");
    }
}

void LoadConsoleState(Workspace& w, const std::string& path) {
    State state;
    {
        Serializer stream(path, false);
        state = ReadState(stream, FolderOf(path));
        stream.ReadEnd();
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
    w.scripts = std::move(state.scripts);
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
