#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
// Provided by the AddressSanitizer run time; GCC ships no header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*,
                                                                          std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

// The largest single heap allocation made while `action` runs; known only
// when the build runs under AddressSanitizer, whose allocator reports each one.
class AllocationWatch {
  public:
    static std::optional<std::size_t> LargestDuring(const std::function<void()>& action) {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed =
            __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
        largest_ = 0;
        watching_ = installed;
        action();
        watching_ = false;
        if (installed) return largest_.load();
        return std::nullopt;
#else
        action();
        return std::nullopt;
#endif
    }

  private:
    static void OnMalloc(const volatile void*, std::size_t size) {
        if (watching_ && size > largest_) largest_ = size;
    }
    static void OnFree(const volatile void*) {}

    static inline std::atomic<bool> watching_ = false;
    static inline std::atomic<std::size_t> largest_ = 0;
};
