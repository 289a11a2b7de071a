// Speech-base commands: the dictionary and speaker lists, the editing of a
// dictionary in the word window, the counts of a speech-file list, and the
// reports of experiments.

#include "dispatch/dispatcher.h"
#include "dispatch/families.h"
#include "dispatch/family_template.h"
#include "speech/speech_file_list.h"
#include "speechbase/dictation_forms.h"
#include "speechbase/report_rendering.h"
#include "speechbase/reporter.h"
#include "speechbase/speech_base.h"
#include "speechbase/speech_base_lists.h"
#include "speechbase/speech_list_statistics.h"

namespace {

// The dictionary lists and the speaker lists as families of the template.
// No name of theirs enters a composed command line.
struct DictLists {
    static constexpr auto kLists = &Workspace::speechDictLists;
    static constexpr const char* kHeader = "состав объекта sdict:";
    static void Refresh(Workspace& workspace) { RefreshSpeechDictListGrid(workspace); }
    static void Erase(Workspace& workspace, std::int32_t index) {
        EraseSpeechDictList(workspace, index);
    }
    template <class T>
    static void CheckName(const std::string&) {}
};

struct SpeakerLists {
    static constexpr auto kLists = &Workspace::speakerLists;
    static constexpr const char* kHeader = "состав объекта sdictor:";
    static void Refresh(Workspace& workspace) { RefreshSpeechBaseDictorListGrid(workspace); }
    static void Erase(Workspace& workspace, std::int32_t index) {
        EraseSpeechBaseDictorList(workspace, index);
    }
    template <class T>
    static void CheckName(const std::string&) {}
};

constexpr const char* kBadFileList = "неправильный индекс списка файлов";
constexpr const char* kBadReport =
    "некорректен индекс отчета. Обратите внимание, этот отчет должен быть подобъектом списка "
    "файлов реализаций";

SpeechFileList& FileList(CommandContext& c, std::size_t integer, const char* failure) {
    return Element(c.workspace.speechFileLists, c.integers[integer], failure);
}

// 334 "edit sdict", 335 "commit sdict", 575 "commit constrain sdict"; each
// shows the dictionary-list page afterwards.
void EditDict(CommandContext& c) {
    EditSpeechBaseDict(c.workspace, c.integers[0], c.integers[1]);
    RefreshSpeechDictListGrid(c.workspace);
}

void CommitDict(CommandContext& c) {
    CommitSpeechBaseDict(c.workspace);
    RefreshSpeechDictListGrid(c.workspace);
}

void CommitDictRange(CommandContext& c) {
    CommitSpeechBaseDictRange(c.workspace, c.integers[0], c.integers[1]);
    RefreshSpeechDictListGrid(c.workspace);
}

// 348 to 350: one count of a speech-file list into an integer console
// variable that exists already.
template <void (SpeechListStatistics::*kCount)(const SpeechFileList&, std::int32_t&) const>
void CountInto(CommandContext& c) {
    const SpeechFileList& list = FileList(c, 0, kBadFileList);
    auto variable = c.console().IntVars.find(c.texts[0]);
    if (variable == c.console().IntVars.end()) throw Failure("нет такой переменной");
    (c.workspace.speechListStatistics.get()->*kCount)(list, variable->second);
}

// 351 "report experiment"
void ReportExperiment(CommandContext& c) {
    SpeechFileList& realisations = FileList(c, 1, kBadFileList);
    const SpeechFileList& patterns = FileList(c, 2, kBadFileList);
    Report& report = Element(realisations.reports, c.integers[3], kBadReport);
    c.workspace.reporter->ReportExperiment(c.workspace, report, realisations, patterns,
                                           c.integers[0], c.texts[0]);
}

// 167 "generate speech report"
void GenerateReport(CommandContext& c) {
    SpeechFileList& list = FileList(c, 0, "вы попали не в список");
    FormatReportTable(Element(list.reports, c.integers[1], "отчет с таким индексом затерялся..."));
}

// 354 "report savetext"
void SaveReportText(CommandContext& c) {
    SpeechFileList& list = FileList(c, 0, kBadFileList);
    WriteLinesToFile(Element(list.reports, c.integers[1], kBadReport), c.texts[0]);
}

}  // namespace

void RegisterSpeechBaseCommands(Dispatcher& d) {
    d.Register(
        316, [](CommandContext& c) { SaveSpeechDictList(c.workspace, c.texts[0], c.integers[0]); });
    d.Register(317, [](CommandContext& c) { RestoreSpeechDictList(c.workspace, c.texts[0]); });
    d.Register(318, ListCommands<DictLists>::Create);
    d.Register(319, ListCommands<DictLists>::State);
    d.Register(320, ListCommands<DictLists>::Erase);
    RegisterPart<ListPart<DictLists, &SpeechDictList::dicts>>(d, 321, 322, 323, 324);
    d.Register(325, [](CommandContext& c) {
        SaveSpeechBaseDictorList(c.workspace, c.texts[0], c.integers[0]);
    });
    d.Register(326,
               [](CommandContext& c) { RestoreSpeechBaseDictorList(c.workspace, c.texts[0]); });
    d.Register(327, ListCommands<SpeakerLists>::Create);
    d.Register(328, ListCommands<SpeakerLists>::State);
    d.Register(329, ListCommands<SpeakerLists>::Erase);
    RegisterPart<ListPart<SpeakerLists, &SpeechBaseDictorList::speakers>>(d, 330, 331, 332, 333);
    d.Register(334, EditDict);
    d.Register(335, CommitDict);
    d.Register(575, CommitDictRange);
    // 339 "build speech base": returns when the dictation windows close.
    d.Register(339, [](CommandContext& c) {
        BuildSpeechBase(c.workspace, c.texts[0], c.integers[0], c.integers[1], c.integers[2],
                        c.integers[3], c.integers[4]);
    });

    d.Register(348, CountInto<&SpeechListStatistics::CountUniqueWords>);
    d.Register(349, CountInto<&SpeechListStatistics::SumDuration>);
    d.Register(350, CountInto<&SpeechListStatistics::CountUniqueFiles>);
    d.Register(351, ReportExperiment);
    d.Register(167, GenerateReport);
    d.Register(354, SaveReportText);
    d.Register(407,
               [](CommandContext& c) { ShowReport(c.workspace, c.integers[0], c.integers[1]); });
    d.Register(417,
               [](CommandContext& c) { SaveListReports(c.workspace, c.integers[0], c.texts[0]); });
}
