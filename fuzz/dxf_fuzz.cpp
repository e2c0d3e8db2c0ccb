// libFuzzer target of the DXF reader: any bytes are read to the end, with an
// error or a drawing, never a crash, a hang or a leak; a drawing read is
// written again and read back.
#include "cad/dxf.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "asan_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const Drawing d = ReadDxfBytes(std::string_view(reinterpret_cast<const char*>(data), size));
        (void)d.extents();
        (void)ReadDxfBytes(DxfBytes(d));
    } catch (const AppError&) {
    }
    return 0;
}
