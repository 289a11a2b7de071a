#include "dispatch/families.h"

void RegisterAllFamilies(Dispatcher& dispatcher) {
    RegisterSystemCommands(dispatcher);
    RegisterListingCommands(dispatcher);
    RegisterTextCommands(dispatcher);
    RegisterTextDictionaryCommands(dispatcher);
    RegisterTextAnalysisCommands(dispatcher);
    RegisterConsoleStateCommands(dispatcher);
    RegisterSpeechListCommands(dispatcher);
    RegisterSpectralCommands(dispatcher);
    RegisterBandFeatureCommands(dispatcher);
    RegisterSpeechProcessingCommands(dispatcher);
    RegisterSoundCommands(dispatcher);
    RegisterSpeechDumpCommands(dispatcher);
    RegisterRecognitionCommands(dispatcher);
    RegisterPatternCommands(dispatcher);
    RegisterPatternMakingCommands(dispatcher);
    RegisterCodebookCommands(dispatcher);
    RegisterImageCommands(dispatcher);
    RegisterAnalysisCommands(dispatcher);
    RegisterTimeSeriesCommands(dispatcher);
    RegisterForestCommands(dispatcher);
    RegisterScriptCommands(dispatcher);
    RegisterSpeechBaseCommands(dispatcher);
    RegisterSweepCommands(dispatcher);
    RegisterMetaCodeCommands(dispatcher);
    RegisterDiagramCommands(dispatcher);
    RegisterArmCommands(dispatcher);
    RegisterDtwPathCommands(dispatcher);
}
