/*
 * Builds the program's error objects with their fixed message texts. Each factory returns the
 * exception by value, and the caller throws it.
 */
#include "core/errors.h"

#include <cerrno>

ConversionError ConversionError::notFloat(const std::string& text) {
    return ConversionError("'" + text + "' is not a valid floating point value");
}

ConversionError ConversionError::notInteger(const std::string& text) {
    return ConversionError("'" + text + "' is not a valid integer value");
}

ConversionError ConversionError::notLatitude(const std::string& where, const std::string& text) {
    // The typed text is quoted as given, between Chinese quotation marks, after the caller's
    // location, and the message states the allowed range.
    return ConversionError(where + "“" + text + "”超出范围(-90°至90°)。");
}

ArithmeticError ArithmeticError::invalidOperation() {
    return ArithmeticError("Invalid floating point operation");
}

ArithmeticError ArithmeticError::divisionByZero() {
    return ArithmeticError("Floating point division by zero");
}

ArithmeticError ArithmeticError::overflow() {
    return ArithmeticError("Floating point overflow");
}

FileError FileError::notFound() {
    return FileError("File not found");
}

FileError FileError::io(int errorNumber) {
    return FileError("I/O error " + std::to_string(errorNumber));
}

// Only ENOENT maps to "File not found". Any other errno becomes "I/O error" followed by its
// number, so 13 gives "I/O error 13".
FileError FileError::fromErrno(int errorNumber) {
    return errorNumber == ENOENT ? notFound() : io(errorNumber);
}
