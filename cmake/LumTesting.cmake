# lum_add_test_folder(name lib...): one GoogleTest executable test_<name> from every *_test.cpp of
# the calling folder and its subfolders, linked to the libraries that exist among those named.
function(lum_add_test_folder name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
  foreach(lib IN LISTS ARGN)
    if(TARGET ${lib})
      target_link_libraries(test_${name} PRIVATE ${lib})
    endif()
  endforeach()
  target_link_libraries(test_${name} PRIVATE GTest::gtest_main PNG::PNG)
  target_compile_definitions(test_${name} PRIVATE
    LUM_SHARED_DIR="${LUM_SHARED_DIR}" LUM_BIN_DIR="${LUM_BIN_DIR}" LUM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
