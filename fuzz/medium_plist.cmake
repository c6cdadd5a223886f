# The medium's property lists: the reader and every description built from what it returns.
qn_add_fuzzer(medium_plist SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MediumPlistFuzz.cpp LIBS qn_setup_assistant)
