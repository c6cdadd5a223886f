# The engine's get round trip against net-snmp's own library, and encode+decode of one message.
pkg_check_modules(NETSNMP REQUIRED IMPORTED_TARGET netsnmp)
add_executable(qn_bench_snmp ${CMAKE_CURRENT_LIST_DIR}/SnmpBench.cpp)
target_link_libraries(qn_bench_snmp PRIVATE qn_snmp qn_snmp_test_peers benchmark::benchmark PkgConfig::NETSNMP)
