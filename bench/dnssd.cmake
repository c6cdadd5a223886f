# Device search latency against a private avahi-daemon, beside avahi-browse in the same run.
add_executable(qn_bench_dnssd ${CMAKE_CURRENT_LIST_DIR}/DnssdBench.cpp)
target_link_libraries(qn_bench_dnssd PRIVATE qn_device qn_avahi_fixture benchmark::benchmark Qt6::Core)
