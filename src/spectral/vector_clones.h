#pragma once

// Marks a function whose loops the compiler vectorises to be compiled twice
// on x86-64: for the baseline instruction set, which every such processor
// runs, and for AVX2; the loader picks the copy the processor can run. Other
// processors and compilers get the one baseline copy.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TAMR_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TAMR_VECTOR_CLONES
#endif
