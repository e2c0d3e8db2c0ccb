#pragma once
// AddressSanitizer's settings for the targets whose runs allocate and free a
// lot: included by one source file of a target.
//
// Freed memory waits in the quarantine (256 MB by default) before it is used
// again, so that nearly every allocation of a run touched fresh pages, whose
// faults cost more than the reading itself on a virtual machine; and free
// pages handed back to the system every few seconds are faulted in again. A
// run allocates a few hundred kilobytes: 16 MB still holds what many runs
// freed, so a use after free is caught as before.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1";
}
#endif
#endif
