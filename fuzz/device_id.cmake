# The IEEE 1284 device ID reader: GET_DEVICE_ID replies and descriptors from a device, and the key lookup.
qn_add_fuzzer(device_id SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceIDFuzzer.cpp LIBS qn_device)
