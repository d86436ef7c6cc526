# Runs the layering check on a small tree that keeps the rules (it must pass), then on copies of
# it with one file added, each holding one include the check must refuse with the given line.
#
#   cmake -DCHECKER=cmake/CheckLayering.cmake -DWORK=<scratch dir> -P check_cases.cmake
cmake_minimum_required(VERSION 3.25)

set(base "${WORK}/base")
file(REMOVE_RECURSE "${WORK}")

function(put tree path text)
    file(WRITE "${tree}/${path}" "${text}\n")
endfunction()

# One header per layer, each including what its layer may; the tests' own allowances; lines
# with ';' and brackets before an include, and an include in a comment.
put("${base}" src/platform/bytes.h [=[// [ a bracket; and a semicolon
// #include "shell/shell.h" is a comment, not an include]=])
put("${base}" src/platform/sdl/sdl_backend.h [=[#include "platform/bytes.h"]=])
put("${base}" src/platform/script/png_writer.h [=[#include "platform/bytes.h"]=])
put("${base}" src/screen/lines.h [=[#include "platform/bytes.h"]=])
put("${base}" src/display_list/list_format.h [=[#include "platform/bytes.h"]=])
put("${base}" src/dwg/loader.h [=[#include "display_list/list_format.h"
#include "dwg/loader.h"]=])
put("${base}" src/render/renderer.h [=[#include "dwg/loader.h"
#include "screen/lines.h"
#include <vector>]=])
put("${base}" src/ui/font_files.h [=[#include "render/renderer.h"]=])
put("${base}" src/ui/menu.h [=[#include "ui/font_files.h"]=])
put("${base}" src/shell/shell.h [=[#include "ui/menu.h"]=])
put("${base}" src/shell/navigation/zoom.cpp [=[#include "shell/shell.h"
#include "../shell.h"]=])
put("${base}" src/programs/lum_main.cpp [=[#include "platform/sdl/sdl_backend.h"
#include "shell/shell.h"]=])
put("${base}" tests/display_list/temp_list_file.h [=[#include "display_list/list_format.h"]=])
put("${base}" tests/ui/ui_rig.h [=[#include "ui/menu.h"]=])
put("${base}" tests/shell/shell_rig.h [=[#include "../ui/ui_rig.h"
#include "shell/shell.h"]=])
put("${base}" tests/render/screen_viewer.h [=[#include "display_list/temp_list_file.h"
#include "platform/script/png_writer.h"
#include "ui/font_files.h"
#include "dwg_writer/dwg_builder.h"]=])
put("${base}" tests/e2e/e2e_test.cpp [=[#include "shell/shell.h"]=])
put("${base}" tools/dwg_writer/dwg_builder.h [=[#include "dwg/loader.h"]=])
put("${base}" bench/opened_drawing.h [=[#include "ui/menu.h"]=])

function(run_check tree out_rc out_text)
    execute_process(COMMAND "${CMAKE_COMMAND}" -DLUM_ROOT=${tree} -P "${CHECKER}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(${out_rc} "${rc}" PARENT_SCOPE)
    set(${out_text} "${out}${err}" PARENT_SCOPE)
endfunction()

set(failures "")

run_check("${base}" rc text)
if(NOT rc EQUAL 0)
    string(APPEND failures "the clean tree failed:\n${text}\n")
endif()

set(case_number 0)
# refused(file, text of the file, the one fault line the check must print)
function(refused path text expected)
    math(EXPR n "${case_number} + 1")
    set(case_number ${n} PARENT_SCOPE)
    set(tree "${WORK}/case${n}")
    file(COPY "${base}/" DESTINATION "${tree}")
    put("${tree}" "${path}" "${text}")
    run_check("${tree}" rc out)
    string(REGEX MATCHALL "[^\n]*: #include [^\n]*|[^\n]*: (lies|mirrors) [^\n]*" faults "${out}")
    list(LENGTH faults count)
    if(rc EQUAL 0 OR NOT count EQUAL 1 OR NOT faults STREQUAL expected)
        set(failures "${failures}${path}: expected\n  ${expected}\ngot (exit ${rc}):\n${out}\n" PARENT_SCOPE)
    endif()
endfunction()

refused(src/render/walker.cpp [=[int table[2] = {1, 2};
#include "shell/shell.h"]=]
    [=[src/render/walker.cpp:2: #include "shell/shell.h" reaches shell, and render may include only platform screen display_list dwg render]=])
refused(src/screen/fills.cpp [=[#include "display_list/list_format.h"]=]
    [=[src/screen/fills.cpp:1: #include "display_list/list_format.h" reaches display_list, and screen may include only platform screen]=])
refused(src/dwg/faces.cpp [=[#include "dwg/loader.h"
  #  include "screen/lines.h"]=]
    [=[src/dwg/faces.cpp:2: #include "screen/lines.h" reaches screen, and dwg may include only platform display_list dwg]=])
refused(src/ui/box.cpp [=[#include "../shell/shell.h"]=]
    [=[src/ui/box.cpp:1: #include "../shell/shell.h" reaches shell, and ui may include only platform screen display_list dwg render ui]=])
refused(src/display_list/list_reader.cpp [=[#include <dwg/loader.h>]=]
    [=[src/display_list/list_reader.cpp:1: #include <dwg/loader.h> reaches dwg, and display_list may include only platform display_list]=])
refused(src/render/text.cpp [=[#include "ui/not_written_yet.h"]=]
    [=[src/render/text.cpp:1: #include "ui/not_written_yet.h" reaches ui, and render may include only platform screen display_list dwg render]=])
refused(src/shell/navigation/pan.cpp [=[#include "platform/sdl/sdl_backend.h"]=]
    [=[src/shell/navigation/pan.cpp:1: #include "platform/sdl/sdl_backend.h" reaches platform/sdl, and shell may include only platform screen display_list dwg render ui shell]=])
refused(src/platform/vga.cpp [=[#include "platform/script/png_writer.h"]=]
    [=[src/platform/vga.cpp:1: #include "platform/script/png_writer.h" reaches platform/script, and platform may include only platform]=])
refused(src/render/blocks.cpp [=[#include "../../tests/display_list/temp_list_file.h"]=]
    [=[src/render/blocks.cpp:1: #include "../../tests/display_list/temp_list_file.h" src/ includes no tests/display_list/temp_list_file.h]=])
refused(src/extra/thing.h [=[#include "platform/bytes.h"]=]
    [=[src/extra/thing.h: lies in no layer of cmake/CheckLayering.cmake]=])
refused(tests/dwg/loader_test.cpp [=[#include "shell/shell.h"]=]
    [=[tests/dwg/loader_test.cpp:1: #include "shell/shell.h" reaches shell, and tests/dwg may include only platform display_list dwg, the back ends and tools]=])
refused(tests/render/blocks_test.cpp [=[#include "ui/menu.h"]=]
    [=[tests/render/blocks_test.cpp:1: #include "ui/menu.h" reaches ui, and tests/render may include only platform screen display_list dwg render, the back ends and tools]=])
refused(tests/screen/lines_test.cpp [=[#include "ui/ui_rig.h"]=]
    [=[tests/screen/lines_test.cpp:1: #include "ui/ui_rig.h" reaches test:ui, and tests/screen may include only platform screen, the back ends and tools]=])
refused(tests/widgets/widget_test.cpp [=[#include "platform/bytes.h"]=]
    [=[tests/widgets: mirrors no layer of cmake/CheckLayering.cmake]=])
refused(tools/lumdump/lumdump.cpp [=[#include "shell/shell.h"]=]
    [=[tools/lumdump/lumdump.cpp:1: #include "shell/shell.h" reaches shell, which tools/ never includes]=])
refused(bench/render_bench.cpp [=[#include "shell/navigation/zoom.cpp"]=]
    [=[bench/render_bench.cpp:1: #include "shell/navigation/zoom.cpp" reaches shell, which bench/ never includes]=])

if(NOT failures STREQUAL "")
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "Layering check: the clean tree passes, ${case_number} refused includes found")
