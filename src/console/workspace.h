#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/comm_console.h"
#include "console/console_window.h"
#include "console/help_windows.h"
#include "console/object_tree.h"
#include "console/objects_window.h"
#include "console/owned.h"
#include "console/progress.h"
#include "console/progress_window.h"
#include "console/result_index_stack.h"
#include "console/text_window.h"
#include "console/word_form.h"
#include "ui/application.h"
#include "ui/modal.h"

// Object families kept in program-wide lists; each is defined by its subsystem.
class Tamr_Agregate;
class WordDict;
class CompatibilityDict;
class MLAssociativeAgregate;
class Script;
class MetaCode;
class SpeechFileList;
class ImageList;
class APSList;
class FVPatternList;
class SpeechDictList;
class SpeechBaseDictorList;
class TimeSeriesList;
class Forest;

// Windows of later subsystems.
class TVoiceFileData;
class TDiaForm;
class TDictorForm;
class TDicForm;

// Processing and device objects; each is defined by its subsystem.
class Tamr_CodePager;
class Tamr_names_detector;
class Structurizer;
class BLAssociator;
class Tamr_transport_detector;
class MetaCodeGenerator;
class SpeechFileLoader;
class SampleConverter;
class Differentiator;
class WindowGenerator;
class EnergyComputer;
class ZeroCrossComputer;
class ImageLoader;
class PixelConverter;
class FFTComputer;
class SpectrumConverter;
class SpectrumNormalizer;
class FreqBandsGenerator;
class BandFilterEvaluator;
class FreqFilterGenerator;
class FeatureNormalizer;
class FeatureConverter;
class PauseDetector;
class WaveGenerator;
class ExcludeFilter;
class PatternExtractor;
class MetricsComputer;
class DynamicTimeWarping;
class StampFormer;
class Clusterizer;
class Microphone;
class Reporter;
class SpeechListStatistics;
class SteppingStarter;
class WaveletTransform;
class Player;
class FractalDimensionEstimator;
class Scorbot;
class DEReactor;
class FuzzyController;
class PeripheralParser;
class VectorQuantizer;
class ViterbiDecoder;
class OperationAnalysis;

// Which object each object view shows; -1 when it shows none.
struct ViewIndices {
    std::int32_t shownEngTextIndex = -1;
    std::int32_t shownRusTextIndex = -1;
    std::int32_t shownTextIndex = -1;
    std::int32_t shownScriptIndex = -1;
    std::int32_t shownWordDictIndex = -1;
    std::int32_t shownHumanTextIndex = -1;
    std::int32_t shownHumanSetIndex = -1;
    std::int32_t shownWordSetTextIndex = -1;
    std::int32_t shownWordSetIndex = -1;
    std::int32_t shownAmlIndex = -1;
    std::int32_t shownNormedAmlIndex = -1;
    std::int32_t shownCompDictIndex = -1;
    std::int32_t shownTransportTextIndex = -1;
    std::int32_t shownTransportSetIndex = -1;
    std::int32_t shownCodeletMetaCodeIndex = -1;
    std::int32_t shownCodeletIndex = -1;
    std::int32_t shownTaskMetaCodeIndex = -1;
    std::int32_t shownTaskResultIndex = -1;
    // Which codelet and task-result the text window shows, so that a commit
    // never writes into an object that took their place in the lists.
    std::uint64_t shownCodeletSerial = 0;
    std::uint64_t shownTaskResultSerial = 0;
    std::int32_t shownImageListIndex = -1;
    std::int32_t shownImageIndex = -1;
    std::int32_t shownAttachListIndex = -1;
    std::int32_t shownAttachFileIndex = -1;
    std::int32_t shownReportListIndex = -1;
    std::int32_t shownReportIndex = -1;
    // The speech-base dictionary that "edit sdict" listed, and which
    // dictionary it was, so that a commit can see it still stands there.
    std::int32_t shownSpeechDictList = -1;
    std::int32_t shownSpeechDict = -1;
    std::uint64_t shownSpeechDictIdentity = 0;
    // Direction flags of the association views; not reset at start.
    bool shownAmlRussian = false;
    bool shownNormedAmlRussian = false;
};

