#pragma once
// The program's errors. Every command handler runs inside the error wrapper
// (ui/errorwrapper.h), which shows what() in an error box and lets the
// program go on; the texts are those the users know from the original.
#include <stdexcept>
#include <string>

class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that is not a number: "'%s' is not a valid floating point value".
class ConversionError : public AppError {
public:
    using AppError::AppError;
    static ConversionError notFloat(const std::string& text);
    static ConversionError notInteger(const std::string& text);
    // A latitude beyond ±90° (a plane coordinate typed where a latitude
    // belongs): "第3行的纬度“5030848.237”超出范围(-90°至90°)。", `where` naming
    // the field or cell and `text` as it was typed.
    static ConversionError notLatitude(const std::string& where, const std::string& text);
};

// Floating-point faults, raised by the fault guard (core/fpguard.h).
class ArithmeticError : public AppError {
public:
    using AppError::AppError;
    static ArithmeticError invalidOperation();
    static ArithmeticError divisionByZero();
    static ArithmeticError overflow();
};

// File errors: "File not found", "I/O error %d" (errno).
class FileError : public AppError {
public:
    using AppError::AppError;
    static FileError notFound();
    static FileError io(int errorNumber);
    // The error for a failed open of an existing or missing file, from errno.
    static FileError fromErrno(int errorNumber);
};
