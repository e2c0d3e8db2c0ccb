#pragma once
// What the libFuzzer targets share: the input as a file the readers open,
// a check that stops the run with a message, and UTF-8 validation.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <zip.h>

// The fuzzer's bytes as a regular file, rewritten for each input. A memfd
// keeps the disk out of it; its /proc path opens like any file on disk.
class FuzzFile {
public:
    FuzzFile() : fd_(::memfd_create("karbonel-fuzz", MFD_CLOEXEC)) {
        if (fd_ < 0) std::abort();
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    // The path of a file holding exactly these bytes.
    const std::string& hold(const std::uint8_t* data, std::size_t size) {
        if (::ftruncate(fd_, 0) != 0) std::abort();
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) std::abort();
            done += static_cast<std::size_t>(n);
        }
        return path_;
    }
    const std::string& hold(std::string_view bytes) {
        return hold(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }

private:
    int fd_;
    std::string path_;
};

// Whether the text readers refuse the bytes as no text: a NUL before the
// first 0x1A (after it nothing is read). Inputs of the targets are at most
// 1 MiB, which every reader reads whole at once.
inline bool IsNoText(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size && data[i] != 0x1a; ++i)
        if (data[i] == 0) return true;
    return false;
}

// Stops the run (libFuzzer keeps the input as a crash) when a property fails.
#define FUZZ_CHECK(condition) ((condition) ? (void)0 : FuzzFailed(#condition, __FILE__, __LINE__))

[[noreturn]] inline void FuzzFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
    std::abort();
}

// Well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
inline bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t extra = c >= 0xC2 && c <= 0xDF   ? 1
                                  : c >= 0xE0 && c <= 0xEF ? 2
                                  : c >= 0xF0 && c <= 0xF4 ? 3
                                                           : 0;
        if (extra == 0 || i + extra >= s.size()) return false;
        std::uint32_t cp = c & (0x3F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// A zip package holding these parts uncompressed: the sound package a target
// wraps its input in, made without the deflate set-up that saving a package
// pays per part (the targets' own saves still deflate as the program does).
inline std::string
StoredZip(std::initializer_list<std::pair<std::string_view, std::string_view>> parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) std::abort();
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) std::abort();
    for (const auto& [name, bytes] : parts) {
        zip_source_t* part = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index =
            part ? zip_file_add(archive, std::string(name).c_str(), part, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                                  ZIP_CM_STORE, 0) != 0)
            std::abort();
    }
    if (zip_close(archive) != 0) std::abort();
    std::string out;
    zip_stat_t st;
    if (zip_source_stat(buffer, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        zip_source_open(buffer) != 0)
        std::abort();
    out.resize(static_cast<std::size_t>(st.size));
    if (zip_source_read(buffer, out.data(), st.size) != static_cast<zip_int64_t>(st.size))
        std::abort();
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}