// What tells a file from one that stands at its name later: its device, its
// inode and when the inode last changed (nanoseconds).
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t changed = 0;
    bool operator==(const FileStamp&) const = default;
};

// The moment of the last "start timer", as local calendar time.
struct TimerStart {
    bool started = false;
    std::int64_t millisecondsSinceEpoch = 0;
};

// Everything the commands work on, for one run of the console program: the
// console window and its help windows, the console object, the program-wide
// object lists, the result-index stack and the current-view indices. Tests
// build their own.
class Workspace {
  public:
    Workspace();
    // What destroying the console window does: the lists are cleared, then
    // the console object, the processing objects in their creation order and
    // the progress controller are deleted.
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // What creating the console window does: seeds the random generator,
    // resets the view indices, builds the console object (which greets and
    // learns the grammar), has `createProcessingObjects` create the
    // processing objects, defines the console variables and reports.
    void Create(const std::function<void(Workspace&)>& createProcessingObjects = {});
    // What showing the console window does: the progress controller and the
    // first prompt.
    void Show();

    // Deletes the objects of every list but the forests, empties the text
    // view tables, clears the console memo and, last, removes the texts of
    // the work text list.
    void ClearAllLists();

    ui::Application application;
    TConsole console;
    THelpForm helpForm;
    TCommands commands;
    TProgress progress;
    TFileListForm fileListForm{console};
    // The dictionary window; its word editor's file buttons run the file
    // dialogs and print into the console.
    TWordForm wordForm;
    TTextForm textForm;
    // The attach editor; made by the first "edit attach".
    Owned<TVoiceFileData> voiceFileData;
    // The diagram window with the diagram places.
    Owned<TDiaForm> diaForm;
    // The speaker and dictation forms of "build speech base"; the latter
    // shows the diagram place 11.
    Owned<TDictorForm> dictorForm;
    Owned<TDicForm> dicForm;
    // The object tree; shown from the start.
    TTreeForm treeForm{*this};

    // The front end's file dialogs; until one installs them, every dialog
    // counts as cancelled.
    ui::FileDialogs* fileDialogs = nullptr;
    // The front end's message boxes and modal shows; until one installs
    // them, a box shows nothing and a modal form counts as closed at once.
    ui::MessageBoxes* messageBoxes = nullptr;
    ui::ModalShows* modalShows = nullptr;

    std::unique_ptr<CommConsole> commConsole;
    std::unique_ptr<ProgressController> progressController;

    // The one text list that owns its texts; the text lists refer to them.
    Owned<Tamr_Agregate> workTextList;
    // Removes the texts of the work text list, last first. Installed by the
    // texts subsystem, which creates the list; the core cannot see its type.
    std::function<void()> clearWorkTextList;

    // The processing and device objects, in their creation order. Their
    // parameters change only through the "set" commands.
    Owned<Tamr_CodePager> codePager;
    Owned<Tamr_names_detector> namesDetector;
    Owned<Structurizer> structurizer;
    Owned<BLAssociator> associator;
    Owned<Tamr_transport_detector> transportDetector;
    Owned<MetaCodeGenerator> metaCodeGenerator;
    Owned<SpeechFileLoader> speechFileLoader;
    Owned<SampleConverter> sampleConverter;
    Owned<Differentiator> differentiator;
    Owned<WindowGenerator> windowGenerator;
    Owned<EnergyComputer> energyComputer;
    Owned<ZeroCrossComputer> zeroCrossComputer;
    Owned<ImageLoader> imageLoader;
    Owned<PixelConverter> pixelConverter;
    Owned<FFTComputer> fftComputer;
    Owned<SpectrumConverter> spectrumConverter;
    Owned<SpectrumNormalizer> spectrumNormalizer;
    Owned<FreqBandsGenerator> freqBandsGenerator;
    Owned<BandFilterEvaluator> bandFilterEvaluator;
    Owned<FreqFilterGenerator> freqFilterGenerator;
    Owned<FeatureNormalizer> featureNormalizer;
    Owned<FeatureConverter> featureConverter;
    Owned<PauseDetector> pauseDetector;
    Owned<WaveGenerator> waveGenerator;
    Owned<ExcludeFilter> excludeFilter;
    Owned<PatternExtractor> patternExtractor;
    Owned<MetricsComputer> metricsComputer;
    Owned<DynamicTimeWarping> dynamicTimeWarping;
    Owned<StampFormer> stampFormer;
    Owned<Clusterizer> clusterizer;
    Owned<Microphone> microphone;
    Owned<Reporter> reporter;
    Owned<SpeechListStatistics> speechListStatistics;
    Owned<SteppingStarter> steppingStarter;
    Owned<WaveletTransform> waveletTransform;
    Owned<Player> player;
    Owned<FractalDimensionEstimator> fractalDimensionEstimator;
    Owned<Scorbot> scorbot;
    Owned<DEReactor> deReactor;
    Owned<FuzzyController> fuzzyController;
    Owned<PeripheralParser> peripheralParser;
    Owned<VectorQuantizer> vectorQuantizer;
    Owned<ViterbiDecoder> viterbiDecoder;
    Owned<OperationAnalysis> operationAnalysis;

