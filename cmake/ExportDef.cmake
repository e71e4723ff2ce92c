# Writes the module-definition file of the Windows build from the table of exported types, so that
# a new row of the table is exported with no other change. Every row gives the four plain exports;
# the two data exports are defined under the C++ names of frame/exports.h (qxCompatibility<T>,
# qxJacData<T>) and take their exported names here.
function(flow_write_export_def table def_file library)
  # Re-run the configuration when the table changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} rows REGEX "^[ \t]*QX_EXPORTED_TYPE[ \t]*\\(")
  if(NOT rows)
    message(FATAL_ERROR "no exported type in ${table}")
  endif()
  set(text "LIBRARY \"${library}\"\nEXPORTS\n")
  foreach(row IN LISTS rows)
    if(NOT row MATCHES "^[ \t]*QX_EXPORTED_TYPE[ \t]*\\([ \t]*([A-Za-z0-9_]+)[ \t]*\\)")
      message(FATAL_ERROR "unreadable row in ${table}: ${row}")
    endif()
    set(name ${CMAKE_MATCH_1})
    string(APPEND text
      "    ${name}Factory\n"
      "    ${name}PropertyInfo\n"
      "    _Compatibility${name} = qxCompatibility${name} DATA\n"
      "    _JacData${name} = qxJacData${name} DATA\n")
  endforeach()
  # Written only when the text changes, so that an unrelated reconfiguration relinks nothing.
  set(old "")
  if(EXISTS ${def_file})
    file(READ ${def_file} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${def_file} "${text}")
  endif()
endfunction()
