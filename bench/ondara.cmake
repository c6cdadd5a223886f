# The Ondara program's start on the sample medium to its first screen shown, and its peak memory.
add_executable(qn_bench_ondara ${CMAKE_CURRENT_LIST_DIR}/OndaraStartBench.cpp)
target_link_libraries(qn_bench_ondara PRIVATE qn_platform_core benchmark::benchmark Qt6::Network)
target_compile_definitions(qn_bench_ondara PRIVATE QN_ONDARA_PROGRAM="$<TARGET_FILE:Ondara>")
add_dependencies(qn_bench_ondara Ondara qn_sample_medium)
