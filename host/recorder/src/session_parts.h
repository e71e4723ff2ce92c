// What the session's parts (session.cpp and the files beside it) share, beyond the public header.
#pragma once

#include <algorithm>
#include <string>

#include "zktexp/wrappers.h"

namespace qxrec {

// A type's description in one line ("Model QEVRXNMODEL V8.0").
inline std::string OneLine(std::string description) {
    std::replace(description.begin(), description.end(), '\t', ' ');
    return description;
}

// Where a member path goes on from the replaceable member that its segment (NAME or NAME(KEY))
// names: to the object linked to the member where the path goes on below it, to the member's array
// where the segment is subscripted, and to the member itself where the path ends at it or goes on
// to a sub-property of its text (toAttribute). Null with a message that says what the member takes
// where the path cannot go on: a subscript of a member whose object is no array, or a path that
// ends at an element of the member's array, which takes no value of its own.
QX_Containable* ThroughReplaceable(QX_VirtualBase& replaceable, const std::string& segment, const std::string& name,
                                   bool subscripted, bool ends, bool toAttribute, std::string& error);

}  // namespace qxrec
