qn_add_gtest(qn_device_dictionary_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/QNCFDictionaryUtilityTest.cpp
    LIBS qn_device)
