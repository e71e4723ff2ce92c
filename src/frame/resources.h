// The text of the library's content resource. The Windows resource script embeds the same macro,
// so that the resource and this constant cannot differ.
#pragma once

// An XML declaration and one empty root element, in UTF-8, each line ended by CR LF. The double
// quotes are written as \042, which the resource compiler reads as C does, without the warning
// it gives for a backslash before a quote.
#define QX_CONTENT_XML "<?xml version=\0421.0\042 encoding=\042UTF-8\042?>\r\n<ZKTExpDLLRscContent/>\r\n"

#ifndef RC_INVOKED
#include <string_view>

namespace qx {

inline constexpr std::string_view kContentXml = QX_CONTENT_XML;

}  // namespace qx
#endif
