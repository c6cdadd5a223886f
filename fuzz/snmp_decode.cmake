qn_add_fuzzer(snmp_decode
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/snmp_decode.cpp
    LIBS qn_snmp)
