#include "dispatch/families.h"

void RegisterAllFamilies(Dispatcher& dispatcher) {
    RegisterSystemCommands(dispatcher);
    RegisterListingCommands(dispatcher);
    RegisterSpectralCommands(dispatcher);
    RegisterSpeechProcessingCommands(dispatcher);
    RegisterRecognitionCommands(dispatcher);
    RegisterCodebookCommands(dispatcher);
    RegisterAnalysisCommands(dispatcher);
}