    ResultIndexStack resultIndexStack;
    ViewIndices views;
    TimerStart timerStart;

    // Script files that a save of a state which failed put in place under
    // names of their own, and that no state file names: by the state file's
    // and the script file's paths (absolute, links followed), each file's
    // stamp when it was put there. A save of that state again may write over
    // such a file while it is still that file, so that each script gets the
    // file the failed save gave it rather than a new name.
    std::map<std::pair<std::string, std::string>, FileStamp> scriptFilesOfFailedSaves;

    // Line starts and paragraph matches of the text views.
    std::vector<std::int32_t> textViewLineStarts;
    std::vector<std::int32_t> engViewLineStarts;
    std::vector<std::int32_t> rusViewLineStarts;
    std::vector<std::vector<std::int32_t>> engParagraphMatches;
    std::vector<std::vector<std::int32_t>> rusParagraphMatches;

    // The fourteen object lists. Text lists only refer to texts, which the
    // work text list owns.
    ObjectList<Tamr_Agregate> textLists;
    ObjectList<WordDict> wordDicts;
    ObjectList<CompatibilityDict> compatibilityDicts;
    ObjectList<MLAssociativeAgregate> amlDicts;
    ObjectList<Script> scripts;
    ObjectList<MetaCode> metaCodes;
    ObjectList<SpeechFileList> speechFileLists;
    ObjectList<ImageList> imageLists;
    ObjectList<APSList> apsLists;
    ObjectList<FVPatternList> patternLists;
    ObjectList<SpeechDictList> speechDictLists;
    ObjectList<SpeechBaseDictorList> speakerLists;
    ObjectList<TimeSeriesList> timeSeriesLists;
    ObjectList<Forest> forests;

  private:
    void DestroyProcessingObjects();
};

// Prints the prompt ">" as a new last line of the console and puts the caret
// after it. The dispatcher ends every command so, and buttons and menu
// entries that print into the console without a command end the same way,
// so that the next line the user types stands on a line of its own.
void PrintPrompt(Workspace& workspace);

// Tells the failure of a button or menu entry that runs no command as the
// dispatcher tells a command's: "что-то не вышло", the text, the prompt. A
// file dialog that did not come on screen fails so, in the console, where
// the user sees it, rather than in a box that would wait again.
void PrintFailure(Workspace& workspace, const std::string& text);

// Runs a command line as code does: pushes -1 on the result-index stack,
// prints the line (as a rule beginning with ">") and hands Enter to the
// console. Returns the position of the object the command created, -1 when
// it created none, or nothing when it failed or the running command was
// asked to stop (then the line is not issued). A batch that issues lines in
// a loop also ends its loop on a stop (TConsole::StopRequested), so that it
// does no further work for the files it would have reached.
std::optional<std::int32_t> IssueCommand(Workspace& workspace, std::string_view line);

// Whether an item of a batch (a file, an object) was done, from what its
// last line returned: a stop ends the line it reaches and leaves every later
// line unissued, so an item whose last line did not run to its end while a
// stop is asked for was cut short. A line that failed on its own leaves its
// item done, as the batch goes on. A batch's closing count counts only the
// items done.
bool BatchItemDone(const Workspace& workspace, const std::optional<std::int32_t>& lastLine);

// Issues the lines of one item of a batch in order; whether it was done.
bool IssueLines(Workspace& workspace, const std::vector<std::string>& lines);
