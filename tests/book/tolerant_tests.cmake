# The tolerant reading; included from this folder's CMakeLists.txt.
add_executable(tolerant_book_tests
  ${CMAKE_CURRENT_LIST_DIR}/tolerant_markup_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tolerant_ncc_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tolerant_smil_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tolerant_reading_test.cpp
)
target_link_libraries(tolerant_book_tests PRIVATE book test_support GTest::gtest_main)
gtest_discover_tests(tolerant_book_tests DISCOVERY_TIMEOUT 60)

add_executable(tolerant_corpus_tests ${CMAKE_CURRENT_LIST_DIR}/tolerant_corpus_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_clips_corpus_test.cpp)
target_link_libraries(tolerant_corpus_tests PRIVATE book book_finding test_support GTest::gtest_main)
target_compile_definitions(tolerant_corpus_tests PRIVATE PARLAVOZ_CORPUS_DIR="${PARLAVOZ_CORPUS_DIR}")
gtest_discover_tests(tolerant_corpus_tests DISCOVERY_TIMEOUT 60)

if(TARGET playback)
  if(NOT TARGET test_support)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/../support ${CMAKE_BINARY_DIR}/tests/support)
  endif()
  add_executable(tolerant_playback_tests ${CMAKE_CURRENT_LIST_DIR}/tolerant_playback_test.cpp)
  target_link_libraries(tolerant_playback_tests PRIVATE book playback test_audio_capture GTest::gtest_main)
  target_compile_definitions(tolerant_playback_tests PRIVATE
    PARLAVOZ_CORPUS_DIR="${PARLAVOZ_CORPUS_DIR}")
  gtest_discover_tests(tolerant_playback_tests DISCOVERY_TIMEOUT 60)
endif()
