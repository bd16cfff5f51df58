// The program's own operator new and its own definitions of the file-system calls: the
// dynamic linker binds the libraries' calls (the C++ library's std::filesystem, SDL's file
// reads) to these, and each forwards to the C library's function after counting.
#include "Counting.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so allocations made by other static initialisers before main are counted
// correctly. Relaxed order is enough because the counters guard no other data.
std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_fileSystemCalls{0};

// RTLD_NEXT searches the objects after this one and so finds the library's definition. Calling the
// function by its plain name would enter the wrapper again and recurse without end.
template <class Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// malloc(0) may return null, which would look like a failure, while operator new must return a
// non-null pointer even for size 0; hence the 1.
void* allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

}  // namespace

namespace benchcount {

// A running total that frees do not lower; the cost of a stretch of code is the difference between
// two readings.
uint64_t allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

// Counts attempts: each wrapper adds one before forwarding, so a call that fails, such as a stat
// of an absent file, is included.
uint64_t fileSystemCalls() {
    return g_fileSystemCalls.load(std::memory_order_relaxed);
}

}  // namespace benchcount

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// Reports failure by returning null, so it cannot go through allocate, which throws.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
// Over-aligned objects (the action manager's cache-line elements) come through these.
void* operator new(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc is given a multiple of the alignment, so the size is rounded up: with a = 64,
    // 100 becomes 128 and 128 stays 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    // Forwards to the single-object form, which does the counting; adding one here would count the
    // allocation twice.
    return operator new(size, align);
}
// Memory from both malloc and aligned_alloc is released with free, so every delete form below is
// the same. The new and delete forms must keep to this one allocator: changing one side alone
// would hand free a foreign pointer.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

// `spec` is noexcept where the C library's header declares the function so.
#define COUNTED(ret, name, params, args, spec)                     \
    extern "C" ret name params spec {                              \
        g_fileSystemCalls.fetch_add(1, std::memory_order_relaxed); \
        static auto real = next<ret(*) params>(#name);             \
        return real args;                                          \
    }

// Each wrapper finds the real function on its first call and keeps it in a local static, whose
// initialisation is thread-safe. The C linkage gives it the exact symbol name the libraries ask
// for. Parameters and arguments are parenthesised so that their commas stay inside one macro
// argument. The names ending in 64 are separate symbols, used by code built for large files, and
// need wrappers of their own.
COUNTED(int, stat, (const char* p, struct stat* b), (p, b), noexcept)
COUNTED(int, stat64, (const char* p, struct stat64* b), (p, b), noexcept)
COUNTED(int, lstat, (const char* p, struct stat* b), (p, b), noexcept)
COUNTED(int, lstat64, (const char* p, struct stat64* b), (p, b), noexcept)
COUNTED(int, fstatat, (int d, const char* p, struct stat* b, int f), (d, p, b, f), noexcept)
COUNTED(int, fstatat64, (int d, const char* p, struct stat64* b, int f), (d, p, b, f), noexcept)
COUNTED(int, statx, (int d, const char* p, int f, unsigned m, struct statx* b), (d, p, f, m, b),
        noexcept)
COUNTED(int, access, (const char* p, int m), (p, m), noexcept)
COUNTED(int, faccessat, (int d, const char* p, int m, int f), (d, p, m, f), noexcept)
COUNTED(FILE*, fopen, (const char* p, const char* m), (p, m), )
COUNTED(FILE*, fopen64, (const char* p, const char* m), (p, m), )
COUNTED(DIR*, opendir, (const char* p), (p), )
#undef COUNTED

namespace {
/// The mode argument, there only when the flags create a file.
mode_t modeArg(int flags, va_list ap) {
    // O_TMPFILE includes the O_DIRECTORY bit, so all its bits are compared; a test for any common
    // bit would take a plain directory open for one that creates a file.
    const bool takesMode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    // Reading an argument the caller did not pass is undefined, so va_arg runs only when the flags
    // call for a mode.
    return takesMode ? va_arg(ap, mode_t) : 0;
}
}  // namespace

// A variadic call cannot be passed on as it is, so the mode is taken out and handed over
// explicitly. It is passed even when it is 0, since open ignores it unless a file is created. The
// pointer type stays variadic to match the real function's calling convention.
#define COUNTED_OPEN(name)                                              \
    extern "C" int name(const char* p, int f, ...) {                    \
        g_fileSystemCalls.fetch_add(1, std::memory_order_relaxed);      \
        static auto real = next<int (*)(const char*, int, ...)>(#name); \
        va_list ap;                                                     \
        va_start(ap, f);                                                \
        const mode_t m = modeArg(f, ap);                                \
        va_end(ap);                                                     \
        return real(p, f, m);                                           \
    }
COUNTED_OPEN(open)
COUNTED_OPEN(open64)
#undef COUNTED_OPEN

#define COUNTED_OPENAT(name)                                                 \
    extern "C" int name(int d, const char* p, int f, ...) {                  \
        g_fileSystemCalls.fetch_add(1, std::memory_order_relaxed);           \
        static auto real = next<int (*)(int, const char*, int, ...)>(#name); \
        va_list ap;                                                          \
        va_start(ap, f);                                                     \
        const mode_t m = modeArg(f, ap);                                     \
        va_end(ap);                                                          \
        return real(d, p, f, m);                                             \
    }
COUNTED_OPENAT(openat)
COUNTED_OPENAT(openat64)
#undef COUNTED_OPENAT
