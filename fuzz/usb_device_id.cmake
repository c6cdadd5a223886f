qn_add_fuzzer(usb_device_id SOURCES UsbDeviceIDFuzzer.cpp LIBS qn_device)
