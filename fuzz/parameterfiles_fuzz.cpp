// The parameter files the conversion windows import, each input read as each
// of them: the seven-parameter file, the four-parameter file and the
// two-common-point file, read and then taken as numbers as the windows take
// them. Any bytes give their fields or the conversion or arithmetic error, or
// the refusal of a file that is no text (a NUL before the end); nothing else,
// and never a NaN or an infinity in a set. A parameter set that imports is
// one of numbers: taking it as numbers never fails.
#include "conversion/parameterfiles.h"
#include "conversion/planesimilarity.h"
#include "conversion/sevenparameters.h"
#include "conversion/twopoint.h"
#include "core/fpguard.h"
#include "core/numbers.h"
#include "core/textfile.h"
#include "fuzz_support.h"
#include "grid/fieldlines.h"

#include <cmath>

namespace {

bool IsNumberText(const std::string& text) {
    long double v;
    return TryParseNumber(text, v);
}

void CheckFields(const std::vector<std::string>& fields, std::size_t count) {
    FUZZ_CHECK(fields.size() == count);
    for (const std::string& f : fields) {
        FUZZ_CHECK(IsValidUtf8(f));
        FUZZ_CHECK(f.find_first_of(",\r\n") == std::string::npos);
    }
}

void SevenParameterFile(const std::string& path) {
    const std::vector<std::string> fields =
        ImportParameterLine(path, kSevenParameterFields, &StrToNum);
    CheckFields(fields, kSevenParameterFields);
    SevenParameterTexts texts;
    std::copy(fields.begin(), fields.end(), texts.begin());
    SevenParameterSet set;
    try {
        set = SevenParametersFromTexts(texts);
    } catch (const ConversionError&) {
        FUZZ_CHECK(false); // the import let through a text that is no number
    }
    for (const long double v : {set.DX, set.DY, set.DZ, set.WX, set.WY, set.WZ, set.K})
        FUZZ_CHECK(std::isfinite(v));
    for (const std::string& text : SevenParameterTextsOf(set))
        FUZZ_CHECK(IsNumberText(text));
}

void FourParameterFile(const std::string& path) {
    const std::vector<std::string> fields =
        ImportParameterLine(path, kFourParameterFields, &StrToNum);
    CheckFields(fields, kFourParameterFields);
    for (const FourParameterDisplay& display : {kPlaneSimilarityDisplay, kTwoPointDisplay}) {
        FourParameterSet set;
        try {
            set = ParseFourParameters(fields, display);
        } catch (const ConversionError&) {
            FUZZ_CHECK(false);
        }
        for (const long double v : {set.Dx, set.Dy, set.T, set.K, set.Dh})
            FUZZ_CHECK(std::isfinite(v));
        for (const std::string& text : FormatFourParameters(set, display))
            FUZZ_CHECK(IsNumberText(text) || display.rotation == RotationUnit::Dms);
    }
}

void TwoCommonPointFile(const std::string& path) {
    const TwoCommonPointTexts fields = ReadTwoCommonPointFile(path);
    CheckFields({fields.begin(), fields.end()}, fields.size());
    for (const TwoPointScale scale : {TwoPointScale::Estimated, TwoPointScale::Unit}) {
        try {
            CheckFields(TwoPointParameters(fields, scale), kFourParameterFields);
        } catch (const ArithmeticError&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFile file;
    const std::string& path = file.hold(data, size);
    const bool noText = IsNoText(data, size);
    for (void (*const reader)(const std::string&) :
         {SevenParameterFile, FourParameterFile, TwoCommonPointFile}) {
        bool refused = false;
        try {
            ClearFpFaults();
            reader(path);
            CheckFpFaults();
        } catch (const ConversionError&) {
        } catch (const ArithmeticError&) {
        } catch (const NotTextFileError&) {
            refused = true;
        }
        FUZZ_CHECK(refused == noText);
        ClearFpFaults();
    }
    return 0;
}
