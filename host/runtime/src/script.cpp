// Script records and script requests.
#include "zktexp/script.h"

#include "zktexp/value.h"

namespace {
// Goes up in the constructor and down in the destructor; LiveRecords() reports it.
int32_t g_records = 0;

std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) out.push_back(*text < 128 ? static_cast<char>(*text) : '?');
    return out;
}
}  // namespace

QX_Script::QX_Script(const char* const* table, int32_t mode, int32_t length)
    : m_table(table), m_mode(mode), m_length(length) {
    ++g_records;
}

QX_Script::~QX_Script() { --g_records; }

int32_t QX_Script::LiveRecords() { return g_records; }

const char16_t* QX_Script::Script(QX_Script* first, const char16_t* text, int32_t) {
    if (first == nullptr || first->m_table == nullptr || first->m_table[0] == nullptr) return nullptr;
    // The first table entry is the name a request must match, ignoring case. Narrow turns a null
    // request into an empty one.
    if (SUValue::CompareCI(Narrow(text).c_str(), first->m_table[0]) != 0) return nullptr;
    // Joined on the first match and then kept, since the returned pointer points into m_text.
    if (first->m_text.empty()) {
        // A null pointer ends the table. Lines are joined with nothing between them.
        for (const char* const* line = first->m_table + 1; *line; ++line)
            for (const char* c = *line; *c; ++c) first->m_text.push_back(static_cast<unsigned char>(*c));
    }
    return first->m_text.c_str();
}
