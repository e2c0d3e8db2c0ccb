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
// - The temporary is ".<name>.saving-XXXXXX" beside the target, locked while
//   the save runs. A save killed on the way (SIGKILL, a power cut) cannot
//   remove its own: the next save of that file removes every such temporary
//   of it that nobody holds locked, and no other file.
// - A target that is a symbolic link stays a link: the file at the end of its
//   chain of links is replaced, or created when the link dangles; a chain of
//   links that never ends is refused ("I/O error 40"). The new file keeps
//   the permissions of the one it replaces.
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
    int lockFd_ = -1; // holds the temporary's lock up to the rename
    bool committed_ = false;
};

// Writes `bytes` to `path` through an AtomicFile.
void WriteFileAtomically(const std::string& path, std::string_view bytes);
