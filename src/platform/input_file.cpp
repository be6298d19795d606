/*
 * Reads a whole file into a string in binary mode, so line endings stay as stored, and reports
 * failures with the path made printable.
 */
#include "platform/input_file.h"

#include "platform/message.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace hd {

bool readInputFile(const std::string& path, std::string& text, std::string* error) {
    auto fail = [&](const char* reason) {
        if (error) *error = printable(path) + ": cannot read: " + reason;
        return false;
    };
    struct stat st {};
    // A failed stat falls through, so that the open below supplies the reason.
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail("not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::strerror(errno));
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return fail(std::strerror(errno));
    // Assigned only on success; a failed read leaves the caller's text untouched.
    text = ss.str();
    return true;
}

} // namespace hd
