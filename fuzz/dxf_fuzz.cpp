// libFuzzer target of the DXF reader: any bytes are read to the end, with an
// error or a drawing, never a crash, a hang or a leak; a drawing read is
// written again and read back.
#include "cad/dxf.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Freed memory waits in AddressSanitizer's quarantine (256 MB by default)
// before it is used again, so that nearly every allocation of a run touched
// fresh pages, whose faults cost more than the reading itself on a virtual
// machine. A run allocates a few kilobytes: 16 MB still holds what hundreds
// of runs freed, so a use after free is caught as before.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}
#endif
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const Drawing d = ReadDxfBytes(std::string_view(reinterpret_cast<const char*>(data), size));
        (void)d.extents();
        (void)ReadDxfBytes(DxfBytes(d));
    } catch (const AppError&) {
    }
    return 0;
}
