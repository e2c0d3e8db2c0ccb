/*
 * Builds a static version block from the build's macros on the first call and returns that same
 * block every time.
 */
#include "converter/forms/version.h"

#include <version_info.h>

const VersionBlock& PellicorVersionBlock() {
    static const VersionBlock block{
        PELLICOR_VERSION_TRANSLATION,
        {
            {"FileVersion", PELLICOR_FILE_VERSION},
            {"ProductVersion", PELLICOR_PRODUCT_VERSION},
            {"FileDescription", PELLICOR_FILE_DESCRIPTION},
            {"InternalName", PELLICOR_INTERNAL_NAME},
            {"OriginalFilename", PELLICOR_ORIGINAL_FILENAME},
        },
    };
    return block;
}
