// Lets AFL's assembler instrumentation (afl-g++) record into the map of AFL's
// compiler runtime, which the persistent fuzz driver needs. Without it the
// first instrumented instruction would start a second, older fork server that
// cannot run a persistent target. Compiled with the plain compiler: an
// instrumented constructor would reach that fork server before it ran.
extern "C" unsigned char* __afl_area_ptr;         // the runtime's map, mapped at priority 3
extern "C" unsigned char* __afl_global_area_ptr;  // where the instrumentation looks for one
unsigned char* __afl_global_area_ptr = nullptr;

// Runs after the runtime has mapped the shared memory and before any
// instrumented code.
#pragma GCC diagnostic ignored "-Wprio-ctor-dtor"
__attribute__((constructor(4))) static void ShareMap() { __afl_global_area_ptr = __afl_area_ptr; }
