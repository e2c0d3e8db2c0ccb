// Pellicor's old parameter files, each input as the four- and as the
// seven-parameter set: read as the converter windows read them and
// converted to the current meaning. Any bytes give fields and a conversion,
// or the conversion or arithmetic error, or the refusal of a file that is no
// text or whose fields are no numbers as the converter reads them; the new
// texts are numbers where the conversion computed them, never "NAN" or "INF".
#include "converter/oldparameters.h"
#include "core/errors.h"
#include "core/fpguard.h"
#include "core/numbers.h"
#include "core/textfile.h"
#include "fuzz_support.h"
#include "grid/fieldlines.h"

namespace {

struct OldSet {
    int fields;
    ParameterConversion convert;
    std::vector<std::size_t> computed; // the new fields the conversion computes
};

const OldSet kOldSets[] = {{5, ConvertOldFourParameters, {2, 3}},
                           {7, ConvertOldSevenParameters, {3, 4, 5}}};

void Convert(const std::string& path, bool noText, const OldSet& set) {
    std::vector<std::string> old;
    try {
        old = ImportParameterLine(path, set.fields, &StrToNumNoBlank);
    } catch (const NotTextFileError&) {
        FUZZ_CHECK(noText);
        return;
    } catch (const ConversionError&) {
        FUZZ_CHECK(!noText);
        return;
    }
    FUZZ_CHECK(!noText);
    FUZZ_CHECK(old.size() == static_cast<std::size_t>(set.fields));
    for (const std::string& field : old)
        FUZZ_CHECK(IsValidUtf8(field) && field.find_first_of(",\r\n") == std::string::npos);
    std::vector<std::string> result(old.size(), "?");
    try {
        ClearFpFaults();
        set.convert(old, result);
        CheckFpFaults();
    } catch (const ConversionError&) {
        FUZZ_CHECK(false); // every field imported reads as a number
    } catch (const ArithmeticError&) {
        ClearFpFaults();
        return;
    }
    for (const std::size_t i : set.computed) {
        long double v;
        FUZZ_CHECK(TryParseNumber(result[i], v));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFile file;
    const std::string& path = file.hold(data, size);
    for (const OldSet& set : kOldSets)
        Convert(path, IsNoText(data, size), set);
    return 0;
}
