# The tolerant reading's units; included from this folder's CMakeLists.txt.
add_executable(tolerant_book_tests
  ${CMAKE_CURRENT_LIST_DIR}/tolerant_markup_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tolerant_ncc_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tolerant_smil_test.cpp
)
target_link_libraries(tolerant_book_tests PRIVATE book GTest::gtest_main)
gtest_discover_tests(tolerant_book_tests DISCOVERY_TIMEOUT 60)
