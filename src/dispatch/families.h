#pragma once

class Dispatcher;

// One registration function per command family, each in its own table file.
void RegisterSystemCommands(Dispatcher& dispatcher);
void RegisterListingCommands(Dispatcher& dispatcher);
void RegisterTextCommands(Dispatcher& dispatcher);
void RegisterTextDictionaryCommands(Dispatcher& dispatcher);
void RegisterTextAnalysisCommands(Dispatcher& dispatcher);
void RegisterConsoleStateCommands(Dispatcher& dispatcher);
void RegisterSpeechListCommands(Dispatcher& dispatcher);
void RegisterSpectralCommands(Dispatcher& dispatcher);
void RegisterBandFeatureCommands(Dispatcher& dispatcher);
void RegisterSpeechProcessingCommands(Dispatcher& dispatcher);
void RegisterSoundCommands(Dispatcher& dispatcher);
void RegisterSpeechDumpCommands(Dispatcher& dispatcher);
void RegisterRecognitionCommands(Dispatcher& dispatcher);
void RegisterPatternCommands(Dispatcher& dispatcher);
void RegisterPatternMakingCommands(Dispatcher& dispatcher);
void RegisterCodebookCommands(Dispatcher& dispatcher);
void RegisterImageCommands(Dispatcher& dispatcher);
void RegisterAnalysisCommands(Dispatcher& dispatcher);
void RegisterTimeSeriesCommands(Dispatcher& dispatcher);
void RegisterForestCommands(Dispatcher& dispatcher);
void RegisterScriptCommands(Dispatcher& dispatcher);
void RegisterSpeechBaseCommands(Dispatcher& dispatcher);
void RegisterSweepCommands(Dispatcher& dispatcher);
void RegisterMetaCodeCommands(Dispatcher& dispatcher);
void RegisterDiagramCommands(Dispatcher& dispatcher);

void RegisterArmCommands(Dispatcher& dispatcher);
void RegisterDtwPathCommands(Dispatcher& dispatcher);

void RegisterAllFamilies(Dispatcher& dispatcher);
