// The object tree's nodes of the text, script, speech and pattern families.

#include "analysis/forest.h"
#include "analysis/time_series.h"
#include "console/object_tree.h"
#include "console/script.h"
#include "console/workspace.h"
#include "dispatch/console_windows.h"
#include "images/image.h"
#include "metacode/meta_code.h"
#include "recognition/codebooks.h"
#include "recognition/fv_pattern.h"
#include "recognition/hmm.h"
#include "speech/speech_file.h"
#include "speech/speech_file_list.h"
#include "speech/stage_objects.h"
#include "speechbase/speech_base.h"
#include "texts/ml_associative.h"
#include "texts/name_dicts.h"
#include "texts/tamr_agregate.h"
#include "texts/tamr_buffer.h"
#include "texts/word_dict.h"
#include "texts/word_set.h"

namespace {

const auto kName = [](const auto& object) -> const std::string& { return object.name; };

// Each text list with its texts (named by their files) and their vehicle
// dictionaries, word selections and people dictionaries, then the list's own
// word selections.
void AddTextLists(TreeBuilder& builder, const ObjectList<Tamr_Agregate>& lists) {
    builder.AddEach(TreeBuilder::kRoot, lists, kListPicture, kName,
                    [&](int listNode, std::size_t, const Tamr_Agregate& list) {
                        for (std::int32_t i = 0; i < list.Count(); ++i) {
                            const Tamr_Buffer& text = list.At(i);
                            const int textNode = builder.Add(listNode, static_cast<std::size_t>(i),
                                                             text.attachedPath(), kTextPicture);
                            builder.AddEach(textNode, text.vehicleDicts, kVehicleDictPicture,
                                            kName);
                            builder.AddEach(textNode, text.wordSets, kWordSetPicture, kName);
                            builder.AddEach(textNode, text.peopleDicts, kPeopleDictPicture, kName);
                        }
                        builder.AddEach(listNode, list.wordSets, kWordSetPicture, kName);
                    });
}

// The per-stage objects of a speech file, stage by stage.
void AddStageObjects(TreeBuilder& builder, int fileNode, const SpeechFile& file) {
    builder.AddEach(fileNode, file.diffs, kDiffSpeechPicture, kName);
    builder.AddEach(fileNode, file.energies, kEnergyPicture, kName);
    builder.AddEach(fileNode, file.zeroCrosses, kZeroCrossPicture, kName);
    builder.AddEach(fileNode, file.borders, kWordBordersPicture, kName);
    builder.AddEach(fileNode, file.spectra, kSpectrumPicture, kName);
    builder.AddEach(fileNode, file.features, kFeaturePicture, kName);
    builder.AddEach(fileNode, file.hypotheses, kHypothesisPicture, kName);
    builder.AddEach(fileNode, file.fracdims, kFractalDimensionPicture, kName);
    builder.AddEach(fileNode, file.transcriptions, kTranscriptionPicture, kName);
    builder.AddEach(fileNode, file.sequences, kEventSequencePicture, kName);
}

// Each script; a click shows it for editing.
void AddScripts(TreeBuilder& builder, const ObjectList<Script>& scripts) {
    for (std::size_t i = 0; i < scripts.size(); ++i)
        builder.Add(TreeBuilder::kRoot, i, scripts[i]->Name, kScriptPicture,
                    ">edit script " + std::to_string(i));
}

// Each metacode with its task-results, then its codelets.
void AddMetaCodes(TreeBuilder& builder, const ObjectList<MetaCode>& metaCodes) {
    builder.AddEach(TreeBuilder::kRoot, metaCodes, kMetaCodePicture, kName,
                    [&](int node, std::size_t, const MetaCode& metaCode) {
                        builder.AddEach(node, metaCode.taskResults, kTaskResultPicture, kName);
                        builder.AddEach(node, metaCode.codelets, kCodeletPicture, kName);
                    });
}

// Each speech-file list with its report plans, its reports (a click prints
// the report) and its speech files (a click draws the file on the upper
// diagram) with their per-stage objects.
void AddSpeechFileLists(TreeBuilder& builder, const ObjectList<SpeechFileList>& lists) {
    builder.AddEach(TreeBuilder::kRoot, lists, kListPicture, kName,
                    [&](int listNode, std::size_t listPosition, const SpeechFileList& list) {
                        const std::string listPrefix = std::to_string(listPosition) + " ";
                        builder.AddEach(listNode, list.plans, kReportPlanPicture, kName);
                        for (std::size_t i = 0; i < list.reports.size(); ++i)
                            builder.Add(listNode, i, list.reports[i]->name, kReportPicture,
                                        ">show report " + listPrefix + std::to_string(i));
                        for (std::size_t i = 0; i < list.files.size(); ++i) {
                            const SpeechFile& file = *list.files[i];
                            const int fileNode =
                                builder.Add(listNode, i, file.name, kSpeechFilePicture,
                                            ">diagram speech up " + listPrefix + std::to_string(i));
                            AddStageObjects(builder, fileNode, file);
                        }
                    });
}

// Each image list with its images and their stored transforms.
void AddImageLists(TreeBuilder& builder, const ObjectList<ImageList>& lists) {
    builder.AddEach(TreeBuilder::kRoot, lists, kListPicture, kName,
                    [&](int listNode, std::size_t, const ImageList& list) {
                        builder.AddEach(listNode, list.images, kImagePicture, kName,
                                        [&](int imageNode, std::size_t, const Image& image) {
                                            builder.AddEach(imageNode, image.transforms,
                                                            kImageTransformPicture, kName);
                                        });
                    });
}

// Each codebook list with its acoustic-phonetic codebooks, Gauss-mixture
// codebooks, allophone models and acoustic-event codebooks.
void AddApsLists(TreeBuilder& builder, const ObjectList<APSList>& lists) {
    builder.AddEach(TreeBuilder::kRoot, lists, kListPicture, kName,
                    [&](int listNode, std::size_t, const APSList& list) {
                        builder.AddEach(listNode, list.apses, kApsPicture, kName);
                        builder.AddEach(listNode, list.gaussMixes, kGaussMixPicture, kName);
                        builder.AddEach(listNode, list.allophones, kHmmPicture, kName);
                        builder.AddEach(listNode, list.events, kAcousticEventPicture, kName);
                    });
}

// Each pattern list with its word patterns (named by their words), word
// models and transcriptions.
void AddPatternLists(TreeBuilder& builder, const ObjectList<FVPatternList>& lists) {
    builder.AddEach(
        TreeBuilder::kRoot, lists, kListPicture, kName,
        [&](int listNode, std::size_t, const FVPatternList& list) {
            builder.AddEach(
                listNode, list.patterns, kWordPatternPicture,
                [](const FVPattern& pattern) -> const std::string& { return pattern.word; });
            builder.AddEach(listNode, list.models, kHmmPicture, kName);
            builder.AddEach(listNode, list.transcriptions, kTranscriptionPicture, kName);
        });
}

// Each dictionary list with its dictionaries, and each speaker list with its
// speakers (named by their first names).
template <class List, class T>
void AddSpeechBaseLists(TreeBuilder& builder, const ObjectList<List>& lists,
                        std::vector<std::unique_ptr<T>> List::*elements, int picture) {
    builder.AddEach(TreeBuilder::kRoot, lists, kListPicture, kName,
                    [&](int listNode, std::size_t, const List& list) {
                        builder.AddEach(listNode, list.*elements, picture, kName);
                    });
}

// Each time-series list with its series and their fractal dimensions.
void AddTimeSeriesLists(TreeBuilder& builder, const ObjectList<TimeSeriesList>& lists) {
    builder.AddEach(TreeBuilder::kRoot, lists, kListPicture, kName,
                    [&](int listNode, std::size_t, const TimeSeriesList& list) {
                        builder.AddEach(listNode, list.series, kTimeSeriesPicture, kName,
                                        [&](int seriesNode, std::size_t, const TimeSeries& one) {
                                            builder.AddEach(seriesNode, one.fracdims,
                                                            kFractalDimensionPicture, kName);
                                        });
                    });
}

}  // namespace

