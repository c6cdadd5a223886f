# Device record, device URIs, the IEEE 1284 device ID and its USB reading (no daemon needed).
qn_add_gtest(qn_device_record_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceRecordTest.cpp ${CMAKE_CURRENT_LIST_DIR}/USBDeviceURITest.cpp
    LIBS qn_device)
