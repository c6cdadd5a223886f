# USB device access, the USB device search and the PJL exchange, over an in-process virtual bus.
if(TARGET qn_virtual_usb)
    qn_add_gtest(device_usb_test
        SOURCES
            usb/VirtualBusFixture.cpp usb/VirtualBusFixture.h
            usb/QNUSBDeviceControllerTest.cpp
            usb/QNUSBDeviceSearchTest.cpp
            usb/QNUSBMonitorAgentTest.cpp
        LIBS qn_device qn_virtual_usb)
endif()
