# The window reaches the reading through the controller, its view and services, the navigator's
# one move and the recent books and spoken texts it shows; never through the controller's parts.
# Run with -DSOURCE_DIR=<the repository>.
cmake_minimum_required(VERSION 3.20)
set(allowed
    navigator/book_navigator.h
    navigator/reading_controller.h
    navigator/reading_view.h
    navigator/recent_books.h
    navigator/spoken_texts.h
    navigator/window_services.h)
file(GLOB sources "${SOURCE_DIR}/app/*.cpp" "${SOURCE_DIR}/app/*.h")
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^#include \"navigator/")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    if(NOT header IN_LIST allowed)
      list(APPEND found "${source}: ${header}")
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "app/ includes parts of the reading it must not reach:\n${text}")
endif()
