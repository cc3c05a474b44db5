/*
 * Turns a raised failure into text by rethrowing it and catching by type; errorText converts the
 * UTF-8 result. A null pointer throws nothing and gets kUnknownFailure.
 */
#include "core/errors.h"

#include "crypto/codepage.h"
#include "crypto/error.h"

namespace tessarn::core {

std::string errorTextUtf8(const std::exception_ptr& failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const crypto::ETessarn& e) {
        return e.what();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return kUnknownFailure.utf8();
}

Text errorText(const std::exception_ptr& failure) {
    return crypto::utf8ToUtf16(errorTextUtf8(failure));
}

}  // namespace tessarn::core
