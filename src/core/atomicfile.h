#pragma once
// AtomicFile: a file replaced as a whole or not at all. Every save of the
// programs (text files, reports, tables) writes through one.
//
//   AtomicFile out(path);      // creates a temporary file beside path; throws FileError
//   out.write(data, size);     // throws FileError "I/O error %d"
//   out.commit();              // closes it and renames it over path
//
// - Until commit() succeeds the target is untouched; an AtomicFile destroyed
//   without commit() (an error on the way) removes its temporary file.
// - A target that is a symbolic link stays a link: the file it points to is
//   replaced. The new file keeps the permissions of the one it replaces.
#include <cstddef>
#include <string>
#include <string_view>

class AtomicFile {
public:
    explicit AtomicFile(const std::string& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(const char* data, std::size_t size);
    void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }
    void commit();

private:
    void discard();

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
};

// Writes `bytes` to `path` through an AtomicFile.
void WriteFileAtomically(const std::string& path, std::string_view bytes);
