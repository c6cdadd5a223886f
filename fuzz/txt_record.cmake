# TXT wire data of a resolved service up to the device record.
qn_add_fuzzer(txt_record SOURCES ${CMAKE_CURRENT_LIST_DIR}/TxtRecordFuzzer.cpp LIBS qn_device)
