# Device record, device URIs, the IEEE 1284 device ID and its USB reading, the browser table (no daemon).
qn_add_gtest(qn_device_record_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceRecordTest.cpp ${CMAKE_CURRENT_LIST_DIR}/USBDeviceURITest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/BonjourTableTest.cpp
    LIBS qn_device
    # No system bus: the table tests must never browse a real network.
    ENV "DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/qn-no-bus")

# The device search against a private avahi-daemon (one daemon for the program).
qn_add_avahi_gtest(qn_device_bonjour_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/BonjourSearchTest.cpp LIBS qn_device)
# The same with a second interface (root only; skipped otherwise).
qn_add_avahi_gtest(qn_device_bonjour_two_interface_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/BonjourTwoInterfaceTest.cpp LIBS qn_device)
