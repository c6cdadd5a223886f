# The assistant's device screen listing 1 and 250 devices of qn-virtual-device: time to the first
# row and to the last, against a private avahi-daemon.
add_executable(qn_bench_device_screen ${CMAKE_CURRENT_LIST_DIR}/DeviceScreenBench.cpp)
# The device program is run as the end-to-end tests run it.
target_include_directories(qn_bench_device_screen PRIVATE ${PROJECT_SOURCE_DIR}/tests/e2e)
target_link_libraries(qn_bench_device_screen PRIVATE qn_setup_assistant_ui qn_avahi_fixture qn_test_helpers
    benchmark::benchmark)
target_compile_definitions(qn_bench_device_screen PRIVATE
    QN_VIRTUAL_DEVICE_PROGRAM="$<TARGET_FILE:qn-virtual-device>"
    QN_SAMPLE_BUNDLE="${PROJECT_BINARY_DIR}/media/sample/Ondara.app")
# The screens' controls are reached through their generated headers.
set_target_properties(qn_bench_device_screen PROPERTIES AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/setup-assistant/ui)
add_dependencies(qn_bench_device_screen qn_sample_medium qn-virtual-device)
