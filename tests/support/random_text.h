#pragma once
// Random bytes shaped like point files, for comparing ways of reading them:
// fields and commas, CR LF, lone CRs and LFs, empty lines, GBK characters,
// bytes that are not GBK (a lead byte alone, 0xFF), a TAB, texts too long for
// a grid cell, and now and then a 0x1A.
#include <random>
#include <string>

inline std::string RandomTextFile(std::mt19937& random, std::size_t pieces) {
    static const char* const kPieces[] = {"P1",
                                          "33.3026",
                                          "-12.5",
                                          "",
                                          ",",
                                          ",",
                                          ",",
                                          "\r\n",
                                          "\r\n",
                                          "\n",
                                          "\r",
                                          "\t",
                                          "\xB5\xE3",
                                          "\x81",
                                          "\xFF",
                                          "\x80",
                                          " ",
                                          "0",
                                          ",,",
                                          "\r\n\r\n",
                                          "a long point name, 16+",
                                          "\xB5\xE3\xBA\xC5\xB2\xE2\xC1\xBF\xBC\xD7 name"};
    std::string bytes;
    for (std::size_t i = 0; i < pieces; ++i)
        bytes += kPieces[random() % std::size(kPieces)];
    if (random() % 8 == 0) bytes.insert(random() % (bytes.size() + 1), 1, '\x1a');
    return bytes;
}
