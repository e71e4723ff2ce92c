// Script records: a model's script in the host's script language, kept as a table of lines.
#pragma once

#include <cstdint>
#include <string>

#include "zktexp/export.h"

class ZKT_API QX_Script {
public:
    // table: the script's name, its lines (each ending in a line feed), then a null entry.
    QX_Script(const char* const* table, int32_t mode, int32_t length);
    ~QX_Script();
    QX_Script(const QX_Script&) = delete;
    QX_Script& operator=(const QX_Script&) = delete;

    // Answers a script request from a type's records (the first of its list): the script's whole
    // text when the request names it (case ignored), null otherwise.
    static const char16_t* Script(QX_Script* first, const char16_t* text, int32_t number);

    const char* const* Table() const { return m_table; }
    int32_t Mode() const { return m_mode; }
    int32_t Length() const { return m_length; }
    // Stand-in: how many records exist, for tests of when records are built.
    static int32_t LiveRecords();

private:
    const char* const* m_table;
    int32_t m_mode;
    int32_t m_length;
    std::u16string m_text;  // the joined lines, made on the first request
};
