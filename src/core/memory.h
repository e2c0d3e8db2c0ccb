#pragma once
// How much memory the program may still take.
#include <cstddef>

// Bytes of memory available now: the kernel's estimate of what can be
// allocated without swapping (MemAvailable), less where the process's control
// group allows less. A large number when neither can be read.
std::size_t AvailableMemory();
