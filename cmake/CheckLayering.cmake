# Checks the #include lines of the tree against the layers of src/ and fails, naming file, line
# and include, on one that reaches a layer it may not.
#
#   cmake [-DLUM_ROOT=<tree>] -P cmake/CheckLayering.cmake
#
# The layers, bottom up: command_line (beside everything, used by the mains and the tools),
# platform (with its two back ends), screen and display_list side by side over it, dwg over
# display_list, render, ui and export side by side, shell, programs. A layer may include the
# layers of its row below: what its code includes, all within what the link line of its library
# in src/<layer>/CMakeLists.txt reaches. A folder of src/ that has no row fails the check.
#
# An include is resolved as the compiler would: a quoted one first beside the including file,
# then (quoted or angled) in the include directories of the folder (src/, and tests/ and tools/
# for the tests); a quoted one found nowhere is judged by its first folder. Whatever lands
# outside src/, tests/ and tools/ (the system and library headers) is not judged.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED LUM_ROOT)
    get_filename_component(LUM_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

# --- the layers of src/ and what each may include --------------------------------------------

set(LUM_LAYERS command_line platform platform/sdl platform/script screen display_list dwg render ui export shell programs)

# What every program answers alike (--help, --version): the mains and the tools share it.
set(ALLOWED_command_line command_line)
set(ALLOWED_platform platform)
# The back ends: only the programs choose one; the layers see the Backend interface of platform.
set(ALLOWED_platform/sdl platform platform/sdl)
set(ALLOWED_platform/script platform platform/script)
set(ALLOWED_screen platform screen)
set(ALLOWED_display_list platform display_list)
# The loader writes the list file and draws nothing: no screen/.
set(ALLOWED_dwg platform display_list dwg)
set(ALLOWED_render platform screen display_list dwg render)
set(ALLOWED_ui platform screen display_list dwg render ui)
# The exporter sits beside ui, over render: it draws no screen and shows no interface.
set(ALLOWED_export platform screen display_list dwg render export)
set(ALLOWED_shell platform screen display_list dwg render ui shell)
# A main builds a back end and runs the shell's viewer.
# lum-export runs the exporter instead, reading lum.ini through the shell's settings.
set(ALLOWED_programs command_line platform platform/sdl platform/script shell export programs)

# --- the tests ---------------------------------------------------------------------------------
# tests/<layer> may include what <layer> may, the back ends (test harnesses), the tools (fixture
# writers, font compilers), and the test support headers of tests/<layer below>. These folders
# sit above every layer and are not judged:
set(LUM_TOP_TEST_FOLDERS e2e fuzz layering)
# Named headers a test folder may include above its layer, each with its reason:
# render tests draw text with the shipped lum.rf and lum.vf, which ui's font file reader loads.
set(TEST_EXCEPTIONS_render ui/font_files.h)

# --- tools/ and bench/ -------------------------------------------------------------------------
# Both sit beside the product: any layer but the viewer's state and its mains.
set(FORBIDDEN_tools shell programs)
set(FORBIDDEN_bench shell programs)

# --- resolving an include ----------------------------------------------------------------------

# The layer key of a file of the tree, relative to LUM_ROOT: src/<layer>... -> <layer> (the back
# ends platform/sdl and platform/script), tests/<folder>... -> test:<folder>, tools... -> tools,
# bench... -> bench; anything else -> "".
function(lum_layer_of path out)
    set(key "")
    if(path MATCHES "^src/platform/(sdl|script)/")
        set(key "platform/${CMAKE_MATCH_1}")
    elseif(path MATCHES "^src/([^/]+)/")
        set(key "${CMAKE_MATCH_1}")
    elseif(path MATCHES "^src/[^/]+$")
        set(key "src")
    elseif(path MATCHES "^tests/([^/]+)/")
        set(key "test:${CMAKE_MATCH_1}")
    elseif(path MATCHES "^(tools|bench)/")
        set(key "${CMAKE_MATCH_1}")
    endif()
    set(${out} "${key}" PARENT_SCOPE)
endfunction()

# Resolves the include `name` (quoted or not) of the file `from` (relative to LUM_ROOT) through
# the directories `dirs` (relative to LUM_ROOT); sets out to the file's path relative to LUM_ROOT,
# or to "" when it lies outside the tree's own folders.
function(lum_resolve from name quoted dirs out)
    set(candidates "")
    if(quoted)
        get_filename_component(here "${from}" DIRECTORY)
        list(APPEND candidates "${here}")
    endif()
    list(APPEND candidates ${dirs})
    foreach(dir IN LISTS candidates)
        if(EXISTS "${LUM_ROOT}/${dir}/${name}" AND NOT IS_DIRECTORY "${LUM_ROOT}/${dir}/${name}")
            get_filename_component(full "${LUM_ROOT}/${dir}/${name}" ABSOLUTE)
            file(RELATIVE_PATH rel "${LUM_ROOT}" "${full}")
            if(rel MATCHES "^(src|tests|tools|bench)/")
                set(${out} "${rel}" PARENT_SCOPE)
            else()
                set(${out} "" PARENT_SCOPE)
            endif()
            return()
        endif()
    endforeach()
    # Not found (a header not written yet, or a stale one): judged by its first folder.
    set(guess "")
    if(quoted AND name MATCHES "^([^/.][^/]*)/")
        # (CMAKE_MATCH_1 is read in a second if: the arguments of one are expanded before it runs.)
        if(IS_DIRECTORY "${LUM_ROOT}/src/${CMAKE_MATCH_1}")
            set(guess "src/${name}")
        endif()
    endif()
    set(${out} "${guess}" PARENT_SCOPE)
endfunction()

# --- the check ---------------------------------------------------------------------------------

set(LUM_FAULTS "")

# The judgement of one resolved include of a file whose rules are given by kind:
#   src:<layer>   tests:<layer>   forbid:<folder>
function(lum_judge kind target out)
    set(verdict "")
    lum_layer_of("${target}" layer)
    if(kind MATCHES "^src:(.+)$")
        set(origin "${CMAKE_MATCH_1}")
        if(NOT layer IN_LIST ALLOWED_${origin})
            if(layer MATCHES "^(test:|tools|bench)")
                set(verdict "src/ includes no ${target}")
            else()
                string(REPLACE ";" " " allowed "${ALLOWED_${origin}}")
                set(verdict "reaches ${layer}, and ${origin} may include only ${allowed}")
            endif()
        endif()
    elseif(kind MATCHES "^tests:(.+)$")
        set(origin "${CMAKE_MATCH_1}")
        set(allowed ${ALLOWED_${origin}} platform/sdl platform/script tools)
        set(support "")
        foreach(below IN LISTS ALLOWED_${origin})
            list(APPEND support "test:${below}")
        endforeach()
        string(REGEX REPLACE "^src/" "" header "${target}")
        if(NOT layer IN_LIST allowed AND NOT layer IN_LIST support
           AND NOT header IN_LIST TEST_EXCEPTIONS_${origin})
            string(REPLACE ";" " " names "${ALLOWED_${origin}}")
            set(verdict "reaches ${layer}, and tests/${origin} may include only ${names}, the back ends and tools")
        endif()
    elseif(kind MATCHES "^forbid:(.+)$")
        set(origin "${CMAKE_MATCH_1}")
        if(layer IN_LIST FORBIDDEN_${origin})
            set(verdict "reaches ${layer}, which ${origin}/ never includes")
        endif()
    endif()
    set(${out} "${verdict}" PARENT_SCOPE)
endfunction()

# Checks every #include line of `file` (relative to LUM_ROOT).
function(lum_check_file file kind dirs)
    file(READ "${LUM_ROOT}/${file}" content)
    # Only the part up to the last include line is read, split into lines once ';' and brackets
    # (which cut CMake lists) are replaced.
    string(FIND "${content}" "include" last REVERSE)
    if(last EQUAL -1)
        return()
    endif()
    string(LENGTH "${content}" length)
    math(EXPR head "${last} + 512")
    if(head LESS length)
        string(SUBSTRING "${content}" 0 ${head} content)
    endif()
    string(REPLACE "\\" "/" content "${content}")
    string(REPLACE ";" "," content "${content}")
    string(REPLACE "[" "(" content "${content}")
    string(REPLACE "]" ")" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(number 0)
    set(faults "${LUM_FAULTS}")
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
            continue()
        endif()
        set(name "${CMAKE_MATCH_2}")
        if(CMAKE_MATCH_1 STREQUAL "\"")
            set(quoted TRUE)
            set(shown "\"${name}\"")
        else()
            set(quoted FALSE)
            set(shown "<${name}>")
        endif()
        lum_resolve("${file}" "${name}" ${quoted} "${dirs}" target)
        if(target STREQUAL "")
            continue()
        endif()
        lum_judge("${kind}" "${target}" verdict)
        if(NOT verdict STREQUAL "")
            set(faults "${faults}${file}:${number}: #include ${shown} ${verdict}\n")
        endif()
    endforeach()
    set(LUM_FAULTS "${faults}" PARENT_SCOPE)
endfunction()

# The source files under a folder of the tree, relative to LUM_ROOT, sorted.
function(lum_sources folder out)
    file(GLOB_RECURSE files RELATIVE "${LUM_ROOT}" "${LUM_ROOT}/${folder}/*")
    list(FILTER files INCLUDE REGEX "\\.(h|hh|hpp|inc|inl|c|cc|cpp|cxx)$")
    list(SORT files)
    set(${out} ${files} PARENT_SCOPE)
endfunction()

set(checked 0)

# src/: every folder must be a layer of the table.
lum_sources(src src_files)
foreach(file IN LISTS src_files)
    lum_layer_of("${file}" layer)
    if(NOT layer IN_LIST LUM_LAYERS)
        set(LUM_FAULTS "${LUM_FAULTS}${file}: lies in no layer of cmake/CheckLayering.cmake\n")
        continue()
    endif()
    lum_check_file("${file}" "src:${layer}" "src")
    math(EXPR checked "${checked} + 1")
endforeach()

# tests/<layer>: the layer's rules plus the tests' own.
file(GLOB test_folders LIST_DIRECTORIES true RELATIVE "${LUM_ROOT}/tests" "${LUM_ROOT}/tests/*")
list(SORT test_folders)
foreach(folder IN LISTS test_folders)
    if(NOT IS_DIRECTORY "${LUM_ROOT}/tests/${folder}" OR folder IN_LIST LUM_TOP_TEST_FOLDERS)
        continue()
    endif()
    lum_sources("tests/${folder}" test_files)
    if(NOT folder IN_LIST LUM_LAYERS)
        if(test_files)
            set(LUM_FAULTS "${LUM_FAULTS}tests/${folder}: mirrors no layer of cmake/CheckLayering.cmake\n")
        endif()
        continue()
    endif()
    foreach(file IN LISTS test_files)
        lum_check_file("${file}" "tests:${folder}" "src;tests;tools")
        math(EXPR checked "${checked} + 1")
    endforeach()
endforeach()

# tools/ and bench/.
foreach(folder tools bench)
    lum_sources("${folder}" files)
    foreach(file IN LISTS files)
        lum_check_file("${file}" "forbid:${folder}" "src;tools")
        math(EXPR checked "${checked} + 1")
    endforeach()
endforeach()

if(NOT LUM_FAULTS STREQUAL "")
    message("${LUM_FAULTS}")
    message(FATAL_ERROR "Layering: includes their layer may not make (${checked} files read)")
endif()
message(STATUS "Layering: ${checked} files, every include within its layer")