void InstallTreeNodes(Workspace& workspace) {
    TTreeForm& tree = workspace.treeForm;
    tree.SetFamilyNodes(TTreeForm::kTextLists, [&workspace](TreeBuilder& builder) {
        AddTextLists(builder, workspace.textLists);
    });
    tree.SetFamilyNodes(TTreeForm::kWordDicts, [&workspace](TreeBuilder& builder) {
        builder.AddEach(TreeBuilder::kRoot, workspace.wordDicts, kWordDictPicture, kName);
    });
    tree.SetFamilyNodes(TTreeForm::kCompatibilityDicts, [&workspace](TreeBuilder& builder) {
        builder.AddEach(TreeBuilder::kRoot, workspace.compatibilityDicts,
                        kCompatibilityDictPicture, kName);
    });
    tree.SetFamilyNodes(TTreeForm::kAmlDicts, [&workspace](TreeBuilder& builder) {
        builder.AddEach(TreeBuilder::kRoot, workspace.amlDicts, kAmlDictPicture, kName);
    });
    tree.SetFamilyNodes(TTreeForm::kScripts, [&workspace](TreeBuilder& builder) {
        AddScripts(builder, workspace.scripts);
    });
    tree.SetFamilyNodes(TTreeForm::kMetaCodes, [&workspace](TreeBuilder& builder) {
        AddMetaCodes(builder, workspace.metaCodes);
    });
    tree.SetFamilyNodes(TTreeForm::kSpeechFileLists, [&workspace](TreeBuilder& builder) {
        AddSpeechFileLists(builder, workspace.speechFileLists);
    });
    tree.SetFamilyNodes(TTreeForm::kImageLists, [&workspace](TreeBuilder& builder) {
        AddImageLists(builder, workspace.imageLists);
    });
    tree.SetFamilyNodes(TTreeForm::kApsLists, [&workspace](TreeBuilder& builder) {
        AddApsLists(builder, workspace.apsLists);
    });
    tree.SetFamilyNodes(TTreeForm::kPatternLists, [&workspace](TreeBuilder& builder) {
        AddPatternLists(builder, workspace.patternLists);
    });
    tree.SetFamilyNodes(TTreeForm::kSpeechDictLists, [&workspace](TreeBuilder& builder) {
        AddSpeechBaseLists(builder, workspace.speechDictLists, &SpeechDictList::dicts,
                           kSpeechBaseDictPicture);
    });
    tree.SetFamilyNodes(TTreeForm::kSpeakerLists, [&workspace](TreeBuilder& builder) {
        AddSpeechBaseLists(builder, workspace.speakerLists, &SpeechBaseDictorList::speakers,
                           kSpeakerPicture);
    });
    tree.SetFamilyNodes(TTreeForm::kTimeSeriesLists, [&workspace](TreeBuilder& builder) {
        AddTimeSeriesLists(builder, workspace.timeSeriesLists);
    });
    tree.SetFamilyNodes(TTreeForm::kForests, [&workspace](TreeBuilder& builder) {
        builder.AddEach(TreeBuilder::kRoot, workspace.forests, kForestPicture, kName,
                        [&](int forestNode, std::size_t, const Forest& forest) {
                            builder.AddEach(forestNode, forest.trees, kDecisionTreePicture, kName);
                        });
    });
}
