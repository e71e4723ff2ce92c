// What the session's parts (session.cpp and the files beside it) share, beyond the public header.
#pragma once

#include <algorithm>
#include <string>

namespace qxrec {

// A type's description in one line ("Model QEVRXNMODEL V8.0").
inline std::string OneLine(std::string description) {
    std::replace(description.begin(), description.end(), '\t', ' ');
    return description;
}

}  // namespace qxrec
