#include "dispatch/processing_objects.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "analysis/de_reactor.h"
#include "analysis/fractal_dimension_estimator.h"
#include "analysis/operation_analysis.h"
#include "console/workspace.h"
#include "diagrams/dia_form.h"
#include "diagrams/fuzzy_controller.h"
#include "diagrams/scorbot.h"
#include "images/image_loader.h"
#include "images/pixel_converter.h"
#include "images/wavelet_transform.h"
#include "metacode/meta_code_generator.h"
#include "platform/program_directory.h"
#include "recognition/clusterizer.h"
#include "recognition/dynamic_time_warping.h"
#include "recognition/peripheral_parser.h"
#include "recognition/stamp_former.h"
#include "recognition/vector_quantizer.h"
#include "recognition/viterbi_decoder.h"
#include "spectral/band_filter_evaluator.h"
#include "spectral/feature_converter.h"
#include "spectral/feature_normalizer.h"
#include "spectral/fft_computer.h"
#include "spectral/freq_bands_generator.h"
#include "spectral/freq_filter_generator.h"
#include "spectral/metrics_computer.h"
#include "spectral/spectrum_converter.h"
#include "spectral/spectrum_normalizer.h"
#include "speech/differentiator.h"
#include "speech/energy_computer.h"
#include "speech/microphone.h"
#include "speech/pause_detector.h"
#include "speech/player.h"
#include "speech/sample_converter.h"
#include "speech/speech_file_loader.h"
#include "speech/voice_file_data.h"
#include "speech/wave_generator.h"
#include "speech/window_generator.h"
#include "speech/zero_cross_computer.h"
#include "speechbase/dictation_forms.h"
#include "speechbase/reporter.h"
#include "speechbase/speech_list_statistics.h"
#include "speechbase/stepping_starter.h"
#include "texts/bl_associator.h"
#include "texts/exclude_filter.h"
#include "texts/pattern_extractor.h"
#include "texts/structurizer.h"
#include "texts/tamr_code_pager.h"
#include "texts/tamr_names_detector.h"
#include "texts/tamr_transport_detector.h"
#include "texts/text_handlers.h"

void CreateProcessingObjects(Workspace& workspace) {
    // The work text list comes right after the console object, before the
    // processing objects.
    CreateWorkTextList(workspace);
    Workspace& w = workspace;
    w.codePager = MakeOwned<Tamr_CodePager>();
    w.namesDetector = MakeOwned<Tamr_names_detector>();
    w.structurizer = MakeOwned<Structurizer>();
    w.associator = MakeOwned<BLAssociator>();
    w.transportDetector = MakeOwned<Tamr_transport_detector>();
    w.metaCodeGenerator = MakeOwned<MetaCodeGenerator>();
    w.speechFileLoader = MakeOwned<SpeechFileLoader>();
    w.sampleConverter = MakeOwned<SampleConverter>();
    w.differentiator = MakeOwned<Differentiator>();
    w.windowGenerator = MakeOwned<WindowGenerator>();
    w.energyComputer = MakeOwned<EnergyComputer>();
    w.zeroCrossComputer = MakeOwned<ZeroCrossComputer>();
    w.imageLoader = MakeOwned<ImageLoader>();
    w.pixelConverter = MakeOwned<PixelConverter>();
    w.fftComputer = MakeOwned<FFTComputer>();
    // A missing or damaged logarithm table is told at start; only the
    // microcontroller DFT needs it.
    std::error_code noDirectory;
    const std::string logTableMessage = w.fftComputer->LoadLogTable(
        {std::filesystem::current_path(noDirectory), ProgramDirectory()});
    if (!logTableMessage.empty()) w.commConsole->Print(logTableMessage);
    w.spectrumConverter = MakeOwned<SpectrumConverter>();
    w.spectrumNormalizer = MakeOwned<SpectrumNormalizer>();
    w.freqBandsGenerator = MakeOwned<FreqBandsGenerator>();
    w.bandFilterEvaluator = MakeOwned<BandFilterEvaluator>();
    w.freqFilterGenerator = MakeOwned<FreqFilterGenerator>();
    w.featureNormalizer = MakeOwned<FeatureNormalizer>();
    w.featureConverter = MakeOwned<FeatureConverter>();
    w.pauseDetector = MakeOwned<PauseDetector>();
    w.waveGenerator = MakeOwned<WaveGenerator>();
    w.excludeFilter = MakeOwned<ExcludeFilter>();
    w.patternExtractor = MakeOwned<PatternExtractor>();
    w.metricsComputer = MakeOwned<MetricsComputer>();
    w.dynamicTimeWarping = MakeOwned<DynamicTimeWarping>();
    w.stampFormer = MakeOwned<StampFormer>();
    w.clusterizer = MakeOwned<Clusterizer>();
    w.microphone = MakeOwned<Microphone>();
    w.reporter = MakeOwned<Reporter>();
    w.speechListStatistics = MakeOwned<SpeechListStatistics>();
    w.steppingStarter = MakeOwned<SteppingStarter>();
    w.waveletTransform = MakeOwned<WaveletTransform>();
    w.player = MakeOwned<Player>();
    w.fractalDimensionEstimator = MakeOwned<FractalDimensionEstimator>();
    w.scorbot = MakeOwned<Scorbot>();
    w.deReactor = MakeOwned<DEReactor>();
    w.fuzzyController = MakeOwned<FuzzyController>();
    w.peripheralParser = MakeOwned<PeripheralParser>();
    w.vectorQuantizer = MakeOwned<VectorQuantizer>();
    w.viterbiDecoder = MakeOwned<ViterbiDecoder>();
    w.operationAnalysis = MakeOwned<OperationAnalysis>();
}

void CreateSubsystemWindows(Workspace& workspace) {
    workspace.voiceFileData = MakeOwned<TVoiceFileData>();
    workspace.voiceFileData->playFile = [&workspace](const std::string& path) {
        PlayWavFile(*workspace.player, path);
    };
    workspace.diaForm = MakeOwned<TDiaForm>();
    workspace.dictorForm = MakeOwned<TDictorForm>(workspace);
    workspace.dicForm = MakeOwned<TDicForm>(workspace, workspace.diaForm->DictationSpeech);
}
