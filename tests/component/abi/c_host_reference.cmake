# The host cases of the reference table as a C header for the C host, which
# reads no JSON: reference_host_cases.h in the build tree, written again when
# the table changes.
set(reference_table ${ZELBAR_REFERENCE_DIR}/host_cases.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${reference_table})
file(READ ${reference_table} reference_json)

# One {name, kind, number, text} entry per member of a case's object.
function(reference_values json case_index member out)
  string(JSON count LENGTH "${json}" cases ${case_index} ${member})
  math(EXPR last "${count} - 1")
  set(entries "")
  foreach(i RANGE ${last})
    string(JSON name MEMBER "${json}" cases ${case_index} ${member} ${i})
    string(JSON type TYPE "${json}" cases ${case_index} ${member} ${name})
    string(JSON value GET "${json}" cases ${case_index} ${member} ${name})
    if(type STREQUAL "BOOLEAN")
      if(value)
        set(entry "{\"${name}\", REFERENCE_BOOLEAN, -1, 0}")
      else()
        set(entry "{\"${name}\", REFERENCE_BOOLEAN, 0, 0}")
      endif()
    elseif(type STREQUAL "STRING")
      string(REPLACE "\\" "\\\\" value "${value}")
      string(REPLACE "\"" "\\\"" value "${value}")
      set(entry "{\"${name}\", REFERENCE_TEXT, 0, \"${value}\"}")
    else()
      set(entry "{\"${name}\", REFERENCE_NUMBER, ${value}, 0}")
    endif()
    string(APPEND entries "    ${entry},\n")
  endforeach()
  set(${out} "${entries}    {0, 0, 0, 0}" PARENT_SCOPE)
endfunction()

string(JSON case_count LENGTH "${reference_json}" cases)
math(EXPR last_case "${case_count} - 1")
set(reference_cases "")
foreach(c RANGE ${last_case})
  string(JSON case_name GET "${reference_json}" cases ${c} name)
  string(JSON error_type TYPE "${reference_json}" cases ${c} error)
  set(error 0)
  if(NOT error_type STREQUAL "NULL")
    string(JSON error GET "${reference_json}" cases ${c} error number)
  endif()
  reference_values("${reference_json}" ${c} inputs inputs)
  reference_values("${reference_json}" ${c} outputs outputs)
  string(APPEND reference_cases "  {\"${case_name}\", ${error},\n   {\n${inputs}},\n   {\n${outputs}}},\n")
endforeach()

set(reference_header ${CMAKE_CURRENT_BINARY_DIR}/generated/reference_host_cases.h)
file(CONFIGURE OUTPUT ${reference_header} CONTENT [[
/* The host cases of the reference table host_cases.json, written by the build. */
#ifndef REFERENCE_HOST_CASES_H
#define REFERENCE_HOST_CASES_H

enum reference_kind { REFERENCE_NUMBER, REFERENCE_BOOLEAN, REFERENCE_TEXT };

struct reference_value {
  const char* name; /* NULL ends the list */
  enum reference_kind kind;
  double number;    /* a number, or a boolean as 0 or -1 */
  const char* text; /* a text */
};

struct reference_case {
  const char* name;
  int error; /* the run-time error the call raises, 0 for none */
  struct reference_value inputs[32];
  struct reference_value outputs[32];
};

static const struct reference_case reference_cases[] = {
@reference_cases@};

#endif
]] @ONLY)
